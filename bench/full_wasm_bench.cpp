// The full repertoire against the program's in WebAssembly: a module that
// renders one of three lines many times, driven by bench/full_wasm_bench.mjs,
// which prints ns per input byte for each. Built against the wasm preset's
// core (build-wasm/liblonghand.a) by that script's command line.
#include <longhand/render.hpp>

#include "js/wasm/runtime.hpp"

#include <cstdint>
#include <cstdlib>
#include <new>
#include <string_view>

namespace {

// The same lines as bench/render_bench.cpp's, 254 bytes each.
constexpr std::string_view lines[] = {
    "Pack my box with five dozen liquor jugs! The quick brown fox jumps over the lazy dog. "
    "Pack my box with five dozen liquor jugs! The quick brown fox jumps over the lazy dog. "
    "Pack my box with five dozen liquor jugs! The quick brown fox jumps over the lazy dog",
    "Le c\u0153ur d\u00E9\u00E7u mais l'\u00E2me plut\u00F4t na\u00EFve, Lou\u00FFs r\u00EAva de crapa\u00FCter en "
    "cano\u00EB au del\u00E0 des \u00EEles, pr\u00E8s du m\u00E4lstr\u00F6m o\u00F9 br\u00FBlent les nov\u00E6. "
    "Le c\u0153ur d\u00E9\u00E7u mais l'\u00E2me plut\u00F4t na\u00EFve, Lou\u00FFs r\u00EAva de crapa\u00FCter",
};

longhand::block rows;

}  // namespace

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
