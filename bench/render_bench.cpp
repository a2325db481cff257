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

// Cyrillic and Greek against Latin, per character: lines of whole
// characters of at most 254 bytes, the letters two bytes each.
std::string whole_characters(const std::string& piece) {
    std::string s = repeat(piece, line_size + 1);
    s.pop_back();
    while ((static_cast<unsigned char>(s.back()) & 0xC0) == 0x80 || static_cast<unsigned char>(s.back()) >= 0xC0) {
        const bool lead = static_cast<unsigned char>(s.back()) >= 0xC0;
        s.pop_back();
        if (lead) break;
    }
    return s;
}
std::size_t characters(const std::string& s) {
    std::size_t n = 0;
    for (const char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}
void per_character(benchmark::State& state, const std::string& text) {
    render(state, text, full);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * characters(text)));
}
const std::string latin_words = whole_characters("The quick brown fox jumps over the lazy dog, then sleeps. ");
const std::string cyrillic_words = whole_characters(
    "\u0421\u044A\u0435\u0448\u044C \u0436\u0435 \u0435\u0449\u0451 \u044D\u0442\u0438\u0445 "
    "\u043C\u044F\u0433\u043A\u0438\u0445 \u0444\u0440\u0430\u043D\u0446\u0443\u0437\u0441\u043A\u0438\u0445 "
    "\u0431\u0443\u043B\u043E\u043A, \u0434\u0430 \u0432\u044B\u043F\u0435\u0439 \u0447\u0430\u044E. ");
const std::string greek_words = whole_characters(
    "\u039E\u03B5\u03C3\u03BA\u03B5\u03C0\u03AC\u03B6\u03C9 \u03C4\u03B7\u03BD "
    "\u03C8\u03C5\u03C7\u03BF\u03C6\u03B8\u03CC\u03C1\u03B1 \u03B2\u03B4\u03B5\u03BB\u03C5\u03B3\u03BC\u03AF\u03B1. ");
void full_latin_words(benchmark::State& state) { per_character(state, latin_words); }
void full_cyrillic_words(benchmark::State& state) { per_character(state, cyrillic_words); }
void full_greek_words(benchmark::State& state) { per_character(state, greek_words); }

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
BENCHMARK(full_latin_words);
BENCHMARK(full_cyrillic_words);
BENCHMARK(full_greek_words);
BENCHMARK_MAIN();
