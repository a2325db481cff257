// Mark drawing: the diacritics' characters, and a letter of the full
// repertoire with its marks drawn on it at its anchors.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/font.hpp"
#include "core/mark_anchors.hpp"

namespace longhand {
namespace {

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

// Lays `text` over row r of g from column `col`, on blank cells only.
bool overlay(placed_glyph& g, int r, int col, std::string_view text) noexcept {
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

}  // namespace

bool add_marks(int index, const mark_kind* marks, int count, placed_glyph& out) noexcept {
    if (index < 0 || index >= full_glyph_count || count < 0 || count > max_marks) return false;
    bool any_above = false;
    for (int m = 0; m < count; ++m) {
        if (static_cast<std::size_t>(marks[m]) >= mark_forms.size()) return false;
        any_above = any_above || mark_forms[static_cast<std::size_t>(marks[m])].place == mark_place::above;
    }
    if (any_above) index = dotless(index);
    out = full_table[index];
    const stored_anchor& a = mark_anchors[index];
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
                    if (!overlay(out, 1, a.caron_col, "'")) return false;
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
        if (!overlay(out, r, col, text)) return false;
    }
    return true;
}

}  // namespace longhand
