// The font's static checks: a glyph that breaks a join rule fails the build.
// This file holds no code; it only checks.
#include "core/font_pictures.hpp"
#include "core/font_rules.hpp"

namespace longhand {
namespace {

// Index of the first glyph that breaks a rule, or -1.
constexpr int first_bad_glyph(const std::array<glyph, glyph_count>& t) {
    // Visiting every index, and not just the ones the font source lists, also catches a gap: an
    // entry that was never filled draws no rows, so its mask is 0, while every rule asks for at
    // least one row.
    for (int i = 0; i < glyph_count; ++i) {
        if (!well_formed(t[i], rule_for(i))) return i;
    }
    // The variant rule needs two glyphs at once, so well_formed leaves it out and the pairs are
    // compared here. A failure reports the raised index: for d, c is 3 and the result is 29.
    for (int c = 0; c < 26; ++c) {
        if (!variant_kept(t[small_base + c], t[small_raised + c], small_raised + c)) return small_raised + c;
    }
    return -1;
}
static_assert(first_bad_glyph(glyph_pictures) == -1, "a glyph breaks the font's rules");

// The first glyphs ever drawn are fixed; later designs must not move them.
constexpr bool is(const glyph& g, int entry, int exit, std::array<std::string_view, row_count> rows,
                  std::array<std::int8_t, row_count> indent) {
    // The views compare by content, and the indents must match too, so moving a glyph by one
    // column counts as a change.
    return g.entry_row == entry && g.exit_row == exit && g.rows == rows && g.indent == indent;
}
// Both variants of a draw the same strokes and differ only in the entry row, 3 here and 2 below.
static_assert(is(glyph_pictures[small_base + 0], 3, 3, {"", "", "__.", "(_/|", "", ""}, {0, 0, 1, 0, 0, 0}));
static_assert(is(glyph_pictures[small_raised + 0], 2, 3, {"", "", "__.", "(_/|", "", ""}, {0, 0, 1, 0, 0, 0}));
static_assert(is(glyph_pictures[small_base + 14], 3, 2, {"", "", "_", "(_)", "", ""}, {0, 0, 1, 0, 0, 0}));
// Entered on row 2, o draws its top from column 0, where the base variant starts at column 1.
static_assert(is(glyph_pictures[small_raised + 14], 2, 2, {"", "", "___", "(_)", "", ""}, {0, 0, 0, 0, 0, 0}));
static_assert(is(glyph_pictures[small_base + 1], 3, 2, {"", "/", "/_", "/_)", "", ""}, {0, 2, 1, 0, 0, 0}));
static_assert(is(glyph_pictures[small_raised + 1], 2, 2, {"", "/", "/_", "/_)", "", ""}, {0, 2, 1, 0, 0, 0}));
static_assert(is(glyph_pictures[capital + 0], 3, 3, {"__", "/  )", "/--/", "/  (", "", ""}, {3, 2, 1, 0, 0, 0}));
static_assert(is(glyph_pictures[capital + 2], -1, -1, {"__", "/  )", "/", "(__/", "", ""}, {3, 2, 1, 0, 0, 0}));
static_assert(is(glyph_pictures[punctuation + 7], -1, -1, {"", "", "", "o", "", ""}, {0, 0, 0, 0, 0, 0}));
// Row 3 is one real space at column 1, which place_picture makes from a picture of two spaces. It
// sets bit 3 of the rule's mask 0b1011; row 2 stays empty.
static_assert(is(glyph_pictures[punctuation + 1], -1, -1, {"o o", "' '", "", " ", "", ""}, {0, 0, 0, 1, 0, 0}));

// Every glyph of the font source against each rule, by name: a glyph that
// breaks one fails the build with its name, its place and the rule.
constexpr bool glyph_keeps(int index, glyph_rule which) {
    // This case must be settled here, because keeps() sees a single glyph and returns true for the
    // variant rule.
    if (which == glyph_rule::variant) {
        if (index >= small_raised && index < capital) {
            return variant_kept(glyph_pictures[index - small_raised + small_base], glyph_pictures[index], index);
        }
        // These indices lie past glyph_count, so both glyphs come from full_pictures. Raised index
        // 141 is compared with base index 127.
        if (index >= own_raised && index < own_capital) {
            return variant_kept(full_pictures[index - own_raised + own_base], full_pictures[index], index);
        }
        if (index >= script_raised && index < script_capital) {
            return variant_kept(full_pictures[index - script_raised + script_base], full_pictures[index], index);
        }
        // Base variants, capitals, digits and signs pass; a bad pair is reported once, at its
        // raised glyph.
        return true;
    }
    return index < glyph_count ? keeps(glyph_pictures[index], rule_for(index), stroke_char, which)
                               : keeps(full_pictures[index], full_rule_for(index), full_stroke_char, which);
}
// `name` must be a string literal, since it is joined to the message, and #at prints the index as
// the font source spells it. On width, a row of 3 characters at indent 5 just fits in 8 columns;
// one of 4 fails.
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
// Both kinds of entry get the same checks, as glyph_keeps picks the table and rule from the index.
// The trailing arguments, rows included, are dropped because the pictures are already built.
#define LONGHAND_PROGRAM_GLYPH(at, name, ...) LONGHAND_CHECK_GLYPH(at, name)
#define LONGHAND_FULL_GLYPH(at, name, ...) LONGHAND_CHECK_GLYPH(at, name)
#include "core/font_table.inc"
#undef LONGHAND_PROGRAM_GLYPH
#undef LONGHAND_FULL_GLYPH
#undef LONGHAND_CHECK_GLYPH

constexpr int first_bad_full_glyph(const std::array<glyph, full_glyph_count>& t) {
    // The renderer takes the first glyph_count entries of the full table as the program's glyphs,
    // so an entry written over one of them must fail. same_strokes ignores the join rows, hence
    // the two extra comparisons.
    for (int i = 0; i < glyph_count; ++i) {
        const glyph& g = glyph_pictures[i];
        if (!same_strokes(t[i], g) || t[i].entry_row != g.entry_row || t[i].exit_row != g.exit_row) return i;
    }
    for (int i = glyph_count; i < full_glyph_count; ++i) {
        // Without full_stroke_char the default set would apply, which rejects + and ~.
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
static_assert(first_bad_full_glyph(full_pictures) == -1, "a glyph of the full repertoire breaks the font's rules");

}  // namespace
}  // namespace longhand
