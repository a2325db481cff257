// Placement: a glyph's picture in the renderer's form (placed_glyph), each row
// it draws padded to max_glyph_row bytes. Private to the library.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/font.hpp"

namespace longhand {

// The font's checks (font_rules.cpp) keep every row within max_glyph_row.
template <std::size_t n>
constexpr std::array<placed_glyph, n> place_all(const std::array<glyph, n>& t) {
    std::array<placed_glyph, n> out{};
    for (std::size_t k = 0; k < n; ++k) {
        const glyph& g = t[k];
        placed_glyph& p = out[k];
        p.entry_row = static_cast<std::int8_t>(g.entry_row);
        p.exit_row = static_cast<std::int8_t>(g.exit_row);
        for (int r = 0; r < row_count; ++r) {
            const std::string_view text = g.rows[r];
            if (text.empty()) continue;
            drawn_row& d = p.rows[p.count++];
            d = {static_cast<std::int8_t>(r), g.indent[r], static_cast<std::uint8_t>(text.size()), {}};
            for (std::size_t i = 0; i < max_glyph_row; ++i) d.text[i] = i < text.size() ? text[i] : ' ';
            p.drawn = static_cast<std::uint8_t>(p.drawn | 1u << r);
            if (r == g.exit_row) p.opens = static_cast<std::uint8_t>(p.opens | 1u << r);
        }
    }
    return out;
}

}  // namespace longhand
