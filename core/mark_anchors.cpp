// Mark anchors, from the glyph pictures: above, below, the ogonek's hook and
// the horn, and how a second mark stacks.
#include "core/mark_anchors.hpp"

#include <string_view>

#include "core/font_pictures.hpp"

namespace longhand {
namespace {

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
    -4, -3, 1, 3, 2, 2, 2, 3, 2, 2, 2, 3, -3, 2, 3, 3, 3, -2, 3, 2, 3, 3, 2, -4, 2, 3, 3, 2, -4, -4, 2, -3, -3, -3, -1, 2, -3, 3, 2, 1, 2, 3, 3,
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
        if (index >= capital && index < punctuation) {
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

constexpr std::array<stored_anchor, full_glyph_count> store_all(const std::array<mark_anchor, full_glyph_count>& in) {
    std::array<stored_anchor, full_glyph_count> out{};
    for (int k = 0; k < full_glyph_count; ++k) {
        const mark_anchor& a = in[k];
        out[k] = {a.above_row, static_cast<std::uint8_t>(a.above_col), a.below_row, a.below_col, a.hook_col, a.horn_row, a.horn_col,
                  a.stacks, a.capital, a.caron_col};
    }
    return out;
}

constexpr std::array<mark_anchor, full_glyph_count> computed_anchors = anchor_all(full_pictures);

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


}  // namespace

constinit const std::array<stored_anchor, full_glyph_count> mark_anchors = store_all(computed_anchors);

}  // namespace longhand
