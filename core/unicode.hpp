// The Unicode data of the full repertoire, generated from the Unicode
// Character Database by core/tools/make_unicode_table.py into
// core/unicode_table.inc. The library packs it into its lookup tables; the
// tests read it as it is.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "core/font.hpp"

namespace longhand::unicode {

// What a combining mark U+0300..U+036F draws.
struct combining_mark {
    std::array<mark_kind, 2> kinds;  // the diacritics, in the order of its decomposition
    std::uint8_t count;              // 0: the font cannot draw it
    std::uint8_t combining_class;    // canonical combining class
};

struct mark_decomposition {
    char16_t mark;
    std::array<char16_t, 2> parts;  // then 0
};

// The line break classes that wrapping tells apart, narrowed from the Unicode
// line breaking algorithm's.
enum class break_class : std::uint8_t {
    other,      // letters, symbols and the rest: no break between two of them
    space,      // a space: a break after it, never before, and it is dropped at a break
    gap,        // a space of the algorithm's BA class (tab, EM SPACE): breaks as `after`, dropped as `space`
    after,      // a break after it, never before (U+2010 HYPHEN and the like)
    hyphen,     // HYPHEN-MINUS: as `after`, but not before a digit
    number,     // a digit: as `other`, but kept after a hyphen
    glue,       // a no-break space: no break on either side
    joiner,     // word and zero width joiners: no break on either side
    mandatory,  // line and paragraph separators: a break after it, always
    mark,       // a combining mark or selector: part of the character before it
};

struct break_run {
    char16_t first;  // every run lies below U+10000
    char16_t last;
    break_class kind;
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
    // letter: its combining marks in order, then 0; fold: those on the
    // text's last letter (DZ with caron), then 0
    std::array<char16_t, 3> marks;
    std::string_view text;  // fold: printable ASCII; with its marks at most 4
};

#include "core/unicode_table.inc"

inline constexpr char32_t first_combining = 0x0300;
inline constexpr char32_t last_combining = 0x036F;
// The code point of the two-byte sequence at p: a combining mark of
// U+0300..U+036F when p[0] is 0xCC or 0xCD.
inline char32_t combining_at(const unsigned char* p) noexcept { return char32_t{p[0] & 0x1Fu} << 6 | (p[1] & 0x3Fu); }

inline constexpr char32_t invalid = ~char32_t{0};

// The marks a combining mark stands for: its canonical decomposition, or itself.
inline constexpr std::array<char16_t, 2> mark_parts(char32_t m) noexcept {
    for (const mark_decomposition& d : mark_decompositions) {
        if (d.mark == m) return d.parts;
    }
    return {static_cast<char16_t>(m), 0};
}

inline constexpr break_class break_class_of(char32_t c) noexcept {
    std::size_t lo = 0;
    std::size_t hi = std::size(break_runs);
    while (lo < hi) {
        const std::size_t mid = (lo + hi) / 2;
        if (c < break_runs[mid].first) {
            hi = mid;
        } else if (c > break_runs[mid].last) {
            lo = mid + 1;
        } else {
            return break_runs[mid].kind;
        }
    }
    return break_class::other;
}

// Whether a mark after a character of this class belongs to it: not after a
// space or a separator, where it stands alone as a character of its own.
inline constexpr bool takes_marks(break_class c) noexcept {
    return c != break_class::space && c != break_class::mandatory;
}

// Whether a character of this class is a gap between words: dropped where the line breaks.
inline constexpr bool is_gap(break_class c) noexcept {
    return c == break_class::space || c == break_class::gap || c == break_class::mandatory;
}

enum class break_kind : std::uint8_t { none, allowed, forced };

// The line breaking algorithm's rules for these classes (LB4 to LB31 of
// Unicode's annex 14 as they apply): `before` is the class of the character
// before the place, a mark already resolved to the character it belongs to,
// and `next` that of the character after it.
inline constexpr break_kind break_between(break_class before, break_class next) noexcept {
    using enum break_class;
    if (before == mandatory) return break_kind::forced;
    // A gap breaks as the algorithm's BA class does; only wrapping drops it.
    if (before == gap) before = after;
    if (next == gap) next = after;
    if (next == mandatory || next == space) return break_kind::none;
    if (next == mark && takes_marks(before)) return break_kind::none;
    if (next == mark) next = other;  // a mark alone is taken as a letter
    if (before == joiner || next == joiner || before == glue) return break_kind::none;
    if (before == space) return break_kind::allowed;
    if (next == glue) return before == after || before == hyphen ? break_kind::allowed : break_kind::none;
    if (next == after || next == hyphen) return break_kind::none;
    if (before == hyphen && next == number) return break_kind::none;
    return before == after || before == hyphen ? break_kind::allowed : break_kind::none;
}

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
