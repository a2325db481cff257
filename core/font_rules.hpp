// The join rules: what each glyph must draw, on which rows it is entered and
// left, and with which characters. Private to the library; font_rules.cpp
// checks every glyph against them when the library is built.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/font.hpp"

namespace longhand {

// What each glyph must draw and how it joins. The strings are free; these are not.
constexpr unsigned rows_mask(int first, int last) {
    unsigned m = 0;
    for (int r = first; r <= last; ++r) m |= 1u << r;
    return m;
}

constexpr unsigned small_rows(char c) {
    switch (c) {
        case 'b': case 'd': case 'h': case 'k': case 't': return rows_mask(1, 3);
        case 'l': return rows_mask(0, 3);
        case 'z': return rows_mask(2, 4);
        case 'g': case 'j': case 'p': case 'q': case 'y': return rows_mask(2, 5);
        case 'f': return rows_mask(1, 5);
        default: return rows_mask(2, 3);
    }
}

struct join_rule {
    unsigned rows;
    int entry;
    int exit;
};

constexpr join_rule rule_for(int index) {
    if (index < small_raised) {
        const char c = static_cast<char>('a' + index - small_base);
        const bool high = c == 'b' || c == 'o' || c == 'v';
        return {small_rows(c), 3, high ? 2 : 3};
    }
    if (index < capital) {
        const char c = static_cast<char>('a' + index - small_raised);
        const bool high = c == 'b' || c == 'o';
        return {small_rows(c), 2, high ? 2 : 3};
    }
    if (index < punctuation) {
        constexpr std::string_view entries = "ABD";
        constexpr std::string_view none = "CEFKLOPQTZ";  // no outgoing stroke
        constexpr std::string_view top = "UVW";          // leaves on row 0
        const char c = static_cast<char>('A' + index - capital);
        const unsigned rows = c == 'J' || c == 'Q' ? rows_mask(0, 4) : c == 'Y' ? rows_mask(0, 5) : rows_mask(0, 3);
        const int exit = c == 'J' ? 2 : none.find(c) != std::string_view::npos ? -1
                                      : top.find(c) != std::string_view::npos ? 0 : 3;
        return {rows, entries.find(c) != std::string_view::npos ? 3 : -1, exit};
    }
    constexpr std::array<unsigned, 12> punctuation_rows{
        rows_mask(0, 3),             // !
        0b1011,                      // double quote
        rows_mask(0, 3),             // #
        rows_mask(0, 3),             // $
        0b1011,                      // '
        0b11000,                     // ,
        0b1100,                      // -
        0b1000,                      // .
        0b1010,                      // :
        0b11010,                     // ;
        rows_mask(0, 3),             // ?
        0b1011,                      // backquote
    };
    return {punctuation_rows[index - punctuation], -1, -1};
}

constexpr bool stroke_char(char c) {
    return c == ' ' || std::string_view("'(),-./<>X\\_`o|").find(c) != std::string_view::npos;
}

// The rules every glyph keeps, each checked on its own so that the build can
// name the one a glyph breaks.
enum class glyph_rule : std::uint8_t { width, strokes, rows, entry, exit, variant };

constexpr bool keeps(const glyph& g, const join_rule& rule, bool (*allowed)(char), glyph_rule which) {
    unsigned drawn = 0;
    for (int r = 0; r < row_count; ++r) {
        const std::string_view row = g.rows[r];
        if (row.empty()) {
            if (which == glyph_rule::width && g.indent[r] != 0) return false;
            continue;
        }
        drawn |= 1u << r;
        if (which == glyph_rule::width) {
            if (row.size() > 7 || g.indent[r] < 0 || g.indent[r] > 5) return false;
            if (g.indent[r] + row.size() > max_glyph_row) return false;
        }
        if (which == glyph_rule::strokes) {
            for (const char c : row) {
                if (!allowed(c)) return false;
            }
        }
    }
    switch (which) {
        case glyph_rule::rows: return drawn == rule.rows;
        case glyph_rule::entry: return g.entry_row == rule.entry;
        case glyph_rule::exit: return g.exit_row == rule.exit;
        default: return true;
    }
}

constexpr bool well_formed(const glyph& g, const join_rule& rule, bool (*allowed)(char) = stroke_char) {
    for (const glyph_rule which : {glyph_rule::width, glyph_rule::strokes, glyph_rule::rows, glyph_rule::entry, glyph_rule::exit}) {
        if (!keeps(g, rule, allowed, which)) return false;
    }
    return true;
}

constexpr bool same_strokes(const glyph& x, const glyph& y) { return x.rows == y.rows && x.indent == y.indent; }

// Whether a raised variant draws other strokes than its base variant as it
// must: only a, b and h draw the same strokes whichever way they are entered,
// and each own small letter and each Cyrillic and Greek one has a raised
// variant of its own (its entry stroke is drawn on row 2).
constexpr bool variant_kept(const glyph& base, const glyph& raised, int raised_index) {
    if (raised_index >= small_raised && raised_index < capital) {
        const int c = raised_index - small_raised;
        const bool shared = c == 'a' - 'a' || c == 'b' - 'a' || c == 'h' - 'a';
        return same_strokes(base, raised) == shared;
    }
    return !same_strokes(base, raised);
}

// The Cyrillic and Greek glyphs: what each draws and how it joins. A small
// letter is entered on row 3 (base) or 2 (raised) and leaves as listed in both.
struct script_rule {
    unsigned rows;
    int entry;
    int exit;
};
inline constexpr std::array<script_rule, script_small_count> script_small_rules{{
    {rows_mask(1, 3), 3, 2},  // be
    {rows_mask(1, 3), 3, 3},  // ve
    {rows_mask(2, 3), 3, 3},  // ghe
    {rows_mask(2, 4), 3, 3},  // de
    {rows_mask(2, 3), 3, 3},  // zhe
    {rows_mask(2, 4), 3, 3},  // ze
    {rows_mask(2, 3), 3, 3},  // i
    {rows_mask(2, 3), 3, 3},  // el
    {rows_mask(2, 3), 3, 3},  // em
    {rows_mask(2, 3), 3, 3},  // en
    {rows_mask(2, 3), 3, 3},  // pe
    {rows_mask(2, 3), 3, 3},  // te
    {rows_mask(1, 4), 3, 3},  // ef
    {rows_mask(2, 3), 3, 3},  // tse
    {rows_mask(2, 3), 3, 3},  // che
    {rows_mask(2, 3), 3, 3},  // sha
    {rows_mask(2, 3), 3, 3},  // shcha
    {rows_mask(1, 3), 3, 3},  // hard
    {rows_mask(2, 3), 3, 3},  // yeru
    {rows_mask(2, 3), 3, 3},  // soft
    {rows_mask(2, 3), 3, 3},  // e
    {rows_mask(2, 3), 3, 3},  // yu
    {rows_mask(2, 4), 3, 3},  // ya
    {rows_mask(1, 5), 3, 3},  // dje
    {rows_mask(2, 3), 3, 3},  // ie
    {rows_mask(2, 3), 3, 3},  // lje
    {rows_mask(2, 3), 3, 3},  // nje
    {rows_mask(2, 4), 3, 3},  // dzhe
    {rows_mask(1, 3), 3, 3},  // ghe up
    {rows_mask(1, 4), 3, 3},  // beta
    {rows_mask(2, 4), 3, 3},  // gamma
    {rows_mask(1, 3), 3, 2},  // delta
    {rows_mask(1, 4), 3, 3},  // zeta
    {rows_mask(1, 3), 3, 3},  // theta
    {rows_mask(1, 3), 3, 3},  // lambda
    {rows_mask(2, 4), 3, 3},  // mu
    {rows_mask(1, 4), 3, 3},  // xi
    {rows_mask(2, 3), 3, 3},  // pi
    {rows_mask(2, 3), 3, 2},  // sigma
    {rows_mask(2, 4), 3, 3},  // final sigma
    {rows_mask(2, 3), 3, 3},  // upsilon
    {rows_mask(2, 4), 3, 3},  // psi
    {rows_mask(2, 3), 3, 3},  // omega
}};
inline constexpr std::array<script_rule, script_capital_count> script_capital_rules{{
    {rows_mask(0, 3), -1, 3},  // Be
    {rows_mask(0, 3), -1, -1},  // Ghe
    {rows_mask(0, 4), -1, 3},  // De
    {rows_mask(0, 3), -1, -1},  // Zhe
    {rows_mask(0, 3), -1, 3},  // Ze
    {rows_mask(0, 3), -1, 3},  // I
    {rows_mask(0, 3), -1, 3},  // El
    {rows_mask(0, 3), -1, 3},  // Pe
    {rows_mask(0, 3), -1, -1},  // Ef
    {rows_mask(0, 4), -1, 3},  // Tse
    {rows_mask(0, 3), -1, 3},  // Che
    {rows_mask(0, 3), -1, 3},  // Sha
    {rows_mask(0, 4), -1, 3},  // Shcha
    {rows_mask(0, 3), -1, 3},  // Hard
    {rows_mask(0, 3), -1, 3},  // Yeru
    {rows_mask(0, 3), -1, 3},  // Soft
    {rows_mask(0, 3), -1, -1},  // E
    {rows_mask(0, 3), -1, -1},  // Yu
    {rows_mask(0, 3), -1, 3},  // Ya
    {rows_mask(0, 4), -1, -1},  // Dje
    {rows_mask(0, 3), -1, -1},  // Ie
    {rows_mask(0, 3), -1, 3},  // Lje
    {rows_mask(0, 3), -1, 3},  // Nje
    {rows_mask(0, 3), -1, 3},  // Tshe
    {rows_mask(0, 4), -1, -1},  // Dzhe
    {rows_mask(0, 3), -1, -1},  // Ghe up
    {rows_mask(0, 3), -1, -1},  // Delta
    {rows_mask(0, 3), -1, -1},  // Theta
    {rows_mask(0, 3), -1, -1},  // Lambda
    {rows_mask(0, 3), -1, -1},  // Xi
    {rows_mask(0, 3), -1, -1},  // Sigma
    {rows_mask(0, 3), -1, -1},  // Psi
    {rows_mask(0, 3), -1, -1},  // Omega
}};
// END script rules

// The full repertoire's own glyphs: what each draws and how it joins.
constexpr join_rule full_rule_for(int index) {
    if (index < digit + 10) return {rows_mask(0, 3), -1, -1};
    if (index < own_base) {
        constexpr std::array<unsigned, 21> symbol_rows{
            rows_mask(1, 3),  // %
            rows_mask(0, 3),  // &
            rows_mask(0, 4),  // (
            rows_mask(0, 4),  // )
            rows_mask(1, 3),  // *
            rows_mask(1, 3),  // +
            rows_mask(0, 4),  // /
            rows_mask(1, 3),  // <
            rows_mask(2, 3),  // =
            rows_mask(1, 3),  // >
            rows_mask(1, 4),  // @
            rows_mask(0, 4),  // [
            rows_mask(0, 4),  // backslash
            rows_mask(0, 4),  // ]
            0b1010,           // ^, with a blank baseline
            rows_mask(0, 4),  // {
            rows_mask(0, 4),  // |
            rows_mask(0, 4),  // }
            rows_mask(2, 3),  // ~, with a blank baseline
            rows_mask(2, 3),  // multiplication sign
            rows_mask(1, 3),  // division sign
        };
        return {symbol_rows[index - symbol], -1, -1};
    }
    if (index < own_capital && index < script_base) {
        const bool raised = index >= own_raised;
        const int k = index - (raised ? own_raised : own_base);
        constexpr std::array<unsigned, 14> small_rows_own{
            rows_mask(1, 3),  // sharp s
            rows_mask(2, 3),  // ae
            rows_mask(2, 3),  // oe
            rows_mask(1, 5),  // thorn
            rows_mask(1, 3),  // eth
            rows_mask(2, 3),  // dotless i
            rows_mask(2, 4),  // o with stroke
            rows_mask(0, 3),  // l with stroke
            rows_mask(1, 3),  // d with stroke
            rows_mask(1, 3),  // h with stroke
            rows_mask(2, 3),  // kra
            rows_mask(2, 5),  // eng
            rows_mask(1, 3),  // t with stroke
            rows_mask(2, 5),  // dotless j
        };
        // Like o, o with stroke leaves at the top of its bowl.
        return {small_rows_own[k], raised ? 2 : 3, k == 6 ? 2 : 3};
    }
    if (index >= script_capital) {
        const script_rule& c = script_capital_rules[index - script_capital];
        return {c.rows, c.entry, c.exit};
    }
    if (index >= script_base) {
        const bool raised = index >= script_raised;
        const script_rule& c = script_small_rules[index - (raised ? script_raised : script_base)];
        return {c.rows, raised ? 2 : 3, c.exit};
    }
    struct capital_rule {
        unsigned rows;
        int entry;
        int exit;
    };
    constexpr std::array<capital_rule, 9> capitals{{
        {rows_mask(0, 3), -1, -1},  // AE
        {rows_mask(0, 3), -1, -1},  // OE
        {rows_mask(0, 4), -1, -1},  // thorn
        {rows_mask(0, 3), 3, 3},    // eth, as D
        {rows_mask(0, 4), -1, -1},  // O with stroke
        {rows_mask(0, 3), -1, -1},  // L with stroke
        {rows_mask(0, 3), -1, 3},   // H with stroke, as H
        {rows_mask(0, 5), -1, -1},  // eng
        {rows_mask(0, 3), -1, -1},  // T with stroke
    }};
    const capital_rule& c = capitals[index - own_capital];
    return {c.rows, c.entry, c.exit};
}

constexpr bool full_stroke_char(char c) { return stroke_char(c) || std::string_view("+~").find(c) != std::string_view::npos; }

}  // namespace longhand
