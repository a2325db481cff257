// Row-exact rendering of short texts, and the row writer.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include <longhand/render.hpp>

#include "cli/output.hpp"
#include "tests/rows.hpp"

namespace longhand {
namespace {

using test::render;
using test::rows6;

struct row_case {
    std::string_view text;
    int spacing;
    int tail;
    rows6 rows;
};

// Names the case by its text in test names and failure messages.
void PrintTo(const row_case& c, std::ostream* os) {
    *os << testing::PrintToString(std::string(c.text)) << " -i" << c.spacing << " -t" << c.tail;
}

class rows_test : public testing::TestWithParam<row_case> {};

TEST_P(rows_test, renders_exact_rows) {
    const row_case& c = GetParam();
    EXPECT_EQ(render(c.text, c.spacing, c.tail), c.rows) << "text: \"" << c.text << '"';
}

INSTANTIATE_TEST_SUITE_P(
    sample_glyphs, rows_test,
    testing::Values(
        // first glyph at column 0, end-of-text tail on row 3
        row_case{"a", 1, 1, {"", "", " __.", "(_/|_", "", ""}},
        // letter spacing, and a join filled with `_` only on the row both share
        row_case{"aa", 1, 1, {"", "", " __.  __.", "(_/|_(_/|_", "", ""}},
        // the space adds a tail and owes 3 columns; no extension at n = 4
        row_case{"a a", 1, 1, {"", "", " __.      __.", "(_/|_    (_/|_", "", ""}},
        // exit on row 2 picks the raised a: one extension and two joining `_`
        row_case{"oa", 1, 1, {"", "", " ______.", "(_) (_/|_", "", ""}},
        // raised b joined on row 2, its row 1 filled with spaces, tail on row 2
        row_case{"ob", 1, 1, {"", "      /", " ____/__", "(_) /_)", "", ""}},
        row_case{"Aa", 1, 1, {"   __", "  /  )", " /--/ __.", "/  (_(_/|_", "", ""}},
        // full extension of the open row-2 stroke, no tail after C
        row_case{"oC", 5, 1, {"           __", "          /  )", " ______  /", "(_)     (__/", "", ""}},
        row_case{"a", 1, 0, {"", "", " __.", "(_/|", "", ""}},
        row_case{"", 1, 1, {"", "", "", "", "", ""}},
        row_case{"  _ 12 _", 1, 1, {"", "", "", "", "", ""}},
        row_case{std::string_view("\0\0", 2), 1, 1, {"", "", "", "", "", ""}},
        // leading spaces move the first glyph, no letter spacing is added
        row_case{"  a", 1, 1, {"", "", "       __.", "      (_/|_", "", ""}},
        // digits and unmapped characters leave no trace
        row_case{"a1a", 1, 1, {"", "", " __.  __.", "(_/|_(_/|_", "", ""}},
        row_case{"a%~a\t", 1, 1, {"", "", " __.  __.", "(_/|_(_/|_", "", ""}},
        // an underscore lengthens the stroke and pushes the next glyph right
        row_case{"a_a", 1, 1, {"", "", " __.   __.", "(_/|__(_/|_", "", ""}},
        // an underscore after an exit on row 2 keeps the raised variant
        row_case{"o_a", 1, 1, {"", "", " ______.", "(_) (_/|_", "", ""}},
        // a mark has no exit, so no tail
        row_case{"o.", 1, 1, {"", "", " _", "(_) o", "", ""}},
        // the second word is measured from the end of the first word's tail
        row_case{"a a", 1, 4, {"", "", " __.         __.", "(_/|____    (_/|____", "", ""}},
        // the double quote's row-3 space takes the baseline and ends the stroke
        row_case{"a\"a", 1, 1, {"    o o", "    ' '", " __.    __.", "(_/|   (_/|_", "", ""}},
        row_case{"\"\"", 0, 1, {"o oo o", "' '' '", "", "     ", "", ""}},
        // no letter spacing: glyphs touch
        row_case{"aa", 0, 1, {"", "", " __. __.", "(_/|(_/|_", "", ""}},
        // capital I joins from the right end of its foot
        row_case{"Ia", 1, 1, {"   ____", "    /", "   /   __.", "__/___(_/|_", "", ""}}));

TEST(rows, bytes_with_the_top_bit_set_render_as_their_7_bit_counterparts) {
    const std::string low = "oa Ca.\"b_ 9";
    std::string high = low;
    for (char& c : high) c = static_cast<char>(static_cast<unsigned char>(c) | 0x80);
    EXPECT_EQ(render(high), render(low));
}

TEST(rows, a_nul_is_skipped_and_what_follows_still_renders) {
    EXPECT_EQ(render(std::string_view("a\0a", 3)), render("aa"));
}

TEST(rows, a_negative_setting_is_rejected_and_leaves_every_row_empty) {
    for (const settings s : {settings{-1, 1}, settings{1, -1}, settings{-2147483647 - 1, 0}}) {
        block b;
        ASSERT_EQ(render_rows("Hello", settings{}, b), render_status::ok);
        EXPECT_EQ(render_rows("Hello", s, b), render_status::invalid_settings);
        for (int r = 0; r < row_count; ++r) EXPECT_EQ(b.row(r), "") << "row " << r;
    }
}

TEST(rows, a_row_outside_the_block_is_empty) {
    block b;
    ASSERT_EQ(render_rows("Hello", settings{}, b), render_status::ok);
    EXPECT_EQ(b.row(-1), "");
    EXPECT_EQ(b.row(row_count), "");
    EXPECT_EQ(block{}.row(0), "");
}

TEST(rows, a_reused_block_gives_the_same_rows_as_a_fresh_one) {
    block b;
    ASSERT_EQ(render_rows("oC oC oC oC oC", settings{3, 2}, b), render_status::ok);
    ASSERT_EQ(render_rows("ab", settings{}, b), render_status::ok);
    const rows6 fresh = render("ab");
    for (int r = 0; r < row_count; ++r) EXPECT_EQ(b.row(r), fresh[r]);
}

// The row writer against a fake write(2).
std::string written;
std::vector<std::size_t> calls;
int fail_next_with = 0;
std::size_t max_per_call = 3;

ssize_t fake_write(int fd, const void* data, std::size_t size) {
    EXPECT_EQ(fd, 1);
    calls.push_back(size);
    if (fail_next_with != 0) {
        errno = fail_next_with;
        fail_next_with = 0;
        return -1;
    }
    const std::size_t n = std::min(size, max_per_call);
    written.append(static_cast<const char*>(data), n);
    return static_cast<ssize_t>(n);
}

class writer_test : public testing::Test {
protected:
    void SetUp() override {
        written.clear();
        calls.clear();
        fail_next_with = 0;
        max_per_call = 3;
    }
};

TEST_F(writer_test, partial_writes_and_eintr_still_deliver_every_byte_in_order) {
    block b;
    fail_next_with = EINTR;
    const cli::result r = cli::render_line("Aa ob", settings{}, b, fake_write);
    EXPECT_EQ(r.status, cli::status::ok);
    EXPECT_EQ(written, test::block_of("Aa ob"));
    EXPECT_GT(calls.size(), 6u);
}

TEST_F(writer_test, a_block_goes_out_in_one_call_when_the_writer_takes_it_whole) {
    max_per_call = 1 << 20;
    block b;
    ASSERT_EQ(cli::render_line("oa", settings{}, b, fake_write).status, cli::status::ok);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(written, test::block_of("oa"));
}

TEST_F(writer_test, a_real_error_stops_the_block_and_is_reported_once) {
    max_per_call = 1 << 20;
    block b;
    ASSERT_EQ(cli::render_line("a", settings{}, b, fake_write).status, cli::status::ok);
    written.clear();
    calls.clear();
    fail_next_with = ENOSPC;
    const cli::result r = cli::render_line("a", settings{}, b, fake_write);
    EXPECT_EQ(r.status, cli::status::write_error);
    EXPECT_EQ(r.error, ENOSPC);
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(written, "");
}

TEST_F(writer_test, a_writer_that_takes_nothing_is_an_error_not_a_hang) {
    max_per_call = 0;
    block b;
    EXPECT_EQ(cli::render_line("a", settings{}, b, fake_write).status, cli::status::write_error);
}

}  // namespace
}  // namespace longhand
