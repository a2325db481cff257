// The script font: glyph records, the glyph table and the two character maps.
// Private to the library: the layout of these tables may change in any release.
//
// Every rendered line is row_count text rows. Row 3 is the baseline, row 2 the
// top of the small letters, rows 0-1 hold capitals and ascenders, rows 4-5
// descenders. All data here is constant and shared; nothing writes it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <longhand/render.hpp>

namespace longhand {

inline constexpr int glyph_count = 90;
inline constexpr int map_size = 128;

// Index layout of glyph_table.
inline constexpr int small_base = 0;     // a-z, entered on row 3
inline constexpr int small_raised = 26;  // a-z, entered on row 2
inline constexpr int capital = 52;       // A-Z
inline constexpr int punctuation = 78;   // ! " # $ ' , - . : ; ? `

// Negative map codes: characters that have no glyph.
inline constexpr std::int16_t code_none = -1;       // skipped, nothing changes (digits too)
inline constexpr std::int16_t code_space = -2;      // word gap
inline constexpr std::int16_t code_underline = -3;  // lengthens the open stroke

struct glyph {
    // What the glyph draws in rows 0-5; an empty view draws nothing in that row.
    // A row of spaces is real: it takes up columns.
    std::array<std::string_view, row_count> rows;
    // Column of each row's string, counted from the glyph's origin.
    std::array<std::int8_t, row_count> indent;
    // Row on which a join arrives at the left side, -1 for none.
    std::int16_t entry_row;
    // Row on which the outgoing stroke leaves the right side, -1 for none.
    std::int16_t exit_row;
};

using char_map = std::array<std::int16_t, map_size>;

// No glyph row reaches past this column of its glyph (indent plus length), so
// no row string is longer either. The renderer copies every row string with one
// move of this many bytes.
inline constexpr std::size_t max_glyph_row = 8;

// A glyph as the renderer places it: only the rows it draws, in order, each
// string padded with spaces to max_glyph_row bytes. The fields are as narrow
// as their ranges allow: the full repertoire's table and its marked letters
// are copied and stored in this form.
struct drawn_row {
    std::int8_t row;
    std::int8_t indent;
    std::uint8_t size;
    char text[max_glyph_row];
};
struct placed_glyph {
    std::int8_t count;      // rows drawn, the first `count` entries of `rows`
    std::int8_t entry_row;
    std::int8_t exit_row;
    std::uint8_t drawn;     // bit r: the glyph draws in row r
    std::uint8_t opens;     // the drawn rows whose stroke it leaves open
    std::array<drawn_row, row_count> rows;
};

extern const std::array<glyph, glyph_count> glyph_table;
// Used at the start of a line, after a space and after any exit not on row 2.
extern const char_map char_map_base;
// Used right after a glyph that leaves on row 2; differs only for a-z.
extern const char_map char_map_raised;

// The full repertoire's glyphs: placed_table's glyphs first, at the same
// indices, then the glyphs only this repertoire has.
inline constexpr int digit = glyph_count;     // 0-9
inline constexpr int symbol = digit + 10;     // % & ( ) * + / < = > @ [ \ ] ^ { | } ~ and U+00D7, U+00F7
inline constexpr int own_base = symbol + 21;  // the letters below, entered on row 3
inline constexpr int own_raised = own_base + 14;  // the same, entered on row 2
inline constexpr int own_capital = own_raised + 14;
// The small letters that are not a-z with marks, in index order: sharp s, ae,
// oe, thorn, eth, dotless i, o with stroke, l with stroke, d with stroke,
// h with stroke, kra, eng, t with stroke, dotless j.
inline constexpr std::u32string_view own_small = U"\u00DF\u00E6\u0153\u00FE\u00F0\u0131\u00F8\u0142\u0111\u0127\u0138\u014B\u0167\u0237";
// Their capitals, where they have one: AE, OE, thorn, eth (which D with
// stroke shares), O with stroke, L with stroke, H with stroke, eng, T with stroke.
inline constexpr std::u32string_view own_capitals = U"\u00C6\u0152\u00DE\u00D0\u00D8\u0141\u0126\u014A\u0166";
// Cyrillic and Greek letters with glyphs of their own, small ones in two
// variants as a-z, in the order of these lists. Letters that look like
// another letter in this hand share its glyph (see full_code), and letters
// with marks are drawn as a base letter with them.
inline constexpr int script_base = own_capital + 9;
inline constexpr std::u16string_view script_small = u"\u0431\u0432\u0433\u0434\u0436\u0437\u0438\u043B\u043C\u043D\u043F\u0442\u0444\u0446\u0447\u0448\u0449\u044A\u044B\u044C\u044D\u044E\u044F\u0452\u0454\u0459\u045A\u045F\u0491\u03B2\u03B3\u03B4\u03B6\u03B8\u03BB\u03BC\u03BE\u03C0\u03C3\u03C2\u03C5\u03C8\u03C9";
inline constexpr int script_small_count = static_cast<int>(script_small.size());
inline constexpr int script_raised = script_base + script_small_count;
inline constexpr int script_capital = script_raised + script_small_count;
inline constexpr std::u16string_view script_capitals = u"\u0411\u0413\u0414\u0416\u0417\u0418\u041B\u041F\u0424\u0426\u0427\u0428\u0429\u042A\u042B\u042C\u042D\u042E\u042F\u0402\u0404\u0409\u040A\u040B\u040F\u0490\u0394\u0398\u039B\u039E\u03A3\u03A8\u03A9";
inline constexpr int script_capital_count = static_cast<int>(script_capitals.size());
inline constexpr int full_glyph_count = script_capital + script_capital_count;

// The Cyrillic and Greek code points with glyphs, shared or their own, lie in
// U+0386..U+0491. For each code point of U+0380..U+04BF, the ones that lead
// bytes 0xCE..0xD2 encode, the base variant of its glyph, or code_none.
inline constexpr char32_t first_script = 0x0380;
inline constexpr char32_t last_script = 0x04BF;
extern const std::array<std::int16_t, last_script - first_script + 1> script_codes;

// The raised variant of a small letter's base glyph; other glyphs, and
// negative codes, have one form. Without branches: in a text of two scripts
// which range comes next is hard to foretell.
constexpr std::int16_t raised_variant(std::int16_t code) noexcept {
    const auto in = [code](int first, int count) { return static_cast<unsigned>(code - first) < static_cast<unsigned>(count); };
    return static_cast<std::int16_t>(code + (in(small_base, small_raised - small_base) ? small_raised - small_base : 0) +
                                     (in(own_base, own_raised - own_base) ? own_raised - own_base : 0) +
                                     (in(script_base, script_small_count) ? script_small_count : 0));
}

// The glyph of the Cyrillic or Greek letter encoded at s[0], s[1] (n bytes in
// view) when it is drawn as it is, with no combining mark after it; else
// code_none. Every such letter has no entry in the Unicode table.
inline std::int16_t script_letter(const unsigned char* s, std::size_t n, bool raised) noexcept {
    static_assert(first_script == 0x0380 && last_script == 0x04BF, "script_codes covers lead bytes 0xCE..0xD2");
    const unsigned lead = s[0] - 0xCEu;
    if (lead > 0xD2u - 0xCEu || n < 2 || (s[1] & 0xC0) != 0x80) return code_none;
    if (n > 2 && (s[2] & 0xFE) == 0xCC) return code_none;
    const std::int16_t code = script_codes[lead << 6 | (s[1] & 0x3Fu)];
    return raised ? raised_variant(code) : code;
}
extern const std::array<placed_glyph, full_glyph_count> full_table;
// glyph_table, index for index, in the renderer's form: the first
// glyph_count glyphs of full_table, which are stored once.
inline constexpr const placed_glyph* placed_table = full_table.data();

// The code of a character that is drawn by a glyph of its own in the full
// repertoire: an index into full_table, or code_space, code_underline or
// code_none. Small letters have two variants, as in the program's maps:
// `raised` after a glyph that leaves on row 2.
std::int16_t full_code(char32_t c, bool raised) noexcept;

// The diacritics that can be drawn on a letter.
enum class mark_kind : std::uint8_t {
    acute, grave, circumflex, diaeresis, tilde, ring, caron, macron, breve,
    dot_above, double_acute, hook_above, horn, dot_below, cedilla, ogonek, comma_below,
};
// The most marks one letter carries (Vietnamese letters have two).
inline constexpr int max_marks = 2;

// full_table[index] with `marks` drawn on it, into `out`. False when a mark
// cannot be drawn on that glyph; `out` is then unspecified.
bool add_marks(int index, const mark_kind* marks, int count, placed_glyph& out) noexcept;

}  // namespace longhand
