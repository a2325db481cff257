// The program as users run it: arguments, standard input, exit status, and
// what reaches standard output and standard error.
#include <gtest/gtest.h>


#include <string>
#include <vector>

#include <longhand/render.hpp>
#include "tests/process.hpp"
#include "tests/rows.hpp"

namespace longhand::test {
namespace {

// Runs the built program once per table entry and compares exit status, standard output and
// standard error exactly. One table varies the command line, the other feeds standard input to a
// run without arguments. Each table fills a parameterised suite with a single test body, which
// passes its entry to run_longhand. Expected rows come mostly from block_of, expected errors from
// the message helpers, which begin with or contain the program's path.
std::string prog() { return longhand_path(); }
std::string usage() { return "usage: " + prog() + " [-tn] [-in] message\n"; }
std::string illegal(const std::string& v) { return prog() + ": Illegal value " + v + "\n"; }

struct arg_case {
    std::vector<std::string> args;
    std::string input;
    int status;
    std::string out;
};

// In block_of the second argument is the letter spacing (-i) and the third the tail length (-t).
// An option without an attached value takes the next argument whatever it looks like, so "-t",
// "-i", "2" reports "-i" as the illegal value. Digits are read up to the first other character:
// "-t3x" means 3, while "-tx" has none and is illegal.
std::vector<arg_case> arg_cases() {
    const std::string long_word(300, 'o');
    return {
        // input mode, even for empty input
        {{}, "", 0, ""},
        {{"-t", "3"}, "a a\n", 0, block_of("a a\n", 1, 3)},
        {{"-t", "2", "", ""}, "oa", 0, block_of("oa", 1, 2)},
        // options anywhere, value in the same or the next argument
        {{"a", "-i", "0", "b"}, "", 0, block_of("a b", 0)},
        {{"-t3x", "hello"}, "", 0, block_of("hello", 1, 3)},
        {{"-i", "1", "oC", "-i5"}, "", 0, block_of("oC", 5)},
        {{"-i007", "-t0", "aa"}, "", 0, block_of("aa", 7, 0)},
        {{"-i2147483647", "a"}, "", 0, block_of("a", 2147483647)},
        // empty words: nothing before the first word, a space each after it
        {{"", "ab"}, "", 0, block_of("ab")},
        {{"ab", "", "cd"}, "", 0, block_of("ab  cd")},
        // a message past 255 bytes is kept whole
        {{long_word, long_word}, "", 0, block_of(long_word + " " + long_word)},
        // usage errors, also after words, with nothing rendered first
        {{"-x"}, "", 1, usage()},
        {{"-"}, "", 1, usage()},
        {{"--"}, "", 1, usage()},
        {{"-5"}, "", 1, usage()},
        {{"ab", "-T3"}, "", 1, usage()},
        // illegal values, named as written
        {{"-t"}, "", 1, illegal("")},
        {{"ab", "-i"}, "", 1, illegal("")},
        {{"-t", "x"}, "", 1, illegal("x")},
        {{"-tx"}, "", 1, illegal("x")},
        {{"-i", "-3"}, "", 1, illegal("-3")},
        {{"-t", "-i", "2"}, "", 1, illegal("-i")},
        {{"-i", " 3", "a"}, "", 1, illegal(" 3")},
        {{"-i2147483648", "a"}, "", 1, illegal("2147483648")},
        {{"-t", "99999999999999999999x", "a"}, "", 1, illegal("99999999999999999999x")},
        {{"-t1", "-t", "x", "-q"}, "", 1, illegal("x")},
    };
}

void PrintTo(const arg_case& c, std::ostream* os) {
    *os << "args";
    // PrintToString adds quotes, so empty words stay visible; words over 40 bytes are cut to keep
    // a failure readable.
    for (const auto& a : c.args) *os << ' ' << testing::PrintToString(a.size() > 40 ? a.substr(0, 40) + "..." : a);
}

class args_test : public testing::TestWithParam<arg_case> {};

TEST_P(args_test, status_and_exact_output) {
    const arg_case& c = GetParam();
    run_options opt;
    opt.input = c.input;
    const run_result r = run_longhand(c.args, opt);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, c.out);
    // Usage and illegal value messages are expected in c.out, so standard error is empty even when
    // the status is 1.
    EXPECT_EQ(r.err, "");
}

INSTANTIATE_TEST_SUITE_P(command_line, args_test, testing::ValuesIn(arg_cases()));

struct input_case {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    std::string input;
    std::string out;
};

// A chunk ends at a newline or at 254 bytes: 600 letters and a newline give 254, 254 and 92 plus
// the newline. After exactly 254 letters the newline is a chunk of its own and gets its own block.
std::vector<input_case> input_cases() {
    const std::string a600(600, 'a');
    const std::string a254(254, 'a');
    // The explicit length keeps the zero byte; without it the string would end there and be empty.
    const std::string nul("\0", 1);
    return {
        {"two_lines_as_two_blocks", "aa\noa\n",
         "\n\n __.  __.\n(_/|_(_/|_\n\n\n"
         "\n\n ______.\n(_) (_/|_\n\n\n"},
        {"long_line_split_at_254_bytes", a600 + "\n",
         block_of(a254) + block_of(a254) + block_of(std::string(92, 'a') + "\n")},
        {"exactly_254_bytes_then_newline", a254 + "\n", block_of(a254) + block_of("\n")},
        {"no_final_newline", "aa\nob", block_of("aa\n") + block_of("ob")},
        {"empty_lines_give_empty_blocks", "\n\n", block_of("\n") + block_of("\n")},
        {"nul_skipped_rest_rendered", "a" + nul + "a\n", block_of("aa\n")},
        {"only_nuls_give_six_empty_rows", nul + nul + nul, "\n\n\n\n\n\n"},
    };
}

void PrintTo(const input_case& c, std::ostream* os) { *os << c.name; }

class input_test : public testing::TestWithParam<input_case> {};

TEST_P(input_test, renders_each_chunk_as_a_block) {
    run_options opt;
    opt.input = GetParam().input;
    const run_result r = run_longhand({}, opt);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, GetParam().out);
    EXPECT_EQ(r.err, "");
}

INSTANTIATE_TEST_SUITE_P(input_mode, input_test, testing::ValuesIn(input_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace longhand::test
