// The renderer core on a whole corpus, split into chunks as input mode splits
// standard input: after each newline or after 254 bytes. Only the splitting
// and rendering loop is timed. Prints the best of RUNS passes in ns per input
// byte, twice: rendering only, and rendering with every block's rows appended,
// newlines included, to one output buffer, as the WebAssembly module does.
// Usage: bench_corpus CORPUS [RUNS]
#include <longhand/render.hpp>


#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace {

// Renders every chunk; with `out`, appends each block to it. Returns false
// when the renderer fails.
bool render_corpus(std::string_view corpus, longhand::block& rows, std::string* out, std::size_t& checksum) {
    for (std::size_t at = 0; at < corpus.size();) {
        const std::size_t n = longhand::chunk_length(corpus.substr(at));
        if (longhand::render_rows(corpus.substr(at, n), {}, rows) != longhand::render_status::ok) return false;
        at += n;
        if (out != nullptr) {
            for (int r = 0; r < longhand::row_count; ++r) {
                out->append(rows.row(r));
                out->push_back('\n');
            }
        }
        checksum += rows.row(3).size();
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_corpus CORPUS [RUNS]\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::string corpus{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;

    longhand::block rows;
    std::string out;
    std::size_t checksum = 0;  // keeps the rendering observable
    double best[2] = {0, 0};
    for (int joined = 0; joined < 2; ++joined) {
        for (int run = 0; run < runs; ++run) {
            out.clear();  // keeps its capacity, as the module keeps its buffer
            const auto start = std::chrono::steady_clock::now();
            if (!render_corpus(corpus, rows, joined ? &out : nullptr, checksum)) return 1;
            const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
            const double ns = took.count() / static_cast<double>(corpus.size());
            if (run == 0 || ns < best[joined]) best[joined] = ns;
        }
    }
    std::printf("%.1f %.1f %zu\n", best[0], best[1], checksum + out.size());
    return 0;
}
