// How the glyph set joins in words, and a golden specimen of every glyph.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <longhand/render.hpp>

#include "core/font.hpp"
#include "tests/process.hpp"
#include "tests/reference_full.hpp"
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

// The README and the program's page show real output: each "$ longhand ..."
// line in them is followed by exactly what the program prints for it.
TEST(specimen, readme_examples_are_real_output) {
    std::istringstream readme(read_file(LONGHAND_SOURCE_DIR "/README.md") +
                              read_file(LONGHAND_SOURCE_DIR "/doc/program.md"));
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
// the program's: digits, the other printable ASCII signs and the own letters.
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
    for (int i = small_base; i < punctuation; ++i) out.push_back(i);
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
    const bool top_row = (index >= capital && index < punctuation) || (index >= own_capital && index < script_base) ||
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

// ---- Cyrillic and Greek ---------------------------------------------------------

constexpr settings full_settings{1, 0, repertoire::full};

struct full_drawn {
    rows6 rows;
    std::u32string missing;
};

// The library's rows and missing characters, checked against the reference.
full_drawn full_render(std::string_view text) {
    block b;
    EXPECT_EQ(render_rows(text, full_settings, b), render_status::ok);
    full_drawn d{{}, std::u32string(b.missing())};
    for (int r = 0; r < row_count; ++r) d.rows[r] = b.row(r);
    const reference::full_rendered want = reference::render_full(text, full_settings);
    EXPECT_EQ(d.rows, want.rows) << "the library and the reference differ";
    EXPECT_EQ(d.missing, want.missing) << "the library and the reference differ";
    return d;
}

using reference::utf8;

std::string hex(char32_t c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
    return buf;
}

// Every letter the scripts are asked for: Cyrillic U+0400..U+045F with ghe
// with upturn, and monotonic Greek U+0386..U+03CE (U+0387 is punctuation;
// U+038B, U+038D and U+03A2 are unassigned).
std::u32string script_letters() {
    std::u32string all;
    for (char32_t c = 0x0400; c <= 0x045F; ++c) all += c;
    all += U"\u0490\u0491";
    for (char32_t c = 0x0386; c <= 0x03CE; ++c) {
        if (c != 0x0387 && c != 0x038B && c != 0x038D && c != 0x03A2) all += c;
    }
    return all;
}

TEST(scripts, every_cyrillic_and_greek_letter_is_drawn_alone_and_joined) {
    for (const char32_t c : script_letters()) {
        SCOPED_TRACE(hex(c));
        // Alone, after a letter that leaves on the baseline, after one that
        // leaves on row 2, and before a letter.
        for (const std::string& text : {utf8(c), "a" + utf8(c), "o" + utf8(c), utf8(c) + "a"}) {
            const full_drawn d = full_render(text);
            EXPECT_EQ(d.missing, U"");
            bool strokes = false;
            for (const std::string& row : d.rows) strokes = strokes || row.find_first_not_of(' ') != std::string::npos;
            EXPECT_TRUE(strokes);
        }
    }
}

// The glyph cells of the last glyph of `text`, and the fill just before them.
void expect_ends_joined(std::string_view text, int code, int join_row) {
    SCOPED_TRACE(std::string(text));
    const full_drawn d = full_render(text);
    const rows6 last = cells(full_table[code]);
    for (int r = 0; r < row_count; ++r) {
        const std::string& want = last[r];
        const std::size_t body = want.find_first_not_of(' ');
        if (body == std::string::npos) continue;  // nothing drawn, or a blank
        const std::string& row = d.rows[r];
        ASSERT_GE(row.size(), want.size()) << "row " << r;
        EXPECT_EQ(row.substr(row.size() - (want.size() - body)), want.substr(body)) << "row " << r;
        const std::size_t before = row.size() - (want.size() - body);
        ASSERT_GT(before, 0u) << "row " << r;
        EXPECT_EQ(row[before - 1], r == join_row ? '_' : ' ') << "row " << r;
    }
}

TEST(scripts, small_letters_take_the_raised_variant_after_a_row_2_exit_across_scripts) {
    // Small letters with glyphs of their own: Cyrillic, then Greek.
    const std::u32string letters =
        U"\u0431\u0432\u0433\u0434\u0436\u0437\u0438\u043B\u043C\u043D\u043F\u0442\u0444\u0446\u0447\u0448\u0449"
        U"\u044A\u044B\u044C\u044D\u044E\u044F\u0452\u0454\u0459\u045A\u045F\u0491"
        U"\u03B2\u03B3\u03B4\u03B6\u03B8\u03BB\u03BC\u03BE\u03C0\u03C3\u03C2\u03C5\u03C8\u03C9";
    for (const char32_t c : letters) {
        SCOPED_TRACE(hex(c));
        const std::int16_t base = full_code(c, false);
        const std::int16_t raised = full_code(c, true);
        ASSERT_GE(base, 0);
        ASSERT_NE(base, raised);
        EXPECT_EQ(full_table[base].entry_row, 3);
        EXPECT_EQ(full_table[raised].entry_row, 2);
        // Latin b and o, Cyrillic be and Greek delta leave on row 2.
        for (const char* before : {"b", "o", "\u0431", "\u03B4", "\u043E", "\u03BF"}) {
            expect_ends_joined(before + utf8(c), raised, 2);
        }
        for (const char* before : {"a", "\u0430", "\u03B1", "\u0438", "\u043A"}) expect_ends_joined(before + utf8(c), base, 3);
    }
    // And Latin letters after Cyrillic and Greek ones.
    expect_ends_joined("\u0431a", small_raised + 0, 2);
    expect_ends_joined("\u03C3n", small_raised + ('n' - 'a'), 2);
    expect_ends_joined("\u0448e", small_base + ('e' - 'a'), 3);
}

TEST(scripts, homoglyphs_share_a_glyph_and_look_alikes_do_not) {
    // Letters drawn with the glyph of another, for they are written the same.
    const std::pair<char32_t, char32_t> shared[] = {
        {0x0430, 'a'}, {0x0435, 'e'}, {0x043E, 'o'}, {0x0440, 'p'}, {0x0441, 'c'}, {0x0443, 'y'}, {0x0445, 'x'},
        {0x0455, 's'}, {0x0456, 'i'}, {0x0458, 'j'}, {0x043A, 0x0138}, {0x045B, 0x0127},
        {0x0410, 'A'}, {0x0412, 'B'}, {0x0415, 'E'}, {0x041A, 'K'}, {0x041C, 'M'}, {0x041D, 'H'}, {0x041E, 'O'},
        {0x0420, 'P'}, {0x0421, 'C'}, {0x0422, 'T'}, {0x0423, 'Y'}, {0x0425, 'X'}, {0x0405, 'S'}, {0x0406, 'I'},
        {0x0408, 'J'},
        {0x03B1, 'a'}, {0x03BF, 'o'}, {0x03C1, 'p'}, {0x03C7, 'x'}, {0x03BD, 'v'}, {0x03B9, 0x0131},
        {0x03BA, 0x0138}, {0x03B7, 0x014B}, {0x03C4, 0x0442}, {0x03C6, 0x0444}, {0x03B5, 0x0454},
        {0x0391, 'A'}, {0x0392, 'B'}, {0x0395, 'E'}, {0x0396, 'Z'}, {0x0397, 'H'}, {0x0399, 'I'}, {0x039A, 'K'},
        {0x039C, 'M'}, {0x039D, 'N'}, {0x039F, 'O'}, {0x03A1, 'P'}, {0x03A4, 'T'}, {0x03A5, 'Y'}, {0x03A7, 'X'},
        {0x0393, 0x0413}, {0x03A0, 0x041F}, {0x03A6, 0x0424},
    };
    for (const auto& [letter, as] : shared) {
        SCOPED_TRACE(hex(letter) + " as " + hex(as));
        for (const bool raised : {false, true}) {
            EXPECT_GE(full_code(letter, raised), 0);
            EXPECT_EQ(full_code(letter, raised), full_code(as, raised));
        }
    }
    // Look-alikes a reader must tell apart, alone and inside a word.
    const std::pair<const char*, const char*> apart[] = {
        {"\u0448", "\u0449"}, {"\u0438", "\u0439"}, {"\u0435", "\u0451"}, {"\u044C", "\u044A"},
        {"\u044C", "\u044B"}, {"\u044A", "\u044B"}, {"\u0442", "m"}, {"\u043F", "n"}, {"\u043F", "\u043B"},
        {"\u0438", "u"}, {"\u0433", "r"}, {"\u0434", "g"}, {"\u03BD", "\u03C5"}, {"\u03BF", "\u03C3"},
        {"\u03B6", "\u03BE"}, {"\u03C3", "\u03C2"}, {"\u03C0", "\u043F"}, {"\u03C5", "u"},
    };
    for (const auto& [x, y] : apart) {
        SCOPED_TRACE(std::string(x) + " " + y);
        EXPECT_NE(full_render(x).rows, full_render(y).rows);
        EXPECT_NE(full_render(std::string("a") + x + "a").rows, full_render(std::string("a") + y + "a").rows);
        EXPECT_NE(full_render(std::string("o") + x + "o").rows, full_render(std::string("o") + y + "o").rows);
    }
}

TEST(scripts, letters_with_marks_are_their_base_letter_with_the_marks) {
    const std::pair<const char*, const char*> same[] = {
        {"\u0451", "\u0435\u0308"}, {"\u0401", "\u0415\u0308"}, {"\u0439", "\u0438\u0306"},
        {"\u0419", "\u0418\u0306"}, {"\u0457", "\u0456\u0308"}, {"\u0407", "\u0406\u0308"},
        {"\u045E", "\u0443\u0306"}, {"\u040E", "\u0423\u0306"}, {"\u0453", "\u0433\u0301"},
        {"\u0403", "\u0413\u0301"}, {"\u045C", "\u043A\u0301"}, {"\u040C", "\u041A\u0301"},
        {"\u0450", "\u0435\u0300"}, {"\u0400", "\u0415\u0300"}, {"\u045D", "\u0438\u0300"},
        {"\u040D", "\u0418\u0300"},
        {"\u03AC", "\u03B1\u0301"}, {"\u03AD", "\u03B5\u0301"}, {"\u03AE", "\u03B7\u0301"},
        {"\u03AF", "\u03B9\u0301"}, {"\u03CC", "\u03BF\u0301"}, {"\u03CD", "\u03C5\u0301"},
        {"\u03CE", "\u03C9\u0301"}, {"\u03CA", "\u03B9\u0308"}, {"\u03CB", "\u03C5\u0308"},
        {"\u0390", "\u03B9\u0308\u0301"}, {"\u03B0", "\u03C5\u0308\u0301"}, {"\u0386", "\u0391\u0301"},
        {"\u038F", "\u03A9\u0301"}, {"\u03AA", "\u0399\u0308"}, {"\u03AB", "\u03A5\u0308"},
        // Greek Extended: the oxia is the tonos.
        {"\u1F71", "\u03AC"}, {"\u1F79", "\u03CC"}, {"\u1FBB", "\u0386"},
    };
    for (const auto& [composed, decomposed] : same) {
        SCOPED_TRACE(composed);
        const full_drawn a = full_render(composed);
        EXPECT_EQ(a.missing, U"");
        EXPECT_EQ(a.rows, full_render(decomposed).rows);
        for (const char* before : {"a", "o"}) {
            EXPECT_EQ(full_render(std::string(before) + composed).rows, full_render(std::string(before) + decomposed).rows);
        }
    }
    // The mark shows: e with diaeresis is e with two dots over it.
    EXPECT_EQ(full_render("\u0451").rows, (rows6{"", "  ..", " _", "(/", "", ""}));
    EXPECT_EQ(full_render("\u0439").rows, (rows6{"", "  u", " ", "|/|", "", ""}));
}

TEST(scripts, polytonic_marks_the_font_cannot_draw_are_reported) {
    // Alpha with psili: alpha, and the psili reported.
    const full_drawn psili = full_render("\u1F00");
    EXPECT_EQ(psili.rows, full_render("\u03B1").rows);
    EXPECT_EQ(psili.missing, U"\u0313");
    // Alpha with dasia and oxia: the acute drawn, the dasia reported.
    const full_drawn dasia = full_render("\u1F05");
    EXPECT_EQ(dasia.rows, full_render("\u03AC").rows);
    EXPECT_EQ(dasia.missing, U"\u0314");
    // Omega with perispomeni and ypogegrammeni: two marks the font has not.
    const full_drawn iota = full_render("\u1FF7");
    EXPECT_EQ(iota.rows, full_render("\u03C9").rows);
    EXPECT_EQ(iota.missing, U"\u0342\u0345");
    // Three marks, as its decomposed form: alpha with psili, oxia and
    // ypogegrammeni draws the acute and reports the other two.
    const full_drawn three = full_render("a\u1F84a");
    EXPECT_EQ(three.missing, U"\u0313\u0345");
    EXPECT_EQ(three.rows, full_render("a\u03ACa").rows);
}

// The print forms chosen where the handwritten letter reads as another one:
// te is not m, pe is not n, i is not u, ghe is not r, de is not g.
TEST(scripts, ambiguous_handwritten_letters_take_print_forms) {
    const struct {
        const char* text;
        rows6 rows;
    } cases[] = {
        {"\u0442", {"", "", " ___", "  |", "", ""}},
        {"\u043F", {"", "", " __", "|  |", "", ""}},
        {"\u0438", {"", "", " ", "|/|", "", ""}},
        {"\u0433", {"", "", " __", "|", "", ""}},
        {"\u0434", {"", "", "  __", " /__|", "'   '", ""}},
        {"\u0436", {"", "", " ", ">|<", "", ""}},
        {"\u0448", {"", "", " ", "|_|_|", "", ""}},
    };
    for (const auto& c : cases) EXPECT_EQ(full_render(c.text).rows, c.rows) << c.text;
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
