// The Unicode data of the full repertoire, generated from the Unicode
// Character Database by core/tools/make_unicode_table.py into
// core/unicode_table.inc. The library packs it into its lookup tables; the
// tests read it as it is.
#pragma once

#include <array>
#include <cstddef>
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

inline constexpr char32_t invalid = ~char32_t{0};

// The code point at p[0] (at least 0x80) of an n-byte view, and its length;
// for an ill-formed sequence `invalid` and the length of its maximal subpart,
// which the Unicode standard replaces by one U+FFFD. Reads no byte past n.
inline std::size_t decode(const unsigned char* p, std::size_t n, char32_t& out) noexcept {
    const unsigned lead = p[0];
    std::size_t follow;
    char32_t c;
    unsigned low = 0x80;
    unsigned high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        follow = 1;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        follow = 2;
        c = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;   // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        follow = 3;
        c = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
    } else {
        out = invalid;
        return 1;
    }
    for (std::size_t k = 1; k <= follow; ++k) {
        if (k >= n || p[k] < low || p[k] > high) {
            out = invalid;
            return k;
        }
        c = c << 6 | (p[k] & 0x3F);
        low = 0x80;
        high = 0xBF;
    }
    out = c;
    return follow + 1;
}

}  // namespace longhand::unicode
