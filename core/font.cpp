#include "core/font.hpp"

namespace longhand {
namespace {

// Glyph rows are written as pictures: the leading spaces of a row (up to 5)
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

    // a, base
    t[small_base + 0] = G(3, 3,
        "",
        "",
        " __.",
        "(_/|",
        "",
        "");
    // a, raised
    t[small_raised + 0] = G(2, 3,
        "",
        "",
        " __.",
        "(_/|",
        "",
        "");
    // b, base
    t[small_base + 1] = G(3, 2,
        "",
        "  /",
        " /_",
        "/_)",
        "",
        "");
    // b, raised
    t[small_raised + 1] = G(2, 2,
        "",
        "  /",
        " /_",
        "/_)",
        "",
        "");
    // c, base
    t[small_base + 2] = G(3, 3,
        "",
        "",
        " __",
        "(_",
        "",
        "");
    // c, raised
    t[small_raised + 2] = G(2, 3,
        "",
        "",
        "___",
        "(_",
        "",
        "");
    // d, base
    t[small_base + 3] = G(3, 3,
        "",
        "    /",
        " __/",
        "(_/",
        "",
        "");
    // d, raised
    t[small_raised + 3] = G(2, 3,
        "",
        "    /",
        "___/",
        "(_/",
        "",
        "");
    // e, base
    t[small_base + 4] = G(3, 3,
        "",
        "",
        " _",
        "(/",
        "",
        "");
    // e, raised
    t[small_raised + 4] = G(2, 3,
        "",
        "",
        "__",
        "(/",
        "",
        "");
    // f, base
    t[small_base + 5] = G(3, 3,
        "",
        "    /)",
        "   /_",
        "  /",
        " /",
        "'");
    // f, raised
    t[small_raised + 5] = G(2, 3,
        "",
        "    /)",
        "  _/_",
        "  /",
        " /",
        "'");
    // g, base
    t[small_base + 6] = G(3, 3,
        "",
        "",
        " __,",
        "(_/|",
        "  /",
        "_/");
    // g, raised
    t[small_raised + 6] = G(2, 3,
        "",
        "",
        "___,",
        "(_/|",
        "  /",
        "_/");
    // h, base
    t[small_base + 7] = G(3, 3,
        "",
        "  /",
        " /_",
        "/ /",
        "",
        "");
    // h, raised
    t[small_raised + 7] = G(2, 3,
        "",
        "  /",
        " /_",
        "/ /",
        "",
        "");
    // i, base
    t[small_base + 8] = G(3, 3,
        "",
        "",
        ".",
        "|",
        "",
        "");
    // i, raised
    t[small_raised + 8] = G(2, 3,
        "",
        "",
        "_ .",
        "  |",
        "",
        "");
    // j, base
    t[small_base + 9] = G(3, 3,
        "",
        "",
        " .",
        " |",
        " |",
        "_/");
    // j, raised
    t[small_raised + 9] = G(2, 3,
        "",
        "",
        "_ .",
        "  |",
        "  |",
        " _/");
    // k, base
    t[small_base + 10] = G(3, 3,
        "",
        "  /",
        " /_",
        "/ <",
        "",
        "");
    // k, raised
    t[small_raised + 10] = G(2, 3,
        "",
        "  /",
        "_/_",
        "/ <",
        "",
        "");
    // l, base
    t[small_base + 11] = G(3, 3,
        "   _",
        "  //",
        " //",
        "(/",
        "",
        "");
    // l, raised
    t[small_raised + 11] = G(2, 3,
        "   _",
        "  //",
        "_//",
        "(/",
        "",
        "");
    // m, base
    t[small_base + 12] = G(3, 3,
        "",
        "",
        " _ _",
        "/ / /",
        "",
        "");
    // m, raised
    t[small_raised + 12] = G(2, 3,
        "",
        "",
        "_ _ _",
        " / / /",
        "",
        "");
    // n, base
    t[small_base + 13] = G(3, 3,
        "",
        "",
        " _",
        "/ /",
        "",
        "");
    // n, raised
    t[small_raised + 13] = G(2, 3,
        "",
        "",
        "_ _",
        " / /",
        "",
        "");
    // o, base
    t[small_base + 14] = G(3, 2,
        "",
        "",
        " _",
        "(_)",
        "",
        "");
    // o, raised
    t[small_raised + 14] = G(2, 2,
        "",
        "",
        "___",
        "(_)",
        "",
        "");
    // p, base
    t[small_base + 15] = G(3, 3,
        "",
        "",
        "  _",
        " /_)",
        "/",
        "'");
    // p, raised
    t[small_raised + 15] = G(2, 3,
        "",
        "",
        "__ _",
        " /_)",
        "/",
        "'");
    // q, base
    t[small_base + 16] = G(3, 3,
        "",
        "",
        " __,",
        "(_/|",
        "  |",
        "  |)");
    // q, raised
    t[small_raised + 16] = G(2, 3,
        "",
        "",
        "___,",
        "(_/|",
        "  |",
        "  |)");
    // r, base
    t[small_base + 17] = G(3, 3,
        "",
        "",
        " _",
        "/ '",
        "",
        "");
    // r, raised
    t[small_raised + 17] = G(2, 3,
        "",
        "",
        "__",
        " / '",
        "",
        "");
    // s, base
    t[small_base + 18] = G(3, 3,
        "",
        "",
        " ,",
        "/_)",
        "",
        "");
    // s, raised
    t[small_raised + 18] = G(2, 3,
        "",
        "",
        "_,",
        "/_)",
        "",
        "");
    // t, base
    t[small_base + 19] = G(3, 3,
        "",
        " _/_",
        " /",
        "/_",
        "",
        "");
    // t, raised
    t[small_raised + 19] = G(2, 3,
        "",
        " _/_",
        "_/",
        "/_",
        "",
        "");
    // u, base
    t[small_base + 20] = G(3, 3,
        "",
        "",
        " ",
        "(_/",
        "",
        "");
    // u, raised
    t[small_raised + 20] = G(2, 3,
        "",
        "",
        "_",
        " (_/",
        "",
        "");
    // v, base
    t[small_base + 21] = G(3, 2,
        "",
        "",
        "  ",
        "\\/",
        "",
        "");
    // v, raised
    t[small_raised + 21] = G(2, 3,
        "",
        "",
        "_",
        " \\/",
        "",
        "");
    // w, base
    t[small_base + 22] = G(3, 3,
        "",
        "",
        " ",
        "(_(_/",
        "",
        "");
    // w, raised
    t[small_raised + 22] = G(2, 3,
        "",
        "",
        "_",
        " (_(_/",
        "",
        "");
    // x, base
    t[small_base + 23] = G(3, 3,
        "",
        "",
        "  ",
        ")(",
        "",
        "");
    // x, raised
    t[small_raised + 23] = G(2, 3,
        "",
        "",
        "_",
        " )(",
        "",
        "");
    // y, base
    t[small_base + 24] = G(3, 3,
        "",
        "",
        " ",
        " (_/",
        "  /",
        "_/");
    // y, raised
    t[small_raised + 24] = G(2, 3,
        "",
        "",
        "_",
        " (_/",
        "  /",
        "_/");
    // z, base
    t[small_base + 25] = G(3, 3,
        "",
        "",
        " __",
        " /_",
        "(/",
        "");
    // z, raised
    t[small_raised + 25] = G(2, 3,
        "",
        "",
        "___",
        " /_",
        "(/",
        "");
    // A
    t[capital + 0] = G(3, 3,
        "   __",
        "  /  )",
        " /--/",
        "/  (",
        "",
        "");
    // B
    t[capital + 1] = G(3, 3,
        "   __",
        "  /  )",
        " /--<",
        "/___/",
        "",
        "");
    // C
    t[capital + 2] = G(-1, -1,
        "   __",
        "  /  )",
        " /",
        "(__/",
        "",
        "");
    // D
    t[capital + 3] = G(3, 3,
        "   __",
        "  /  )",
        " /  /",
        "/__/",
        "",
        "");
    // E
    t[capital + 4] = G(-1, -1,
        "   __",
        "  /  `",
        " /--",
        "(___,",
        "",
        "");
    // F
    t[capital + 5] = G(-1, -1,
        " ______",
        "(  /",
        "  /--",
        " /",
        "",
        "");
    // G
    t[capital + 6] = G(-1, 3,
        "   __",
        "  /  )",
        " / __",
        "(__/",
        "",
        "");
    // H
    t[capital + 7] = G(-1, 3,
        " _    _",
        "( /   /",
        " /---/",
        "/   /",
        "",
        "");
    // I
    t[capital + 8] = G(-1, 3,
        "   ____",
        "    /",
        "   /",
        "__/__",
        "",
        "");
    // J
    t[capital + 9] = G(-1, 2,
        "    _",
        "   //",
        "  //",
        " //",
        "(/",
        "");
    // K
    t[capital + 10] = G(-1, -1,
        " _    _",
        "( /  /",
        " /-<",
        "/   \\",
        "",
        "");
    // L
    t[capital + 11] = G(-1, -1,
        "   _",
        "  //",
        " //",
        "(/___,",
        "",
        "");
    // M
    t[capital + 12] = G(-1, 3,
        "   _ _",
        "  / ) )",
        " / / /",
        "/ / (",
        "",
        "");
    // N
    t[capital + 13] = G(-1, 3,
        "   _",
        "  / )  /",
        " / / /",
        "/ (_/",
        "",
        "");
    // O
    t[capital + 14] = G(-1, -1,
        "   __",
        "  /  )",
        " /  /",
        "(__/",
        "",
        "");
    // P
    t[capital + 15] = G(-1, -1,
        "   __",
        "  /  )",
        " /--'",
        "/",
        "",
        "");
    // Q
    t[capital + 16] = G(-1, -1,
        "   __",
        "  /  )",
        " /  /",
        "(_\\/",
        "   `",
        "");
    // R
    t[capital + 17] = G(-1, 3,
        "   __",
        "  /  )",
        " /--'",
        "/  \\",
        "",
        "");
    // S
    t[capital + 18] = G(-1, 3,
        "   __",
        "  (  `",
        "   \\",
        "(__/",
        "",
        "");
    // T
    t[capital + 19] = G(-1, -1,
        " ______",
        "(  /",
        "  /",
        " /",
        "",
        "");
    // U
    t[capital + 20] = G(-1, 0,
        " _    _",
        "(  /  /",
        " /  /",
        "(__/",
        "",
        "");
    // V
    t[capital + 21] = G(-1, 0,
        " _    _",
        "(  )  /",
        " \\  /",
        "  \\/",
        "",
        "");
    // W
    t[capital + 22] = G(-1, 0,
        " _    _",
        "(  )  /",
        " \\/\\ /",
        "  \\/\\/",
        "",
        "");
    // X
    t[capital + 23] = G(-1, 3,
        " _   ,",
        "( \\ /",
        "  X",
        " / \\",
        "",
        "");
    // Y
    t[capital + 24] = G(-1, 3,
        " _    _",
        "(  )  /",
        " \\_/ /",
        "    /",
        "   /",
        "(_/");
    // Z
    t[capital + 25] = G(-1, -1,
        " ____",
        "(   /",
        "   /",
        " _/__,",
        "",
        "");
    // !
    t[mark + 0] = G(-1, -1,
        "  /",
        " /",
        "'",
        "o",
        "",
        "");
    // double quote
    t[mark + 1] = G(-1, -1,
        "o o",
        "' '",
        "",
        "  ",
        "",
        "");
    // #
    t[mark + 2] = G(-1, -1,
        "  / /",
        " -/-/-",
        "-/-/-",
        "/ /",
        "",
        "");
    // $
    t[mark + 3] = G(-1, -1,
        "   _/_",
        "  (/  `",
        "   X",
        "(_/_/",
        "",
        "");
    // '
    t[mark + 4] = G(-1, -1,
        "o",
        "'",
        "",
        " ",
        "",
        "");
    // ,
    t[mark + 5] = G(-1, -1,
        "",
        "",
        "",
        "o",
        "'",
        "");
    // -
    t[mark + 6] = G(-1, -1,
        "",
        "",
        "--",
        "  ",
        "",
        "");
    // full stop
    t[mark + 7] = G(-1, -1,
        "",
        "",
        "",
        "o",
        "",
        "");
    // :
    t[mark + 8] = G(-1, -1,
        "",
        "o",
        "",
        "o",
        "",
        "");
    // ;
    t[mark + 9] = G(-1, -1,
        "",
        "o",
        "",
        "o",
        "'",
        "");
    // ?
    t[mark + 10] = G(-1, -1,
        " __",
        "'  )",
        "  /",
        " o",
        "",
        "");
    // backquote
    t[mark + 11] = G(-1, -1,
        "o",
        "`",
        "",
        " ",
        "",
        "");
    return t;
}

constexpr std::array<glyph, glyph_count> table = build_table();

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

constexpr bool well_formed(const glyph& g, const join_rule& rule) {
    unsigned drawn = 0;
    for (int r = 0; r < row_count; ++r) {
        const std::string_view row = g.rows[r];
        if (row.empty()) {
            if (g.indent[r] != 0) return false;
            continue;
        }
        drawn |= 1u << r;
        if (row.size() > 7 || g.indent[r] < 0 || g.indent[r] > 5) return false;
        if (g.indent[r] + row.size() > max_glyph_row) return false;
        for (const char c : row) {
            if (!stroke_char(c)) return false;
        }
    }
    return drawn == rule.rows && g.entry_row == rule.entry && g.exit_row == rule.exit;
}

constexpr bool same_strokes(const glyph& x, const glyph& y) { return x.rows == y.rows && x.indent == y.indent; }

// Index of the first glyph that breaks a rule, or -1.
constexpr int first_bad_glyph(const std::array<glyph, glyph_count>& t) {
    for (int i = 0; i < glyph_count; ++i) {
        if (!well_formed(t[i], rule_for(i))) return i;
    }
    // Only a, b and h draw the same strokes whichever way they are entered.
    for (int c = 0; c < 26; ++c) {
        const bool shared = c == 'a' - 'a' || c == 'b' - 'a' || c == 'h' - 'a';
        if (same_strokes(t[small_base + c], t[small_raised + c]) != shared) return small_raised + c;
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

constexpr std::array<placed_glyph, glyph_count> place_all(const std::array<glyph, glyph_count>& t) {
    std::array<placed_glyph, glyph_count> out{};
    for (int k = 0; k < glyph_count; ++k) {
        const glyph& g = t[k];
        placed_glyph& p = out[k];
        p.entry_row = g.entry_row;
        p.exit_row = g.exit_row;
        for (int r = 0; r < row_count; ++r) {
            const std::string_view text = g.rows[r];
            if (text.empty()) continue;
            drawn_row& d = p.rows[p.count++];
            d = {r, g.indent[r], text.size(), {}};
            // The font's checks above keep every string within max_glyph_row.
            for (std::size_t i = 0; i < max_glyph_row; ++i) d.text[i] = i < text.size() ? text[i] : ' ';
            p.drawn |= 1u << r;
            if (r == g.exit_row) p.opens |= 1u << r;
        }
    }
    return out;
}

}  // namespace

constinit const std::array<glyph, glyph_count> glyph_table = table;
constinit const std::array<placed_glyph, glyph_count> placed_table = place_all(table);
constinit const char_map char_map_base = build_map(false);
constinit const char_map char_map_raised = build_map(true);
constinit const std::array<placed_glyph, full_glyph_count> full_table = place_all(table);

std::int16_t full_code(char32_t c, bool raised) noexcept {
    if (c >= map_size) return code_none;
    return (raised ? char_map_raised : char_map_base)[c];
}

bool add_marks(int index, const mark_kind* marks, int count, placed_glyph& out) noexcept {
    (void)marks;
    out = full_table[index];
    return count == 0;
}

}  // namespace longhand
