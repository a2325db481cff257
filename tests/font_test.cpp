// How the glyph set joins in words, and a golden specimen of every glyph.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace longhand
