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

// The full repertoire: the same ASCII line, which must cost about what the
// program's repertoire does, and accented text, precomposed and decomposed.
constexpr longhand::settings full{1, 1, longhand::repertoire::full};
const std::string ascii_line =
    repeat("Pack my box with five dozen liquor jugs! The quick brown fox jumps over the lazy dog. ", line_size);
void full_ascii(benchmark::State& state) { render(state, ascii_line, full); }
void program_ascii(benchmark::State& state) { render(state, ascii_line, {}); }
const std::string accented_line = repeat(
    "Le c\u0153ur d\u00E9\u00E7u mais l'\u00E2me plut\u00F4t na\u00EFve, Lou\u00FFs r\u00EAva de crapa\u00FCter en cano\u00EB au del\u00E0 des \u00EEles, pr\u00E8s du m\u00E4lstr\u00F6m o\u00F9 br\u00FBlent les nov\u00E6. ",
    line_size);
void full_accented(benchmark::State& state) { render(state, accented_line, full); }
// The same bytes in the program's repertoire, each byte by its low 7 bits:
// what the full repertoire's decoding and accents are measured against.
void program_accented(benchmark::State& state) { render(state, accented_line, {}); }
void full_decomposed(benchmark::State& state) {
    render(state, repeat("Le coeur de\u0301c\u0327u mais l'a\u0302me plut\u00F4t nai\u0308ve, Vie\u0323\u0302t Nam, \u201Cd\u00E9j\u00E0 vu\u201D \u2014 ", line_size), full);
}

}  // namespace

BENCHMARK(typical_text);
BENCHMARK(small_letters);
BENCHMARK(underscores);
BENCHMARK(spaces_with_long_tails);
BENCHMARK(wide_spacing);
BENCHMARK(program_ascii);
BENCHMARK(full_ascii);
BENCHMARK(program_accented);
BENCHMARK(full_accented);
BENCHMARK(full_decomposed);
BENCHMARK_MAIN();
