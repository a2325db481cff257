#include "core/font.hpp"

namespace longhand {
namespace {

// Glyph rows are drawn as pictures in core/font/longhand.glyphs, which
// core/tools/make_font.py writes out as core/font_table.inc: the leading spaces of a row (up to 5)
// become its indent, so that a join or stroke extension can fill them. A row of
// spaces only is one real space, placed at its last column.
struct placed_row {
    std::string_view text;
    std::int8_t indent;
};

constexpr placed_row place(std::string_view picture) {
    if (picture.empty()) return {picture, 0};
    const auto lead = picture.find_first_not_of(' ');
    if (lead == std::string_view::npos) {
        return {picture.substr(picture.size() - 1), static_cast<std::int8_t>(picture.size() - 1)};
    }
    const auto indent = lead < 5 ? lead : 5;
    return {picture.substr(indent), static_cast<std::int8_t>(indent)};
}

constexpr glyph G(int entry, int exit, std::string_view r0, std::string_view r1, std::string_view r2,
                  std::string_view r3, std::string_view r4, std::string_view r5) {
    glyph g{};
    const std::array<std::string_view, row_count> pictures{r0, r1, r2, r3, r4, r5};
    for (int i = 0; i < row_count; ++i) {
        const auto p = place(pictures[i]);
        g.rows[i] = p.text;
        g.indent[i] = p.indent;
    }
    g.entry_row = static_cast<std::int16_t>(entry);
    g.exit_row = static_cast<std::int16_t>(exit);
    return g;
}

constexpr std::array<glyph, glyph_count> build_table() {
    std::array<glyph, glyph_count> t{};
#define LONGHAND_PROGRAM_GLYPH(at, name, entry, exit, ...) t[at] = G(entry, exit, __VA_ARGS__);
#define LONGHAND_FULL_GLYPH(...)
#include "core/font_table.inc"
#undef LONGHAND_PROGRAM_GLYPH
#undef LONGHAND_FULL_GLYPH
    return t;
}

constexpr std::array<glyph, glyph_count> table = build_table();

// The full repertoire's own glyphs, after the program's, in the same hand.
constexpr std::array<glyph, full_glyph_count> build_full() {
    std::array<glyph, full_glyph_count> t{};
    for (int i = 0; i < glyph_count; ++i) t[i] = table[i];
#define LONGHAND_PROGRAM_GLYPH(...)
#define LONGHAND_FULL_GLYPH(at, name, entry, exit, ...) t[at] = G(entry, exit, __VA_ARGS__);
#include "core/font_table.inc"
#undef LONGHAND_PROGRAM_GLYPH
#undef LONGHAND_FULL_GLYPH
    return t;
}

constexpr std::array<glyph, full_glyph_count> full = build_full();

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
    if (index < mark) {
        constexpr std::string_view entries = "ABD";
        constexpr std::string_view none = "CEFKLOPQTZ";  // no outgoing stroke
        constexpr std::string_view top = "UVW";          // leaves on row 0
        const char c = static_cast<char>('A' + index - capital);
        const unsigned rows = c == 'J' || c == 'Q' ? rows_mask(0, 4) : c == 'Y' ? rows_mask(0, 5) : rows_mask(0, 3);
        const int exit = c == 'J' ? 2 : none.find(c) != std::string_view::npos ? -1
                                      : top.find(c) != std::string_view::npos ? 0 : 3;
        return {rows, entries.find(c) != std::string_view::npos ? 3 : -1, exit};
    }
    constexpr std::array<unsigned, 12> mark_rows{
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
    return {mark_rows[index - mark], -1, -1};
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

// Index of the first glyph that breaks a rule, or -1.
constexpr int first_bad_glyph(const std::array<glyph, glyph_count>& t) {
    for (int i = 0; i < glyph_count; ++i) {
        if (!well_formed(t[i], rule_for(i))) return i;
    }
    for (int c = 0; c < 26; ++c) {
        if (!variant_kept(t[small_base + c], t[small_raised + c], small_raised + c)) return small_raised + c;
    }
    return -1;
}
static_assert(first_bad_glyph(table) == -1, "a glyph breaks the font's rules");

// The first glyphs ever drawn are fixed; later designs must not move them.
constexpr bool is(const glyph& g, int entry, int exit, std::array<std::string_view, row_count> rows,
                  std::array<std::int8_t, row_count> indent) {
    return g.entry_row == entry && g.exit_row == exit && g.rows == rows && g.indent == indent;
}
static_assert(is(table[small_base + 0], 3, 3, {"", "", "__.", "(_/|", "", ""}, {0, 0, 1, 0, 0, 0}));
static_assert(is(table[small_raised + 0], 2, 3, {"", "", "__.", "(_/|", "", ""}, {0, 0, 1, 0, 0, 0}));
static_assert(is(table[small_base + 14], 3, 2, {"", "", "_", "(_)", "", ""}, {0, 0, 1, 0, 0, 0}));
static_assert(is(table[small_raised + 14], 2, 2, {"", "", "___", "(_)", "", ""}, {0, 0, 0, 0, 0, 0}));
static_assert(is(table[small_base + 1], 3, 2, {"", "/", "/_", "/_)", "", ""}, {0, 2, 1, 0, 0, 0}));
static_assert(is(table[small_raised + 1], 2, 2, {"", "/", "/_", "/_)", "", ""}, {0, 2, 1, 0, 0, 0}));
static_assert(is(table[capital + 0], 3, 3, {"__", "/  )", "/--/", "/  (", "", ""}, {3, 2, 1, 0, 0, 0}));
static_assert(is(table[capital + 2], -1, -1, {"__", "/  )", "/", "(__/", "", ""}, {3, 2, 1, 0, 0, 0}));
static_assert(is(table[mark + 7], -1, -1, {"", "", "", "o", "", ""}, {0, 0, 0, 0, 0, 0}));
static_assert(is(table[mark + 1], -1, -1, {"o o", "' '", "", " ", "", ""}, {0, 0, 0, 1, 0, 0}));

constexpr char_map build_map(bool raised) {
    char_map m{};
    for (auto& code : m) code = code_none;
    m[' '] = code_space;
    m['_'] = code_underline;
    for (int c = '0'; c <= '9'; ++c) m[c] = code_digit;
    for (int c = 0; c < 26; ++c) {
        m['A' + c] = static_cast<std::int16_t>(capital + c);
        m['a' + c] = static_cast<std::int16_t>((raised ? small_raised : small_base) + c);
    }
    constexpr std::string_view marks = "!\"#$',-.:;?`";
    for (std::size_t k = 0; k < marks.size(); ++k) {
        m[static_cast<unsigned char>(marks[k])] = static_cast<std::int16_t>(mark + k);
    }
    return m;
}

// The Cyrillic and Greek glyphs: what each draws and how it joins. A small
// letter is entered on row 3 (base) or 2 (raised) and leaves as listed in both.
struct script_rule {
    unsigned rows;
    int entry;
    int exit;
};
constexpr std::array<script_rule, script_small_count> script_small_rules{{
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
    {rows_mask(2, 3), 3, 3},  // hard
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
constexpr std::array<script_rule, script_capital_count> script_capital_rules{{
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

// Every glyph of the font source against each rule, by name: a glyph that
// breaks one fails the build with its name, its place and the rule.
constexpr bool glyph_keeps(int index, glyph_rule which) {
    if (which == glyph_rule::variant) {
        if (index >= small_raised && index < capital) return variant_kept(table[index - small_raised + small_base], table[index], index);
        if (index >= own_raised && index < own_capital) return variant_kept(full[index - own_raised + own_base], full[index], index);
        if (index >= script_raised && index < script_capital) return variant_kept(full[index - script_raised + script_base], full[index], index);
        return true;
    }
    return index < glyph_count ? keeps(table[index], rule_for(index), stroke_char, which)
                               : keeps(full[index], full_rule_for(index), full_stroke_char, which);
}
#define LONGHAND_CHECK_GLYPH(at, name)                                                                  \
    static_assert(glyph_keeps(at, glyph_rule::width),                                                  \
                  "glyph " name " (" #at "): a row is longer than 7 characters, indented more than 5 " \
                  "or reaches past column 8");                                                         \
    static_assert(glyph_keeps(at, glyph_rule::strokes),                                                \
                  "glyph " name " (" #at "): draws a character that is not one of the font's strokes"); \
    static_assert(glyph_keeps(at, glyph_rule::rows),                                                   \
                  "glyph " name " (" #at "): draws other rows than its rule says");                     \
    static_assert(glyph_keeps(at, glyph_rule::entry),                                                  \
                  "glyph " name " (" #at "): is entered on another row than its rule says");           \
    static_assert(glyph_keeps(at, glyph_rule::exit),                                                   \
                  "glyph " name " (" #at "): leaves on another row than its rule says");               \
    static_assert(glyph_keeps(at, glyph_rule::variant),                                                \
                  "glyph " name " (" #at "): draws the same strokes as its base variant, or other "    \
                  "strokes where a, b and h draw the same");
#define LONGHAND_PROGRAM_GLYPH(at, name, ...) LONGHAND_CHECK_GLYPH(at, name)
#define LONGHAND_FULL_GLYPH(at, name, ...) LONGHAND_CHECK_GLYPH(at, name)
#include "core/font_table.inc"
#undef LONGHAND_PROGRAM_GLYPH
#undef LONGHAND_FULL_GLYPH
#undef LONGHAND_CHECK_GLYPH

constexpr int first_bad_full_glyph(const std::array<glyph, full_glyph_count>& t) {
    for (int i = 0; i < glyph_count; ++i) {
        if (!same_strokes(t[i], table[i]) || t[i].entry_row != table[i].entry_row || t[i].exit_row != table[i].exit_row) {
            return i;
        }
    }
    for (int i = glyph_count; i < full_glyph_count; ++i) {
        if (!well_formed(t[i], full_rule_for(i), full_stroke_char)) return i;
    }
    for (int k = 0; k < own_raised - own_base; ++k) {
        if (!variant_kept(t[own_base + k], t[own_raised + k], own_raised + k)) return own_raised + k;
    }
    for (int k = 0; k < script_small_count; ++k) {
        if (!variant_kept(t[script_base + k], t[script_raised + k], script_raised + k)) return script_raised + k;
    }
    return -1;
}
static_assert(first_bad_full_glyph(full) == -1, "a glyph of the full repertoire breaks the font's rules");

// The symbols of the full repertoire below U+0080, in index order after symbol.
constexpr std::string_view ascii_symbols = "%&()*+/<=>@[\\]^{|}~";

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
            // The font's checks above keep every string within max_glyph_row.
            for (std::size_t i = 0; i < max_glyph_row; ++i) d.text[i] = i < text.size() ? text[i] : ' ';
            p.drawn = static_cast<std::uint8_t>(p.drawn | 1u << r);
            if (r == g.exit_row) p.opens = static_cast<std::uint8_t>(p.opens | 1u << r);
        }
    }
    return out;
}

// Marks. Each is drawn with one or two characters, above its letter, below
// it, or (the horn) at the top right of its body.
enum class mark_place : std::uint8_t { above, below, hook, horn };

// One or two characters each, held in place rather than as views: the table
// is a third of the size.
struct mark_form {
    char small[3];
    char capital[3];  // on a capital, beside its top stroke
    mark_place place;
    constexpr std::string_view text(bool on_capital) const {
        const char* t = on_capital ? capital : small;
        return {t, t[1] == 0 ? 1u : 2u};
    }
};

constexpr std::array<mark_form, 17> mark_forms{{
    {"'", "'", mark_place::above},     // acute
    {"`", "`", mark_place::above},     // grave
    {"^", "^", mark_place::above},     // circumflex
    {"..", "\"", mark_place::above},   // diaeresis
    {"~", "~", mark_place::above},     // tilde
    {"o", "o", mark_place::above},     // ring
    {"v", "v", mark_place::above},     // caron
    {"-", "-", mark_place::above},     // macron
    {"u", "u", mark_place::above},     // breve
    {".", ".", mark_place::above},     // dot above
    {"''", "''", mark_place::above},   // double acute
    {"?", "?", mark_place::above},     // hook above
    {"'", "'", mark_place::horn},      // horn
    {".", ".", mark_place::below},     // dot below
    {",", ",", mark_place::below},     // cedilla
    {"(", "(", mark_place::hook},      // ogonek, under the last stroke
    {",", ",", mark_place::below},     // comma below
}};

constexpr bool mark_char(char c) { return std::string_view("'`^.\"~ov-u?,(").find(c) != std::string_view::npos; }

constexpr bool marks_well_formed() {
    for (const mark_form& f : mark_forms) {
        for (const std::string_view s : {f.text(false), f.text(true)}) {
            if (s.empty() || s.size() > 2) return false;
            for (const char c : s) {
                if (!mark_char(c)) return false;
            }
        }
    }
    return true;
}
static_assert(marks_well_formed());

// Where the marks of one glyph go: a cell (row, column of the glyph) for the
// first mark above and for the first below, and what a second mark does.
struct mark_anchor {
    std::int8_t above_row = -1;
    std::int8_t above_col = 0;
    std::int8_t below_row = -1;
    std::int8_t below_col = 0;
    std::int8_t hook_col = 0;    // the ogonek, on below_row
    std::int8_t horn_row = -1;
    std::int8_t horn_col = 0;
    // A second mark above goes one row up and one column right (the slant),
    // or, on the top row, just right of the first.
    bool stacks : 1 = false;
    bool capital : 1 = false;    // marks above take their capital form
    // A caron drawn as an apostrophe beside the ascender, on row 1, as
    // print draws it on d, l, t and L; 0 for the usual form above.
    std::uint8_t caron_col : 4 = 0;
};

constexpr bool blank_at(const glyph& g, int r, int col) {
    if (r < 0 || r >= row_count || col < 0) return false;
    const std::string_view s = g.rows[r];
    const int at = col - g.indent[r];
    return s.empty() || at < 0 || at >= static_cast<int>(s.size()) || s[at] == ' ';
}

struct span {
    int first;
    int last;
};
// The first and last stroke columns of row r, or {-1, -1} if it has none.
constexpr span strokes_of(const glyph& g, int r) {
    span sp{-1, -1};
    const std::string_view s = g.rows[r];
    for (int i = 0; i < static_cast<int>(s.size()); ++i) {
        if (s[i] == ' ') continue;
        if (sp.first < 0) sp.first = g.indent[r] + i;
        sp.last = g.indent[r] + i;
    }
    return sp;
}

// Row 1 column of a mark above each small letter, entered on row 3: a little
// right of the top of the body, as the script leans. Letters with an
// ascender carry the mark on row 0, over the ascender's top (negative: -col).
constexpr std::array<std::int8_t, 26> above_small{
    3, -3, 2, -5, 2, -5, 3, -3, 1, 2, -3, -5, 3, 2, 2, 3, 3, 2, 2, -3, 2, 2, 3, 2, 3, 2,
};
// The same for the own small letters, in own_small's order.
constexpr std::array<std::int8_t, 14> above_own{
    -5, 3, 3, -4, -4, 1, 2, -5, -5, -3, 2, 2, -3, 2,
};
// Row 0 column of the first mark above each capital: beside its top stroke,
// or between the tops of its two stems.
constexpr std::array<std::int8_t, 26> above_capital{
    6, 6, 6, 6, 6, 7, 6, 3, 7, 6, 3, 5, 7, 5, 6, 6, 6, 6, 6, 7, 3, 3, 3, 3, 3, 6,
};
constexpr std::array<std::int8_t, 9> above_own_capital{7, 7, 6, 6, 7, 5, 3, 5, 7};
// The same for the Cyrillic and Greek letters, in their lists' order.
constexpr std::array<std::int8_t, script_small_count> above_script{
    -4, -3, 1, 3, 2, 2, 2, 3, 2, 2, 2, 3, -3, 2, 3, 3, 3, 3, 3, 2, 3, 3, 2, -4, 2, 3, 3, 2, -4, -4, 2, -3, -3, -3, -1, 2, -3, 3, 2, 1, 2, 3, 3,
};
constexpr std::array<std::int8_t, script_capital_count> above_script_capital{
    7, 7, 7, 7, 6, 7, 7, 7, 6, 6, 6, 6, 6, 2, 7, 2, 5, 6, 6, 6, 6, 5, 5, 6, 6, 7, 5, 6, 5, 7, 7, 7, 5,
};

// Column of row 3 where a small letter's body starts, relative to the base
// variant: the raised variants of m, n, u and others start further right.
constexpr int body_shift(const std::array<glyph, full_glyph_count>& t, int base, int variant) {
    return strokes_of(t[variant], 3).first - strokes_of(t[base], 3).first;
}

constexpr mark_anchor anchor_for(const std::array<glyph, full_glyph_count>& t, int index) {
    const glyph& g = t[index];
    mark_anchor a{};
    int top = 0;
    while (top < row_count && g.rows[top].empty()) ++top;
    if (top == row_count) return a;

    int base = -1;  // the base variant of a small letter
    int above = 0;
    if (index < small_raised) {
        base = index, above = above_small[index - small_base];
    } else if (index < capital) {
        base = index - small_raised + small_base, above = above_small[index - small_raised];
    } else if (index >= own_base && index < own_raised) {
        base = index, above = above_own[index - own_base];
    } else if (index >= own_raised && index < own_capital) {
        base = index - own_raised + own_base, above = above_own[index - own_raised];
    } else if (index >= script_base && index < script_raised) {
        base = index, above = above_script[index - script_base];
    } else if (index >= script_raised && index < script_capital) {
        base = index - script_raised + script_base, above = above_script[index - script_raised];
    }

    const span bottom = strokes_of(g, 3);
    if (base >= 0) {
        const int shift = body_shift(t, base, index);
        a.above_row = above < 0 ? 0 : 1;
        a.above_col = static_cast<std::int8_t>((above < 0 ? -above : above) + shift);
        a.stacks = above > 0;
        // The horn continues the top of the bowl where the letter leaves on
        // row 2, and sits over its last stroke otherwise.
        const span r2 = strokes_of(g, 2);
        a.horn_row = 2;
        const int past = r2.last > bottom.last ? r2.last : bottom.last;
        a.horn_col = static_cast<std::int8_t>((g.exit_row == 2 ? r2.last : past) + 1);
    } else {
        int col = 0;
        if (index >= capital && index < mark) {
            col = above_capital[index - capital];
        } else if (index >= script_capital) {
            col = above_script_capital[index - script_capital];
        } else if (index >= own_capital) {
            col = above_own_capital[index - own_capital];
        } else {
            col = strokes_of(g, top).last + 2;
        }
        a.above_row = static_cast<std::int8_t>(top == 0 ? 0 : top - 1);
        a.above_col = static_cast<std::int8_t>(top == 0 ? col : strokes_of(g, top).last + 1);
        a.stacks = false;
        a.capital = top == 0;
        // At the top right of the body; on the top row where the row below
        // reaches the glyph's last column.
        a.horn_row = static_cast<std::int8_t>(top == 0 ? 1 : top);
        if (strokes_of(g, a.horn_row).last + 1 >= static_cast<int>(max_glyph_row)) a.horn_row = static_cast<std::int8_t>(top);
        a.horn_col = static_cast<std::int8_t>(strokes_of(g, a.horn_row).last + 1);
    }

    // Below: under the middle of the baseline strokes, on the first row
    // below them that is blank there, nudged left past a descender.
    if (bottom.first >= 0) {
        const int mid = (bottom.first + bottom.last + 1) / 2;
        for (int r = 4; r < row_count && a.below_row < 0; ++r) {
            for (const int col : {mid, mid - 1, mid + 1, mid - 2}) {
                if (blank_at(g, r, col) && blank_at(g, r - 1, col) == (r == 4 ? blank_at(g, 3, col) : true)) {
                    a.below_row = static_cast<std::int8_t>(r);
                    a.below_col = static_cast<std::int8_t>(col);
                    break;
                }
            }
        }
        a.hook_col = -1;
        for (const int col : {bottom.last, bottom.last + 1}) {
            if (a.hook_col < 0 && blank_at(g, a.below_row, col)) a.hook_col = static_cast<std::int8_t>(col);
        }
    }

    // The caron beside an ascender, touching it: an acute on the next
    // letter keeps a blank column from the ascender.
    if (base == small_base + ('d' - 'a')) a.caron_col = 5;
    if (base == small_base + ('l' - 'a')) a.caron_col = 4;
    if (base == small_base + ('t' - 'a')) a.caron_col = 4;
    if (index == capital + ('L' - 'A')) a.caron_col = 4;
    return a;
}

constexpr std::array<mark_anchor, full_glyph_count> anchor_all(const std::array<glyph, full_glyph_count>& t) {
    std::array<mark_anchor, full_glyph_count> out{};
    for (int k = 0; k < full_glyph_count; ++k) out[k] = anchor_for(t, k);
    return out;
}

// The anchors as stored: every field fits in four bits, so that a glyph's
// takes five bytes rather than eight.
struct stored_anchor {
    std::int8_t above_row : 4;
    std::uint8_t above_col : 4;  // up to 8, where a mark cannot go
    std::int8_t below_row : 4;
    std::int8_t below_col : 4;
    std::int8_t hook_col : 4;
    std::int8_t horn_row : 4;
    std::int8_t horn_col : 4;
    bool stacks : 1;
    bool capital : 1;
    std::uint8_t caron_col : 4;
};

constexpr std::array<stored_anchor, full_glyph_count> store_all(const std::array<mark_anchor, full_glyph_count>& in) {
    std::array<stored_anchor, full_glyph_count> out{};
    for (int k = 0; k < full_glyph_count; ++k) {
        const mark_anchor& a = in[k];
        out[k] = {a.above_row, static_cast<std::uint8_t>(a.above_col), a.below_row, a.below_col, a.hook_col, a.horn_row, a.horn_col,
                  a.stacks, a.capital, a.caron_col};
    }
    return out;
}

constexpr std::array<mark_anchor, full_glyph_count> computed_anchors = anchor_all(full);

constexpr bool stored_exactly() {
    const auto stored = store_all(computed_anchors);
    for (int k = 0; k < full_glyph_count; ++k) {
        const mark_anchor& a = computed_anchors[k];
        const stored_anchor& s = stored[k];
        if (s.above_row != a.above_row || s.above_col != a.above_col || s.below_row != a.below_row ||
            s.below_col != a.below_col || s.hook_col != a.hook_col || s.horn_row != a.horn_row ||
            s.horn_col != a.horn_col || s.stacks != a.stacks || s.capital != a.capital || s.caron_col != a.caron_col) {
            return false;
        }
    }
    return true;
}
static_assert(stored_exactly(), "an anchor outgrows its four bits");

constinit const std::array<stored_anchor, full_glyph_count> anchors = store_all(computed_anchors);

// The dotless forms that i and j take under a mark above.
constexpr int dotless(int index) {
    constexpr int i = 'i' - 'a';
    constexpr int j = 'j' - 'a';
    if (index == small_base + i) return own_base + 5;
    if (index == small_raised + i) return own_raised + 5;
    if (index == small_base + j) return own_base + 13;
    if (index == small_raised + j) return own_raised + 13;
    return index;
}

// Draws `text` at column `col` of row r of g, over blank cells only.
bool put(placed_glyph& g, int r, int col, std::string_view text) noexcept {
    const int end = col + static_cast<int>(text.size());
    if (r < 0 || r >= row_count || col < 0 || end > static_cast<int>(max_glyph_row)) return false;
    int k = 0;
    while (k < g.count && g.rows[k].row < r) ++k;
    if (k == g.count || g.rows[k].row != r) {
        // A row the glyph did not draw: the mark becomes its only string.
        for (int m = g.count; m > k; --m) g.rows[m] = g.rows[m - 1];
        drawn_row& d = g.rows[k];
        d.row = static_cast<std::int8_t>(r);
        d.indent = static_cast<std::int8_t>(col);
        d.size = static_cast<std::uint8_t>(text.size());
        for (std::size_t i = 0; i < max_glyph_row; ++i) d.text[i] = i < text.size() ? text[i] : ' ';
        ++g.count;
        g.drawn = static_cast<std::uint8_t>(g.drawn | 1u << r);
        return true;
    }
    drawn_row& d = g.rows[k];
    const int first = col < d.indent ? col : d.indent;
    const int last = end > d.indent + d.size ? end : d.indent + d.size;
    if (last - first > static_cast<int>(max_glyph_row)) return false;
    char cells[max_glyph_row];
    for (int c = first; c < last; ++c) {
        const int at = c - d.indent;
        cells[c - first] = at >= 0 && at < d.size ? d.text[at] : ' ';
    }
    for (int c = col; c < end; ++c) {
        if (cells[c - first] != ' ') return false;
        cells[c - first] = text[c - col];
    }
    for (int i = 0; i < static_cast<int>(max_glyph_row); ++i) d.text[i] = i < last - first ? cells[i] : ' ';
    d.indent = static_cast<std::int8_t>(first);
    d.size = static_cast<std::uint8_t>(last - first);
    return true;
}


// Cyrillic and Greek letters drawn with the glyph of a letter they look like
// in this hand: the shapes are the same, so a reader takes each for the
// letter of the script around it. The second is a letter with a glyph.
struct same_shape {
    char16_t letter;
    char16_t drawn_as;
};
constexpr same_shape shared_glyphs[] = {
    // Cyrillic small: a, ie, o, er, es, u, ha, dze, i, je; ka as kra, tshe as h with stroke.
    {u'\u0430', u'a'}, {u'\u0435', u'e'}, {u'\u043E', u'o'}, {u'\u0440', u'p'}, {u'\u0441', u'c'},
    {u'\u0443', u'y'}, {u'\u0445', u'x'}, {u'\u0455', u's'}, {u'\u0456', u'i'}, {u'\u0458', u'j'},
    {u'\u043A', u'\u0138'}, {u'\u045B', u'\u0127'},
    // Cyrillic capitals.
    {u'\u0410', u'A'}, {u'\u0412', u'B'}, {u'\u0415', u'E'}, {u'\u041A', u'K'}, {u'\u041C', u'M'},
    {u'\u041D', u'H'}, {u'\u041E', u'O'}, {u'\u0420', u'P'}, {u'\u0421', u'C'}, {u'\u0422', u'T'},
    {u'\u0423', u'Y'}, {u'\u0425', u'X'}, {u'\u0405', u'S'}, {u'\u0406', u'I'}, {u'\u0408', u'J'},
    // Greek small: alpha, omicron, rho, chi, nu; iota as dotless i, kappa as
    // kra, eta as eng; tau, phi and epsilon as Cyrillic te, ef and ukrainian ie.
    {u'\u03B1', u'a'}, {u'\u03BF', u'o'}, {u'\u03C1', u'p'}, {u'\u03C7', u'x'}, {u'\u03BD', u'v'},
    {u'\u03B9', u'\u0131'}, {u'\u03BA', u'\u0138'}, {u'\u03B7', u'\u014B'},
    {u'\u03C4', u'\u0442'}, {u'\u03C6', u'\u0444'}, {u'\u03B5', u'\u0454'},
    // Greek capitals; gamma, pi and phi as Cyrillic ghe, pe and ef.
    {u'\u0391', u'A'}, {u'\u0392', u'B'}, {u'\u0395', u'E'}, {u'\u0396', u'Z'}, {u'\u0397', u'H'},
    {u'\u0399', u'I'}, {u'\u039A', u'K'}, {u'\u039C', u'M'}, {u'\u039D', u'N'}, {u'\u039F', u'O'},
    {u'\u03A1', u'P'}, {u'\u03A4', u'T'}, {u'\u03A5', u'Y'}, {u'\u03A7', u'X'},
    {u'\u0393', u'\u0413'}, {u'\u03A0', u'\u041F'}, {u'\u03A6', u'\u0424'},
};

// The glyph of a letter with one of its own, base variant; code_none otherwise.
constexpr std::int16_t own_glyph(char32_t c) {
    if (c >= U'a' && c <= U'z') return static_cast<std::int16_t>(small_base + (c - U'a'));
    if (c >= U'A' && c <= U'Z') return static_cast<std::int16_t>(capital + (c - U'A'));
    for (std::size_t k = 0; k < own_small.size(); ++k) {
        if (own_small[k] == c) return static_cast<std::int16_t>(own_base + static_cast<int>(k));
    }
    for (std::size_t k = 0; k < script_small.size(); ++k) {
        if (script_small[k] == c) return static_cast<std::int16_t>(script_base + static_cast<int>(k));
    }
    for (std::size_t k = 0; k < script_capitals.size(); ++k) {
        if (script_capitals[k] == c) return static_cast<std::int16_t>(script_capital + static_cast<int>(k));
    }
    return code_none;
}

constexpr std::array<std::int16_t, last_script - first_script + 1> build_script_map() {
    std::array<std::int16_t, last_script - first_script + 1> m{};
    for (char32_t c = first_script; c <= last_script; ++c) m[c - first_script] = own_glyph(c);
    for (const same_shape& s : shared_glyphs) m[s.letter - first_script] = own_glyph(s.drawn_as);
    return m;
}
constexpr std::array<std::int16_t, last_script - first_script + 1> script_map = build_script_map();
// No letter drawn as it is has an entry in the Unicode table, which lists
// letters with marks: script_letter needs no table lookup.

// Every shared letter is drawn and no two lists claim a letter.
constexpr bool script_map_sound() {
    for (const same_shape& s : shared_glyphs) {
        if (own_glyph(s.drawn_as) < 0 || own_glyph(s.letter) >= 0) return false;
        for (const same_shape& t : shared_glyphs) {
            if (&s != &t && s.letter == t.letter) return false;
        }
    }
    return true;
}
static_assert(script_map_sound(), "a shared Cyrillic or Greek letter has no glyph, or two");


}  // namespace

constinit const std::array<glyph, glyph_count> glyph_table = table;
constinit const char_map char_map_base = build_map(false);
constinit const char_map char_map_raised = build_map(true);
constinit const std::array<placed_glyph, full_glyph_count> full_table = place_all(full);
constinit const std::array<std::int16_t, last_script - first_script + 1> script_codes = script_map;

std::int16_t full_code(char32_t c, bool raised) noexcept {
    if (c < map_size) {
        // The program's map, then what only the full repertoire draws.
        const std::int16_t code = (raised ? char_map_raised : char_map_base)[c];
        if (code != code_none && code != code_digit) return code;
        if (c >= U'0' && c <= U'9') return static_cast<std::int16_t>(digit + static_cast<int>(c - U'0'));
        const auto k = ascii_symbols.find(static_cast<char>(c));
        return k == std::string_view::npos || c == 0 ? code_none : static_cast<std::int16_t>(symbol + static_cast<int>(k));
    }
    if (c >= first_script && c <= last_script) {
        const std::int16_t code = script_codes[c - first_script];
        return raised && code >= 0 ? raised_variant(code) : code;
    }
    if (c == U'\u00D7') return symbol + 19;
    if (c == U'\u00F7') return symbol + 20;
    if (c == U'\u0110') return own_capital + 3;  // D with stroke is drawn as eth
    if (const auto k = own_small.find(c); k != std::u32string_view::npos) {
        return static_cast<std::int16_t>((raised ? own_raised : own_base) + static_cast<int>(k));
    }
    if (const auto k = own_capitals.find(c); k != std::u32string_view::npos) {
        return static_cast<std::int16_t>(own_capital + static_cast<int>(k));
    }
    return code_none;
}

bool add_marks(int index, const mark_kind* marks, int count, placed_glyph& out) noexcept {
    if (index < 0 || index >= full_glyph_count || count < 0 || count > max_marks) return false;
    bool any_above = false;
    for (int m = 0; m < count; ++m) {
        if (static_cast<std::size_t>(marks[m]) >= mark_forms.size()) return false;
        any_above = any_above || mark_forms[static_cast<std::size_t>(marks[m])].place == mark_place::above;
    }
    if (any_above) index = dotless(index);
    out = full_table[index];
    const stored_anchor& a = anchors[index];
    int above = 0;       // marks drawn above so far
    int above_end = 0;   // column just past the last of them
    int below = 0;
    for (int m = 0; m < count; ++m) {
        const mark_form& f = mark_forms[static_cast<std::size_t>(marks[m])];
        const std::string_view text = f.text(a.capital);
        int r = -1;
        int col = 0;
        switch (f.place) {
            case mark_place::above:
                if (marks[m] == mark_kind::caron && a.caron_col != 0) {
                    if (!put(out, 1, a.caron_col, "'")) return false;
                    continue;
                }
                if (above == 0) {
                    r = a.above_row, col = a.above_col;
                } else if (a.stacks) {
                    r = a.above_row - 1, col = a.above_col + 1;
                } else {
                    r = a.above_row, col = above_end;
                }
                ++above;
                above_end = col + static_cast<int>(text.size());
                break;
            case mark_place::below:
            case mark_place::hook:
                r = a.below_row;
                col = f.place == mark_place::hook ? a.hook_col : a.below_col;
                if (below++ > 0) col += 1;
                break;
            case mark_place::horn:
                r = a.horn_row, col = a.horn_col;
                break;
        }
        if (!put(out, r, col, text)) return false;
    }
    return true;
}

}  // namespace longhand
