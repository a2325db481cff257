// The glyphs as the font source draws them: core/font/longhand.glyphs,
// compiled into core/font_table.inc. Private to the library. Everything here
// is evaluated at compile time; font.cpp stores the tables.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/font.hpp"

namespace longhand {

// The leading spaces of a picture's row (up to 5) become its indent, so that a
// join or stroke extension can fill them. A row of spaces only is one real
// space, placed at its last column.
struct picture_row {
    std::string_view text;
    std::int8_t indent;
};

constexpr picture_row place_picture(std::string_view picture) {
    if (picture.empty()) return {picture, 0};
    const auto lead = picture.find_first_not_of(' ');
    if (lead == std::string_view::npos) {
        return {picture.substr(picture.size() - 1), static_cast<std::int8_t>(picture.size() - 1)};
    }
    const auto indent = lead < 5 ? lead : 5;
    return {picture.substr(indent), static_cast<std::int8_t>(indent)};
}

constexpr glyph picture_glyph(int entry, int exit, std::string_view r0, std::string_view r1, std::string_view r2,
                              std::string_view r3, std::string_view r4, std::string_view r5) {
    glyph g{};
    const std::array<std::string_view, row_count> pictures{r0, r1, r2, r3, r4, r5};
    for (int i = 0; i < row_count; ++i) {
        const auto p = place_picture(pictures[i]);
        g.rows[i] = p.text;
        g.indent[i] = p.indent;
    }
    g.entry_row = static_cast<std::int16_t>(entry);
    g.exit_row = static_cast<std::int16_t>(exit);
    return g;
}

constexpr std::array<glyph, glyph_count> build_glyph_pictures() {
    std::array<glyph, glyph_count> t{};
#define LONGHAND_PROGRAM_GLYPH(at, name, entry, exit, ...) t[at] = picture_glyph(entry, exit, __VA_ARGS__);
#define LONGHAND_FULL_GLYPH(...)
#include "core/font_table.inc"
#undef LONGHAND_PROGRAM_GLYPH
#undef LONGHAND_FULL_GLYPH
    return t;
}

inline constexpr std::array<glyph, glyph_count> glyph_pictures = build_glyph_pictures();

// The full repertoire's own glyphs, after the program's, in the same hand.
constexpr std::array<glyph, full_glyph_count> build_full_pictures() {
    std::array<glyph, full_glyph_count> t{};
    for (int i = 0; i < glyph_count; ++i) t[i] = glyph_pictures[i];
#define LONGHAND_PROGRAM_GLYPH(...)
#define LONGHAND_FULL_GLYPH(at, name, entry, exit, ...) t[at] = picture_glyph(entry, exit, __VA_ARGS__);
#include "core/font_table.inc"
#undef LONGHAND_PROGRAM_GLYPH
#undef LONGHAND_FULL_GLYPH
    return t;
}

inline constexpr std::array<glyph, full_glyph_count> full_pictures = build_full_pictures();

}  // namespace longhand
