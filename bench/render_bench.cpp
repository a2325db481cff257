// The renderer core alone, no file descriptors: time per input byte.
#include <benchmark/benchmark.h>

#include <string>

#include <longhand/render.hpp>

namespace {

std::string repeat(const std::string& piece, std::size_t size) {
    std::string s;
    while (s.size() < size) s += piece;
    s.resize(size);
    return s;
}

void render(benchmark::State& state, const std::string& text, longhand::settings s) {
    longhand::block b;
    for (auto _ : state) {
        benchmark::DoNotOptimize(longhand::render_rows(text, s, b));
        benchmark::DoNotOptimize(b.row(0).data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// A line of input as users send it: 254 bytes, the longest chunk.
constexpr std::size_t line_size = 254;

void typical_text(benchmark::State& state) {
    render(state, repeat("Pack my box with five dozen liquor jugs! The quick brown fox jumps over the lazy dog. ", line_size), {});
}
void small_letters(benchmark::State& state) {
    render(state, repeat("handwritingjoinedupletters", line_size), {});
}
void underscores(benchmark::State& state) { render(state, "a" + std::string(line_size - 1, '_'), {}); }
void spaces_with_long_tails(benchmark::State& state) {
    render(state, repeat("a ", line_size), {1, 200});
}
void wide_spacing(benchmark::State& state) { render(state, repeat("oCoC", line_size), {100, 1}); }

}  // namespace

BENCHMARK(typical_text);
BENCHMARK(small_letters);
BENCHMARK(underscores);
BENCHMARK(spaces_with_long_tails);
BENCHMARK(wide_spacing);
BENCHMARK_MAIN();
