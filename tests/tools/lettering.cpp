// The C++ library's render_text as a command, for the other channels' tests:
// what they must print for a text, settings and repertoire, from the native
// core rather than the code under test.
//
//   lettering [--full] [--input] [-i n] [-t n] [-w n] [-l bytes] < text
//
// Prints text() and exits 0; on any other status prints its name on standard
// error and exits 1. With --missing it prints the missing code points instead,
// one "U+XXXX" a line.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <longhand/render.hpp>

namespace {

const char* name(longhand::render_status s) {
    switch (s) {
        case longhand::render_status::ok: return "ok";
        case longhand::render_status::out_of_memory: return "out_of_memory";
        case longhand::render_status::invalid_settings: return "invalid_settings";
        case longhand::render_status::too_large: return "too_large";
        case longhand::render_status::too_narrow: return "too_narrow";
    }
    return "unknown";
}

}  // namespace

int main(int argc, char** argv) {
    longhand::settings s;
    auto l = longhand::layout::message;
    bool missing = false;
    for (int a = 1; a < argc; ++a) {
        const std::string_view arg = argv[a];
        const bool has_value = a + 1 < argc;
        if (arg == "--full") s.repertoire = longhand::repertoire::full;
        else if (arg == "--input") l = longhand::layout::input;
        else if (arg == "--missing") missing = true;
        else if (arg == "-i" && has_value) s.letter_spacing = static_cast<std::int32_t>(std::atol(argv[++a]));
        else if (arg == "-t" && has_value) s.tail_length = static_cast<std::int32_t>(std::atol(argv[++a]));
        else if (arg == "-w" && has_value) s.width = static_cast<std::int32_t>(std::atol(argv[++a]));
        else if (arg == "-l" && has_value) s.output_limit = std::strtoull(argv[++a], nullptr, 10);
        else {
            std::fputs("usage: lettering [--full] [--input] [--missing] [-i n] [-t n] [-w n] [-l bytes] < text\n", stderr);
            return 2;
        }
    }
    std::string text;
    char buf[65536];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, stdin)) > 0;) text.append(buf, n);
    longhand::lettering out;
    const longhand::render_status status = longhand::render_text(text, s, l, out);
    if (status != longhand::render_status::ok) {
        std::fprintf(stderr, "%s\n", name(status));
        return 1;
    }
    if (missing) {
        for (const char32_t c : out.missing()) std::printf("U+%04X\n", static_cast<unsigned>(c));
    } else {
        std::fwrite(out.text().data(), 1, out.text().size(), stdout);
    }
    return 0;
}
