// Prints its first argument in longhand with the default settings, as the
// longhand program would, but through the library.
#include <cstdio>
#include <longhand/render.hpp>

int main(int argc, char** argv) {
    longhand::block rows;
    const char* text = argc > 1 ? argv[1] : "Hello";
    if (longhand::render_rows(text, longhand::settings{}, rows) != longhand::render_status::ok) {
        std::fputs("banner: out of memory\n", stderr);
        return 1;
    }
    for (int r = 0; r < longhand::row_count; ++r) {
        const std::string_view row = rows.row(r);
        std::fwrite(row.data(), 1, row.size(), stdout);
        std::fputc('\n', stdout);
    }
    return 0;
}
