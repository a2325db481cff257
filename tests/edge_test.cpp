// The program's less travelled paths, run as users run it and held to the
// reference in tests/reference.hpp: characters without a glyph inside words,
// strokes left open across glyphs, chunk boundaries, long messages, options
// anywhere, standard input left alone, and memory running out mid-input.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/process.hpp"
#include "tests/reference.hpp"

namespace longhand::test {
namespace {

std::string prog() { return longhand_path(); }

struct run_case {
    const char* name;
    std::vector<std::string> args;
    std::string input;
};

std::string with_top_bit(std::string s) {
    for (char& c : s) c = static_cast<char>(static_cast<unsigned char>(c) | 0x80);
    return s;
}

std::vector<run_case> run_cases() {
    const std::string no_glyph = "\t\r\x01\x1b%&()*+/<=>@[\\]^{|}~\x7f" "0123456789";
    const std::string a252(252, 'a');
    return {
        // bytes without a glyph inside words change nothing, not even the variant
        {"no_glyph_between_joined_letters", {"o" + no_glyph + "a" + no_glyph + "b" + no_glyph + "c"}, ""},
        {"no_glyph_with_the_top_bit_set", {"o" + with_top_bit(no_glyph) + "a b" + with_top_bit("\t9") + "b"}, ""},
        {"no_glyph_in_input_mode", {"-t2"}, "ab\tc\rd\x01" "e%f9g\x7fh\x89i\xffj\r\n\x0b\x0co\x80p\n"},
        {"no_glyph_only_words", {"-t3", "a", "%%", "b"}, ""},
        // an exit on the top row stays open across glyphs that leave it empty
        {"top_row_exit_then_small_letters_then_l", {"-t0", "Uaal", "Vonml", "Wxl"}, ""},
        {"top_row_exit_then_capital", {"-i4", "UaaT", "Vab", "H"}, ""},
        // capital J leaves on row 2: the next small letter is raised
        {"capital_j_raises_the_next_letter", {"Ja", "Jo", "Jb_c", "J_a"}, ""},
        // the double quote's blank baseline ends the baseline stroke
        {"double_quote_clears_the_baseline_stroke", {"a\"a", "o\"b", "b\"\"c"}, ""},
        {"quote_marks_between_letters", {"-i0", "a'a", "o`b", "ab-c"}, ""},
        // no tail, but underscores still lengthen the stroke
        {"zero_tail_with_underscores", {"-t0", "a__", "o_", "b___c"}, ""},
        {"zero_tail_zero_spacing", {"-t", "0", "-i", "0", "a_b__ _c"}, ""},
        // leading spaces and underscores move only the first glyph
        {"first_glyph_after_spaces_and_underscores", {"", "_", "__a"}, ""},
        {"first_glyph_after_underscores_then_spaces", {}, "__   _ _o_\n  \t_b\n"},
        // a chunk boundary inside a run of underscores, spaces, or a UTF-8 sequence
        {"chunk_boundary_inside_underscores", {}, a252 + "______b\n"},
        {"chunk_boundary_inside_spaces", {"-t4"}, a252 + "o    b\n"},
        {"chunk_boundary_inside_utf8", {}, std::string(253, 'o') + "\xc3\xa9" "a\n"},
        {"chunk_boundary_at_a_newline", {}, std::string(253, 'b') + "\n" + std::string(254, 'b') + "\n\n"},
        // a message is rendered whole, however long
        {"message_of_255_bytes", {std::string(255, 'o')}, ""},
        {"message_of_256_bytes_in_two_words", {std::string(128, 'v'), std::string(127, 'a')}, ""},
        {"message_of_255_bytes_with_input_waiting", {std::string(127, 'o'), std::string(127, 'b')}, "ignored\n"},
        // options after and between words; the last of each wins
        {"options_after_words", {"ab", "-i3", "cd", "-t", "0"}, ""},
        {"last_of_repeated_options", {"-i1", "-i4", "-t2", "-t", "0", "oa", "-i", "2"}, ""},
        {"option_values_with_leading_zeros_and_trailing_junk", {"-i00000000003x", "-t0002.5", "oa a"}, ""},
        {"largest_values_on_a_single_glyph", {"-i02147483647", "-t", "0", "a"}, ""},
        {"largest_tail_without_a_stroke", {"-t2147483647", "C", "E."}, ""},
        {"empty_words_after_the_first", {"", "", "ab", "", "", "c", ""}, ""},
        {"options_in_input_mode", {"-i", "3", "-t2"}, "oa b\n\nCo\n"},
        // errors after words, before anything is rendered
        {"unknown_option_after_words", {"ab", "cd", "-x"}, ""},
        {"value_too_large_after_leading_zeros", {"-i0002147483648", "a"}, ""},
        {"empty_value_in_the_next_argument", {"-t", "", "a"}, ""},
        {"missing_value_after_words", {"ab", "-t"}, ""},
    };
}

void PrintTo(const run_case& c, std::ostream* os) { *os << c.name; }

class run_test : public testing::TestWithParam<run_case> {};

TEST_P(run_test, prints_what_the_reference_prints) {
    const run_case& c = GetParam();
    run_options opt;
    opt.input = c.input;
    const run_result r = run_longhand(c.args, opt);
    const reference::program_result want = reference::run_program(prog(), c.args, c.input);
    EXPECT_EQ(r.status, want.status);
    EXPECT_EQ(r.out, want.out);
    EXPECT_EQ(r.err, "");
}

INSTANTIATE_TEST_SUITE_P(paths, run_test, testing::ValuesIn(run_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A few of the same worked out by hand from the rules, which also pins the
// reference.
TEST(paths, rows_worked_out_by_hand) {
    const struct {
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        // o leaves on row 2, so a after the tab and the percent sign is still
        // raised: one stroke extension and two joining `_` on row 2.
        {{"o\t%a"}, "\n\n ______.\n(_) (_/|_\n\n\n"},
        // the same bytes with the top bit set
        {{"o\x89\xa5" "a"}, "\n\n ______.\n(_) (_/|_\n\n\n"},
        // a leaves on row 3 and the digit keeps it there: base b, which meets
        // a's row 3 with no gap and none to fill.
        {{"-i0", "-t0", "a1%b"}, "\n      /\n __. /_\n(_/|/_)\n\n\n"},
        // a stroke open on row 0: U's exit, then a, then l reaching row 0 with
        // the stroke carried on by min(n - 2, 5) = 4 columns (n = 6).
        {{"-t0", "Ual"}, " _    _____  _\n(  /  /     //\n /  / __.  //\n(__/ (_/|_(/\n\n\n"},
    };
    for (const auto& c : cases) {
        const run_result r = run_longhand(c.args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, c.out) << "longhand " << testing::PrintToString(c.args);
        EXPECT_EQ(reference::run_program(prog(), c.args, "").out, c.out);
    }
}

// Random command lines from tokens that mix options, values and words; the
// values stay small or illegal, so no run needs much memory.
TEST(paths, generated_command_lines_match_the_reference_scan) {
    const std::vector<std::string> tokens{
        "-i", "-t", "-i0", "-t0", "-i3", "-t12", "-x", "-", "--", "-T1", "-i-1", "",     "0",
        "1",  "5",  "007", "12x", "x",   "-1",  " 2", "2147483648", "99999999999", "ab", "oC", "J_a",
        "U",  "l",  "\"",  "a b", "_",   "  ",  "\t", "\xe1\xb2", "9"};
    std::uint64_t state = 42;
    const auto next = [&state](std::size_t n) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        return static_cast<std::size_t>((state >> 33) % n);
    };
    for (int k = 0; k < 300; ++k) {
        std::vector<std::string> args(next(6));
        for (auto& a : args) a = tokens[next(tokens.size())];
        const std::string input = next(2) == 0 ? "" : tokens[next(tokens.size())] + "\n" + tokens[next(tokens.size())];
        run_options opt;
        opt.input = input;
        const run_result r = run_longhand(args, opt);
        const reference::program_result want = reference::run_program(prog(), args, input);
        ASSERT_EQ(r.status, want.status) << "longhand " << testing::PrintToString(args);
        ASSERT_EQ(r.out, want.out) << "longhand " << testing::PrintToString(args);
        ASSERT_EQ(r.err, "");
    }
}

// With a message the program never touches standard input: every byte stays
// in the pipe for whoever reads it next.
TEST(paths, a_message_leaves_standard_input_unread) {
    int p[2];
    ASSERT_EQ(pipe(p), 0);
    const std::string waiting = "ab\ncd\n" + std::string(3000, 'x');
    ASSERT_EQ(write(p[1], waiting.data(), waiting.size()), static_cast<ssize_t>(waiting.size()));
    // Closed now, so a program that did read would see the end, not hang.
    close(p[1]);
    run_options opt;
    opt.stdin_fd = p[0];
    const run_result r = run_longhand({"oa"}, opt);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, reference::block_of("oa", settings{}));
    std::string left;
    char buf[4096];
    for (ssize_t got; (got = read(p[0], buf, sizeof buf)) != 0;) {
        if (got < 0 && errno == EINTR) continue;
        ASSERT_GT(got, 0);
        left.append(buf, static_cast<std::size_t>(got));
    }
    close(p[0]);
    EXPECT_EQ(left, waiting);
}

// Out of memory on one chunk in the middle: the blocks before it are out
// whole, then one message, and nothing of that chunk or any later one. Letter
// spacing is paid only between glyphs, so with the largest spacing a chunk of
// one glyph is cheap and a chunk of two needs a row of 2 GiB.
TEST(paths, out_of_memory_on_a_middle_chunk_stops_after_the_chunks_before_it) {
#if LONGHAND_SANITIZED
    GTEST_SKIP() << "sanitizers reserve more address space than the limit allows";
#else
    const settings big{2147483647, 1};
    run_options opt;
    opt.address_space = rlim_t{256} << 20;
    opt.input = "a\n  I\nab\no\n";
    const run_result r = run_longhand({"-i", "2147483647"}, opt);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, reference::block_of("a\n", big) + reference::block_of("  I\n", big));
    EXPECT_EQ(r.err, prog() + ": out of memory\n");
#endif
}

}  // namespace
}  // namespace longhand::test
