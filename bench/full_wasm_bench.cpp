// The full repertoire against the program's in WebAssembly: a module that
// renders one of its lines many times, driven by bench/full_wasm_bench.mjs,
// which prints ns per input byte for each. Built against the wasm preset's
// core (build-wasm/liblonghand.a) by that script's command line.
#include <longhand/render.hpp>

#include "js/wasm/runtime.hpp"

#include <cstdint>
#include <cstdlib>
#include <new>
#include <string_view>

namespace {

// The ASCII and accented lines of bench/render_bench.cpp, 254 bytes each,
// then words of three scripts.
constexpr std::string_view lines[] = {
    "Pack my box with five dozen liquor jugs! The quick brown fox jumps over the lazy dog. "
    "Pack my box with five dozen liquor jugs! The quick brown fox jumps over the lazy dog. "
    "Pack my box with five dozen liquor jugs! The quick brown fox jumps over the lazy dog",
    "Le c\u0153ur d\u00E9\u00E7u mais l'\u00E2me plut\u00F4t na\u00EFve, Lou\u00FFs r\u00EAva de crapa\u00FCter en "
    "cano\u00EB au del\u00E0 des \u00EEles, pr\u00E8s du m\u00E4lstr\u00F6m o\u00F9 br\u00FBlent les nov\u00E6. "
    "Le c\u0153ur d\u00E9\u00E7u mais l'\u00E2me plut\u00F4t na\u00EFve, Lou\u00FFs r\u00EAva de crapa\u00FCter",
    // Latin, Cyrillic and Greek words, compared per character: as long as fit
    // in 254 bytes.
    "The quick brown fox jumps over the lazy dog, then sleeps. The quick brown fox jumps over the laz"
    "y dog, then sleeps. The quick brown fox jumps over the lazy dog, then sleeps. The quick brown fo"
    "x jumps over the lazy dog, then sleeps. The quick brown fox ju",
    "\u0421\u044A\u0435\u0448\u044C \u0436\u0435 \u0435\u0449\u0451 \u044D\u0442\u0438\u0445 \u043C\u044F"
    "\u0433\u043A\u0438\u0445 \u0444\u0440\u0430\u043D\u0446\u0443\u0437\u0441\u043A\u0438\u0445 \u0431"
    "\u0443\u043B\u043E\u043A, \u0434\u0430 \u0432\u044B\u043F\u0435\u0439 \u0447\u0430\u044E. \u0421"
    "\u044A\u0435\u0448\u044C \u0436\u0435 \u0435\u0449\u0451 \u044D\u0442\u0438\u0445 \u043C\u044F\u0433"
    "\u043A\u0438\u0445 \u0444\u0440\u0430\u043D\u0446\u0443\u0437\u0441\u043A\u0438\u0445 \u0431\u0443"
    "\u043B\u043E\u043A, \u0434\u0430 \u0432\u044B\u043F\u0435\u0439 \u0447\u0430\u044E. \u0421\u044A"
    "\u0435\u0448\u044C \u0436\u0435 \u0435\u0449\u0451 \u044D\u0442\u0438\u0445 \u043C\u044F\u0433\u043A"
    "\u0438\u0445 ",
    "\u039E\u03B5\u03C3\u03BA\u03B5\u03C0\u03AC\u03B6\u03C9 \u03C4\u03B7\u03BD \u03C8\u03C5\u03C7\u03BF"
    "\u03C6\u03B8\u03CC\u03C1\u03B1 \u03B2\u03B4\u03B5\u03BB\u03C5\u03B3\u03BC\u03AF\u03B1. \u039E\u03B5"
    "\u03C3\u03BA\u03B5\u03C0\u03AC\u03B6\u03C9 \u03C4\u03B7\u03BD \u03C8\u03C5\u03C7\u03BF\u03C6\u03B8"
    "\u03CC\u03C1\u03B1 \u03B2\u03B4\u03B5\u03BB\u03C5\u03B3\u03BC\u03AF\u03B1. \u039E\u03B5\u03C3\u03BA"
    "\u03B5\u03C0\u03AC\u03B6\u03C9 \u03C4\u03B7\u03BD \u03C8\u03C5\u03C7\u03BF\u03C6\u03B8\u03CC\u03C1"
    "\u03B1 \u03B2\u03B4\u03B5\u03BB\u03C5\u03B3\u03BC\u03AF\u03B1. \u039E\u03B5\u03C3\u03BA\u03B5\u03C0"
    "\u03AC\u03B6\u03C9 \u03C4\u03B7\u03BD \u03C8\u03C5\u03C7\u03BF\u03C6\u03B8\u03CC\u03C1\u03B1 \u03B2"
    "\u03B4\u03B5\u03BB\u03C5\u03B3\u03BC",
};

longhand::block rows;

}  // namespace

// The characters of line `which`.
extern "C" __attribute__((export_name("characters"))) std::int32_t characters(std::int32_t which) noexcept {
    std::int32_t n = 0;
    for (const char c : lines[which]) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

// Renders line `which` `times` times; returns its length, or 0 on failure.
extern "C" __attribute__((export_name("bench"))) std::int32_t bench(std::int32_t which, std::int32_t full,
                                                                    std::int32_t times) noexcept {
    longhand::settings s;
    s.repertoire = full != 0 ? longhand::repertoire::full : longhand::repertoire::program;
    const std::string_view text = lines[which];
    for (std::int32_t k = 0; k < times; ++k) {
        if (longhand::render_rows(text, s, rows) != longhand::render_status::ok) return 0;
    }
    return static_cast<std::int32_t>(text.size());
}
