// The native core on the text bench.py times the package with: nanoseconds
// per input byte of render_text into one reused lettering, the best of a few
// rounds. Usage: native FILE message|input ROUNDS CALLS
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <longhand/render.hpp>

int main(int argc, char** argv) {
    if (argc != 5) return 2;
    std::FILE* f = std::fopen(argv[1], "rb");
    if (f == nullptr) return 2;
    std::string text;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
    std::fclose(f);
    const auto l = std::strcmp(argv[2], "input") == 0 ? longhand::layout::input : longhand::layout::message;
    const int rounds = std::atoi(argv[3]);
    const int calls = std::atoi(argv[4]);
    longhand::settings s;
    s.repertoire = longhand::repertoire::full;
    longhand::lettering out;
    double best = 1e300;
    std::size_t bytes = 0;
    for (int r = 0; r < rounds; ++r) {
        const auto start = std::chrono::steady_clock::now();
        for (int c = 0; c < calls; ++c) {
            if (longhand::render_text(text, s, l, out) != longhand::render_status::ok) return 1;
            bytes += out.text().size();
        }
        const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
        if (took.count() < best) best = took.count();
    }
    // The output size keeps the loop from being optimised away.
    std::printf("%.3f %zu\n", best / calls / static_cast<double>(text.size()), bytes / (rounds * calls));
    return 0;
}
