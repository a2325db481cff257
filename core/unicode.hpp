// The Unicode data of the full repertoire, generated from the Unicode
// Character Database by core/tools/make_unicode_table.py into
// core/unicode_table.inc. The library packs it into its lookup tables; the
// tests read it as it is.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/font.hpp"

namespace longhand::unicode {

// What a combining mark U+0300..U+036F draws.
struct combining_mark {
    std::array<mark_kind, 2> kinds;  // the diacritics, in the order of its decomposition
    std::uint8_t count;              // 0: the font cannot draw it
    std::uint8_t combining_class;    // canonical combining class
};

enum class entry_kind : std::uint8_t {
    letter,  // drawn as `base` with `marks`
    fold,    // drawn as the ASCII `text`
    ignore,  // drawn as nothing and not reported
};

struct table_entry {
    char32_t code_point;
    entry_kind kind;
    char32_t base;                  // letter: the base letter, below U+10000
    std::array<char16_t, 2> marks;  // letter: its combining marks in order, then 0
    std::string_view text;          // fold: printable ASCII, at most 4 bytes
};

#include "core/unicode_table.inc"

inline constexpr char32_t first_combining = 0x0300;
inline constexpr char32_t last_combining = 0x036F;

}  // namespace longhand::unicode
