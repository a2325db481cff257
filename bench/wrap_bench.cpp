// Wrapping against drawing the same paragraph unwrapped: render_text on 10 KB
// of prose as one line, with and without a width.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include <longhand/render.hpp>

namespace {

// Prose without newlines, as a paragraph is typed.
std::string paragraph(std::size_t size) {
    const std::vector<std::string> words{"Pack", "my",   "box",   "with",  "five",  "dozen", "liquor",
                                         "jugs!", "The", "quick", "brown", "fox",   "jumps", "over",
                                         "the",  "lazy", "dog.",  "How",   "vexingly", "daft", "zebras"};
    // A fixed start gives the same word sequence on every run, so the wrapped and unwrapped
    // timings are for identical text.
    std::uint64_t state = 1;
    std::string text;
    while (text.size() < size) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        if (!text.empty()) text += ' ';
        // The draw uses the top 31 bits, because the low bits of a generator that wraps modulo
        // 2^64 repeat after short cycles.
        text += words[(state >> 33) % words.size()];
    }
    // The last word may overshoot, so the text is cut to exactly `size` bytes, possibly in the
    // middle of a word.
    text.resize(size);
    return text;
}

void render(benchmark::State& state, std::int32_t width) {
    const std::string text = paragraph(10 * 1024);
    longhand::settings s;
    s.width = width;
    longhand::lettering out;
    for (auto _ : state) {
        if (longhand::render_text(text, s, longhand::layout::message, out) != longhand::render_status::ok) {
            // SkipWithError does not leave the loop by itself, hence the break.
            state.SkipWithError("render_text failed");
            break;
        }
        benchmark::DoNotOptimize(out.text().data());
    }
    // Counts input bytes, not drawn ones, so the rates at different widths compare directly;
    // output_bytes shows how much the drawing itself grows.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["output_bytes"] = static_cast<double>(out.text().size());
}

void unwrapped(benchmark::State& state) { render(state, 0); }
void wrapped(benchmark::State& state) { render(state, static_cast<std::int32_t>(state.range(0))); }

}  // namespace

BENCHMARK(unwrapped);
BENCHMARK(wrapped)->Arg(40)->Arg(80)->Arg(120);
BENCHMARK_MAIN();
