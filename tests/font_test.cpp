// How the glyph set joins in words, and a golden specimen of every glyph.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <longhand/render.hpp>

#include "core/font.hpp"
#include "tests/process.hpp"
#include "tests/rows.hpp"

namespace longhand {
namespace {

using test::render;
using test::rows6;


const glyph& base(char c) { return glyph_table[small_base + (c - 'a')]; }
const glyph& raised(char c) { return glyph_table[small_raised + (c - 'a')]; }

// With no tail, the last glyph of a text ends every row it draws in. Returns
// the fill character just before its string in row r, or 0 when it has none.
char fill_before_last(const rows6& rows, const glyph& last, int r) {
    const std::string& row = rows[r];
    const std::string_view s = last.rows[r];
    if (row.size() < s.size() || row.compare(row.size() - s.size(), s.size(), s) != 0) return 0;
    return row.size() > s.size() ? row[row.size() - s.size() - 1] : 0;
}

// Checks that `text` ends in glyph `last`, joined on row `join_row` only.
void expect_last(std::string_view text, const glyph& last, int join_row) {
    SCOPED_TRACE(std::string(text));
    const rows6 rows = render(text, 1, 0);
    for (int r = 0; r < row_count; ++r) {
        if (last.rows[r].empty()) continue;
        const char fill = fill_before_last(rows, last, r);
        ASSERT_NE(fill, 0) << "row " << r << " does not end with the expected glyph";
        EXPECT_EQ(fill, r == join_row ? '_' : ' ') << "row " << r;
    }
}

TEST(joins, after_ab_every_small_letter_is_raised_and_joined_on_row_2) {
    for (char c = 'a'; c <= 'z'; ++c) expect_last(std::string("ab") + c, raised(c), 2);
}

TEST(joins, base_v_raises_the_next_letter_and_raised_v_does_not) {
    expect_last("va", raised('a'), 2);
    expect_last("vv", raised('v'), 2);
    expect_last("vva", base('a'), 3);
    expect_last("vvv", base('v'), 3);
}

TEST(joins, capital_j_leaves_on_row_2) { expect_last("Ja", raised('a'), 2); }

TEST(joins, capitals_a_b_d_take_a_join_and_others_do_not) {
    expect_last("aA", glyph_table[capital + 0], 3);
    expect_last("aB", glyph_table[capital + 1], 3);
    expect_last("aD", glyph_table[capital + 3], 3);
    expect_last("aE", glyph_table[capital + 4], -1);
    expect_last("aH", glyph_table[capital + 7], -1);
}

TEST(joins, marks_take_no_join_and_end_the_stroke) {
    // The raised marks' blank baseline takes up row 3, so nothing joins across.
    for (const char* text : {"a-a", "a'a", "a\"a", "a`a", "a.a", "a,a", "a!a", "a?a"}) {
        expect_last(text, base('a'), -1);
    }
}

TEST(joins, a_top_row_exit_is_never_joined_but_stays_open) {
    expect_last("Ua", base('a'), -1);
    // The tail goes to a's baseline; row 0 keeps U's stroke as drawn.
    EXPECT_EQ(render("Ua")[0], " _    _");

    // l reaches row 0, so the open stroke of U is carried on towards it, by
    // at most 5 columns and leaving the last 2 blank.
    const struct {
        int spacing;
        const char* row0;
    } cases[] = {
        {1, " _    _  _"},
        {3, " _    ___  _"},
        {5, " _    _____  _"},
        {9, " _    ______     _"},
    };
    for (const auto& c : cases) EXPECT_EQ(render("Ul", c.spacing, 0)[0], c.row0) << "spacing " << c.spacing;
}

TEST(joins, underscores_and_tails_continue_the_exit_row) {
    const rows6 rows = render("v_ o_", 1, 2);
    // v leaves on row 2: its underscore and tail go there, not to the baseline.
    EXPECT_EQ(rows[2].substr(0, 6), "  ___ ");
    EXPECT_EQ(rows[3].substr(0, 3), "\\/ ");
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << "cannot open " << path;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Any change to a glyph shows up here: regenerate with doc/make-specimen.sh.
TEST(specimen, matches_the_committed_specimen_byte_for_byte) {
    const std::string dir = LONGHAND_SOURCE_DIR "/doc/";
    test::run_options opt;
    opt.stdin_path = LONGHAND_SOURCE_DIR "/doc/specimen.in";
    const test::run_result r = test::run_longhand({}, opt);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.out, read_file(dir + "specimen.txt"));
}

// The README shows real output: each "$ longhand ..." line in it is followed by
// exactly what the program prints for it.
TEST(specimen, readme_examples_are_real_output) {
    std::istringstream readme(read_file(LONGHAND_SOURCE_DIR "/README.md"));
    std::vector<std::pair<std::vector<std::string>, std::string>> examples;
    bool in_example = false;  // lines are output of the last command
    for (std::string line; std::getline(readme, line);) {
        if (line.rfind("$ longhand ", 0) == 0) {
            std::string_view rest = std::string_view(line).substr(11);
            std::vector<std::string> args;
            if (!rest.empty() && rest[0] == '"') {
                args.emplace_back(rest.substr(1, rest.rfind('"') - 1));
            } else {
                std::istringstream words{std::string(rest)};
                for (std::string w; words >> w;) args.push_back(w);
            }
            examples.push_back({args, ""});
            in_example = true;
        } else if (line.rfind("```", 0) == 0) {
            in_example = false;
        } else if (in_example) {
            examples.back().second += line + '\n';
        }
    }
    ASSERT_GE(examples.size(), 3u);
    for (const auto& [args, shown] : examples) {
        EXPECT_EQ(test::run_longhand(args).out, shown) << "longhand " << args[0];
    }
}

std::string replace_all(std::string_view s, std::string_view from, std::string_view to) {
    std::string out;
    for (std::size_t at = 0; at < s.size();) {
        if (s.substr(at, from.size()) == from) {
            out += to;
            at += from.size();
        } else {
            out += s[at++];
        }
    }
    return out;
}

// The manual page's examples too, in its escaped form and without trailing
// spaces, which a manual page cannot keep.
TEST(specimen, manual_examples_are_real_output) {
    std::istringstream page(read_file(LONGHAND_SOURCE_DIR "/man/longhand.1.in"));
    const auto unescape = [](std::string_view line) {
        if (line.substr(0, 2) == "\\&") line.remove_prefix(2);
        return replace_all(line, "\\e", "\\");
    };
    const auto trimmed = [](const std::string& out) {
        std::istringstream rows(out);
        std::string all;
        for (std::string row; std::getline(rows, row);) {
            row.erase(row.find_last_not_of(' ') + 1);
            all += row + '\n';
        }
        return all;
    };
    int checked = 0;
    std::string line;
    while (std::getline(page, line)) {
        test::run_options opt;
        std::vector<std::string> args;
        if (line.rfind("$ longhand ", 0) == 0) {
            std::istringstream words(line.substr(11));
            for (std::string w; words >> w;) args.push_back(w);
        } else if (line.rfind("$ printf '", 0) == 0 && line.find("' | longhand") != std::string::npos) {
            opt.input = replace_all(unescape(line.substr(10, line.find('\'', 10) - 10)), "\\n", "\n");
        } else {
            continue;
        }
        std::string shown;
        while (std::getline(page, line) && line.rfind(".Ed", 0) != 0) shown += unescape(line) + '\n';
        EXPECT_EQ(trimmed(test::run_longhand(args, opt).out), shown) << "example " << checked;
        ++checked;
    }
    EXPECT_EQ(checked, 2);
}


// ---- The full repertoire's glyphs ---------------------------------------------

// A placed glyph as six rows of cells from its origin, blanks as spaces.
rows6 cells(const placed_glyph& g) {
    rows6 rows;
    for (int k = 0; k < g.count; ++k) {
        const drawn_row& d = g.rows[k];
        std::string& row = rows[d.row];
        if (static_cast<int>(row.size()) < d.indent) row.resize(d.indent, ' ');
        row += std::string(d.text, d.size);
    }
    return rows;
}

// The cell at (r, col), a space where nothing is drawn.
char cell(const rows6& rows, int r, int col) {
    return col < static_cast<int>(rows[r].size()) ? rows[r][col] : ' ';
}

bool same_placed(const placed_glyph& x, const placed_glyph& y) {
    return cells(x) == cells(y) && x.entry_row == y.entry_row && x.exit_row == y.exit_row && x.drawn == y.drawn &&
           x.opens == y.opens;
}

TEST(full_repertoire, begins_with_the_programs_glyphs_unchanged) {
    for (int i = 0; i < glyph_count; ++i) {
        EXPECT_TRUE(same_placed(full_table[i], placed_table[i])) << "glyph " << i;
        // And placed_table is still glyph_table in the renderer's form.
        const rows6 rows = cells(placed_table[i]);
        for (int r = 0; r < row_count; ++r) {
            const std::string_view s = glyph_table[i].rows[r];
            const std::string expected = s.empty() ? "" : std::string(glyph_table[i].indent[r], ' ') + std::string(s);
            EXPECT_EQ(rows[r], expected) << "glyph " << i << " row " << r;
        }
    }
}

TEST(full_repertoire, gives_the_programs_code_for_every_character_the_program_draws) {
    for (int c = 0; c < map_size; ++c) {
        for (const bool raised : {false, true}) {
            const std::int16_t program = (raised ? char_map_raised : char_map_base)[c];
            if (program >= 0 || program == code_space || program == code_underline) {
                EXPECT_EQ(full_code(static_cast<char32_t>(c), raised), program) << "character " << c;
            }
        }
    }
}

// Every character the full repertoire draws with a glyph of its own, beyond
// the program's: digits, the other printable ASCII marks and the own letters.
std::u32string own_characters() {
    std::u32string all = U"0123456789%&()*+/<=>@[\\]^{|}~\u00D7\u00F7";
    all += U"\u00DF\u00E6\u0153\u00FE\u00F0\u0131\u00F8\u0142\u0111\u0127\u0138\u014B\u0167\u0237";
    all += U"\u00C6\u0152\u00DE\u00D0\u0110\u00D8\u0141\u0126\u014A\u0166";
    return all;
}

TEST(full_repertoire, draws_every_printable_ascii_character_and_every_own_letter) {
    for (char32_t c = 0x21; c < 0x7F; ++c) {
        if (c == '_') continue;  // lengthens the open stroke
        EXPECT_GE(full_code(c, false), 0) << "character " << static_cast<int>(c);
    }
    for (const char32_t c : own_characters()) {
        for (const bool raised : {false, true}) {
            const std::int16_t code = full_code(c, raised);
            ASSERT_GE(code, 0) << "U+" << std::hex << static_cast<unsigned>(c);
            ASSERT_LT(code, full_glyph_count);
            const rows6 rows = cells(full_table[code]);
            bool strokes = false;
            for (const std::string& row : rows) strokes = strokes || row.find_first_not_of(' ') != std::string::npos;
            EXPECT_TRUE(strokes) << "U+" << std::hex << static_cast<unsigned>(c);
        }
    }
    // Small letters take their raised variant after a row-2 exit; capitals,
    // digits and marks have one form.
    EXPECT_NE(full_code(U'\u00E6', true), full_code(U'\u00E6', false));
    EXPECT_EQ(full_code(U'\u00C6', true), full_code(U'\u00C6', false));
    EXPECT_EQ(full_code(U'7', true), full_code(U'7', false));
    EXPECT_EQ(full_code(U'\u0110', false), full_code(U'\u00D0', false));
    EXPECT_EQ(full_code(U'\u00E9', false), code_none);  // drawn as e and a mark
    EXPECT_EQ(full_code(U'\u4E00', false), code_none);
}

// The digits and a few marks, worked out from their pictures.
TEST(full_repertoire, digits_stand_apart_and_read_as_digits) {
    const struct {
        char32_t c;
        rows6 rows;
    } cases[] = {
        {U'0', {"   _", "  / \\", " / /", "\\_/", "", ""}},
        {U'1', {"   /|", "    |", "    |", "    |", "", ""}},
        {U'5', {"    ___", "   /", "  '--.", "\\___/", "", ""}},
        {U'9', {"    __", "   (_/", "    /", "   /", "", ""}},
        {U'+', {"", "  |", "--+--", "  |", "", ""}},
        {U'|', {"  |", "  |", "  |", "  |", "  |", ""}},
    };
    for (const auto& c : cases) {
        const placed_glyph& g = full_table[full_code(c.c, false)];
        EXPECT_EQ(cells(g), c.rows) << "U+" << std::hex << static_cast<unsigned>(c.c);
        EXPECT_EQ(g.entry_row, -1);
        EXPECT_EQ(g.exit_row, -1);
    }
}

constexpr int mark_kinds = 17;

// The letters marks are drawn on: a-z in both variants, A-Z, and the own
// letters and capitals.
std::vector<int> letters() {
    std::vector<int> out;
    for (int i = small_base; i < mark; ++i) out.push_back(i);
    for (int i = own_base; i < full_glyph_count; ++i) out.push_back(i);
    return out;
}

bool is_i_or_j(int index) {
    for (const char c : {'i', 'j'}) {
        if (index == small_base + (c - 'a') || index == small_raised + (c - 'a')) return true;
    }
    return false;
}

bool is_above(mark_kind k) {
    return k != mark_kind::horn && k != mark_kind::dot_below && k != mark_kind::cedilla && k != mark_kind::ogonek &&
           k != mark_kind::comma_below;
}

// Checks a letter with marks against the letter alone: every stroke is kept,
// the marks add `mark_cells` strokes, and only in cells that were blank.
void expect_marked(int index, const mark_kind* marks, int count, int mark_cells) {
    placed_glyph out{};
    ASSERT_TRUE(add_marks(index, marks, count, out)) << "glyph " << index;
    bool above = false;
    for (int m = 0; m < count; ++m) above = above || is_above(marks[m]);
    // i and j lose their dot under a mark above: their dotless forms.
    int base_index = index;
    if (above && is_i_or_j(index)) {
        const bool i = index == small_base + ('i' - 'a') || index == small_raised + ('i' - 'a');
        base_index = full_code(i ? U'\u0131' : U'\u0237', index >= small_raised);
    }
    const placed_glyph& base = full_table[base_index];
    const rows6 before = cells(base);
    const rows6 after = cells(out);
    int added = 0;
    for (int r = 0; r < row_count; ++r) {
        const int width = static_cast<int>(std::max(before[r].size(), after[r].size()));
        for (int col = 0; col < width; ++col) {
            const char was = cell(before, r, col);
            const char now = cell(after, r, col);
            if (was != ' ') {
                EXPECT_EQ(now, was) << "glyph " << index << " row " << r << " column " << col << ": a stroke was overwritten";
            } else if (now != ' ') {
                ++added;
            }
        }
        EXPECT_LE(after[r].size(), max_glyph_row) << "glyph " << index << " row " << r;
    }
    EXPECT_EQ(added, mark_cells) << "glyph " << index << ": marks missing or drawn over each other";
    EXPECT_EQ(out.entry_row, base.entry_row);
    EXPECT_EQ(out.exit_row, base.exit_row);
    EXPECT_EQ(out.opens, base.opens);
    unsigned drawn = 0;
    for (int k = 0; k < out.count; ++k) {
        drawn |= 1u << out.rows[k].row;
        if (k > 0) {
            EXPECT_LT(out.rows[k - 1].row, out.rows[k].row) << "rows out of order";
        }
    }
    EXPECT_EQ(drawn, out.drawn);
}

// Characters each mark is drawn with: the diaeresis is one character on a
// capital's top row, two elsewhere.
int width_of(mark_kind k, int index) {
    const bool top_row = (index >= capital && index < mark) || (index >= own_capital && index < script_base) ||
                         index >= script_capital;
    if (k == mark_kind::diaeresis) return top_row ? 1 : 2;
    return k == mark_kind::double_acute ? 2 : 1;
}

// Capitals whose top stroke reaches so far right that only a one-character
// mark fits beside it.
bool narrow_top(int index) {
    for (const char c : {'F', 'I', 'M', 'T'}) {
        if (index == capital + (c - 'A')) return true;
    }
    if (index == own_capital + 0 || index == own_capital + 1 || index == own_capital + 4 || index == own_capital + 8) {
        return true;
    }
    // Be, Ghe, De, Zhe, I, El, Pe, Yeru, Ghe with upturn; Xi, Sigma, Psi.
    for (const char32_t c : U"\u0411\u0413\u0414\u0416\u0418\u041B\u041F\u042B\u0490\u039E\u03A3\u03A8") {
        if (c != 0 && index == full_code(c, false)) return true;
    }
    return false;
}

TEST(marks, every_mark_on_every_letter_lands_in_blank_cells) {
    for (const int index : letters()) {
        for (int k = 0; k < mark_kinds; ++k) {
            const auto m = static_cast<mark_kind>(k);
            SCOPED_TRACE(testing::Message() << "glyph " << index << " mark " << k);
            if (narrow_top(index) && width_of(m, index) > 1 && is_above(m)) {
                placed_glyph out{};
                EXPECT_FALSE(add_marks(index, &m, 1, out));
                continue;
            }
            expect_marked(index, &m, 1, width_of(m, index));
        }
    }
}

TEST(marks, two_marks_both_show_apart) {
    // Vietnamese: a vowel mark and a tone mark; and two marks in other
    // scripts, one above and one below, or a second above.
    const mark_kind firsts[] = {mark_kind::circumflex, mark_kind::breve, mark_kind::horn, mark_kind::diaeresis,
                                mark_kind::dot_below, mark_kind::cedilla, mark_kind::macron, mark_kind::ogonek};
    const mark_kind seconds[] = {mark_kind::acute, mark_kind::grave, mark_kind::hook_above, mark_kind::tilde,
                                 mark_kind::dot_below, mark_kind::macron, mark_kind::circumflex, mark_kind::acute};
    for (const int index : letters()) {
        for (const mark_kind a : firsts) {
            for (const mark_kind b : seconds) {
                if (a == b) continue;
                const bool two_below = !is_above(a) && a != mark_kind::horn && !is_above(b) && b != mark_kind::horn;
                if (two_below) continue;
                const mark_kind pair[] = {a, b};
                SCOPED_TRACE(testing::Message() << "glyph " << index << " marks " << int(a) << " " << int(b));
                const int above = (is_above(a) ? width_of(a, index) : 0) + (is_above(b) ? width_of(b, index) : 0);
                if (narrow_top(index) && above > 1) {
                    placed_glyph out{};
                    EXPECT_FALSE(add_marks(index, pair, 2, out));
                    continue;
                }
                expect_marked(index, pair, 2, width_of(a, index) + width_of(b, index));
            }
        }
    }
}

TEST(marks, are_drawn_where_they_read) {
    const auto marked = [](int index, std::initializer_list<mark_kind> marks) {
        placed_glyph out{};
        EXPECT_TRUE(add_marks(index, marks.begin(), static_cast<int>(marks.size()), out));
        return cells(out);
    };
    const int e = small_base + ('e' - 'a');
    // Above a small letter, a column right of its top.
    EXPECT_EQ(marked(e, {mark_kind::acute}), (rows6{"", "  '", " _", "(/", "", ""}));
    // A tone mark over a vowel mark goes one row up, leaning with the script;
    // a dot below goes under the baseline.
    EXPECT_EQ(marked(e, {mark_kind::circumflex, mark_kind::tilde}), (rows6{"   ~", "  ^", " _", "(/", "", ""}));
    EXPECT_EQ(marked(e, {mark_kind::dot_below, mark_kind::circumflex}), (rows6{"", "  ^", " _", "(/", " .", ""}));
    // i drops its dot.
    EXPECT_EQ(marked(small_base + ('i' - 'a'), {mark_kind::acute}), (rows6{"", " '", " ", "|", "", ""}));
    // The horn at the top right of o, continuing its exit stroke.
    EXPECT_EQ(marked(small_base + ('o' - 'a'), {mark_kind::horn, mark_kind::hook_above}),
              (rows6{"", "  ?", " _'", "(_)", "", ""}));
    // d, l and t take the caron as an apostrophe against the ascender.
    EXPECT_EQ(marked(small_base + ('d' - 'a'), {mark_kind::caron}), (rows6{"", "    /'", " __/", "(_/", "", ""}));
    EXPECT_EQ(marked(small_base + ('t' - 'a'), {mark_kind::caron}), (rows6{"", " _/_'", " /", "/_", "", ""}));
    // A capital's mark goes beside its top stroke; cedilla under the baseline.
    EXPECT_EQ(marked(capital + ('E' - 'A'), {mark_kind::acute}), (rows6{"   __ '", "  /  `", " /--", "(___,", "", ""}));
    EXPECT_EQ(marked(capital + ('U' - 'A'), {mark_kind::diaeresis}), (rows6{" _ \"  _", "(  /  /", " /  /", "(__/", "", ""}));
    EXPECT_EQ(marked(small_base + ('c' - 'a'), {mark_kind::cedilla}), (rows6{"", "", " __", "(_", " ,", ""}));
}

TEST(marks, reject_what_they_cannot_draw) {
    placed_glyph out{};
    const mark_kind three[] = {mark_kind::acute, mark_kind::grave, mark_kind::tilde};
    EXPECT_FALSE(add_marks(small_base, three, 3, out));
    const mark_kind horns[] = {mark_kind::horn, mark_kind::horn};
    EXPECT_FALSE(add_marks(small_base + ('o' - 'a'), horns, 2, out));
    EXPECT_FALSE(add_marks(-1, three, 1, out));
    EXPECT_FALSE(add_marks(full_glyph_count, three, 1, out));
    EXPECT_TRUE(add_marks(small_base, three, 0, out));
    EXPECT_TRUE(same_placed(out, full_table[small_base]));
}

// The full repertoire's specimen, rendered through the library. Regenerate it
// with LONGHAND_WRITE_SPECIMEN=1 (doc/make-specimen.sh does).
TEST(specimen, full_repertoire_matches_the_committed_specimen) {
    const std::string dir = LONGHAND_SOURCE_DIR "/doc/";
    settings s;
    s.repertoire = repertoire::full;
    lettering out;
    ASSERT_EQ(render_text(read_file(dir + "specimen-full.in"), s, layout::input, out), render_status::ok);
    EXPECT_EQ(std::u32string(out.missing()), U"");
    if (std::getenv("LONGHAND_WRITE_SPECIMEN") != nullptr) {
        std::ofstream(dir + "specimen-full.txt", std::ios::binary) << out.text();
    }
    EXPECT_EQ(std::string(out.text()), read_file(dir + "specimen-full.txt"));
}

}  // namespace
}  // namespace longhand
