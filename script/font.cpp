#include "script/font.hpp"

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
    const std::array<std::string_view, ROW_COUNT> pictures{r0, r1, r2, r3, r4, r5};
    for (int i = 0; i < ROW_COUNT; ++i) {
        const auto p = place(pictures[i]);
        g.rows[i] = p.text;
        g.indent[i] = p.indent;
    }
    g.entry_row = static_cast<std::int16_t>(entry);
    g.exit_row = static_cast<std::int16_t>(exit);
    return g;
}

// Draws nothing; stands in for a glyph not designed yet.
constexpr glyph BLANK = G(-1, -1, "", "", "", "", "", "");

constexpr std::array<glyph, GLYPH_COUNT> build_table() {
    std::array<glyph, GLYPH_COUNT> t{};
    for (auto& g : t) g = BLANK;

    // a, base
    t[SMALL_BASE + 0] = G(3, 3,
        "",
        "",
        " __.",
        "(_/|",
        "",
        "");
    // b, base
    t[SMALL_BASE + 1] = G(3, 2,
        "",
        "  /",
        " /_",
        "/_)",
        "",
        "");
    // o, base
    t[SMALL_BASE + 14] = G(3, 2,
        "",
        "",
        " _",
        "(_)",
        "",
        "");
    // a, raised: the same strokes as the base a
    t[SMALL_RAISED + 0] = G(2, 3,
        "",
        "",
        " __.",
        "(_/|",
        "",
        "");
    // b, raised: the same strokes as the base b
    t[SMALL_RAISED + 1] = G(2, 2,
        "",
        "  /",
        " /_",
        "/_)",
        "",
        "");
    // o, raised
    t[SMALL_RAISED + 14] = G(2, 2,
        "",
        "",
        "___",
        "(_)",
        "",
        "");
    // A
    t[CAPITAL + 0] = G(3, 3,
        "   __",
        "  /  )",
        " /--/",
        "/  (",
        "",
        "");
    // C
    t[CAPITAL + 2] = G(-1, -1,
        "   __",
        "  /  )",
        " /",
        "(__/",
        "",
        "");
    // double quote
    t[MARK + 1] = G(-1, -1,
        "o o",
        "' '",
        "",
        "  ",
        "",
        "");
    // full stop
    t[MARK + 7] = G(-1, -1,
        "",
        "",
        "",
        "o",
        "",
        "");
    return t;
}

constexpr char_map build_map(bool raised) {
    char_map m{};
    for (auto& code : m) code = CODE_NONE;
    m[' '] = CODE_SPACE;
    m['_'] = CODE_UNDERLINE;
    for (int c = '0'; c <= '9'; ++c) m[c] = CODE_DIGIT;
    for (int c = 0; c < 26; ++c) {
        m['A' + c] = static_cast<std::int16_t>(CAPITAL + c);
        m['a' + c] = static_cast<std::int16_t>((raised ? SMALL_RAISED : SMALL_BASE) + c);
    }
    constexpr std::string_view marks = "!\"#$',-.:;?`";
    for (std::size_t k = 0; k < marks.size(); ++k) {
        m[static_cast<unsigned char>(marks[k])] = static_cast<std::int16_t>(MARK + k);
    }
    return m;
}

}  // namespace

constinit const std::array<glyph, GLYPH_COUNT> glyph_table = build_table();
constinit const char_map char_map_base = build_map(false);
constinit const char_map char_map_raised = build_map(true);

}  // namespace longhand
