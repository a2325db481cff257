// longhand-text where the shared table cannot reach: a terminal's width, a
// long stream in flat memory, lines drawn as they are typed, and the engine
// fed in pieces.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <longhand/command.hpp>
#include <longhand/render.hpp>

#include "tests/process.hpp"

namespace {

using longhand::test::run_options;
using longhand::test::run_result;

// Supplies the expected text for the tests below by calling the library in this process, so they
// check that the program and the engine agree with the library, not that the drawing itself is
// right. The text is copied into a string because the lettering it comes from ends with the call.
std::string render(std::string_view text, std::int32_t width) {
    longhand::settings s;
    s.repertoire = longhand::repertoire::full;
    s.width = width;
    longhand::lettering out;
    EXPECT_EQ(longhand::render_text(text, s, longhand::layout::message, out), longhand::render_status::ok);
    return std::string(out.text());
}

// Runs longhand-text with standard output on a pseudo-terminal `columns`
// wide (output processing off, so that bytes arrive as written).
std::string on_terminal(unsigned short columns, const std::vector<std::string>& args, const char* columns_env) {
    int master = -1;
    int slave = -1;
    termios raw{};
    cfmakeraw(&raw);
    winsize ws{};
    ws.ws_row = 24;
    ws.ws_col = columns;
    if (openpty(&master, &slave, nullptr, &raw, &ws) != 0) {
        // A null pointer for the name argument above means the slave's path is not asked for; both
        // ends are used through their descriptors alone.
        ADD_FAILURE() << "openpty: " << std::strerror(errno);
        return {};
    }
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(slave, STDOUT_FILENO);
        // An empty standard input keeps the child from waiting on, or consuming, whatever the test
        // runner has as its own.
        const int null = open("/dev/null", O_RDONLY);
        dup2(null, STDIN_FILENO);
        close(master);
        close(slave);
        // COLUMNS is either set or removed, so a value in the environment of whoever runs the
        // tests cannot change the result.
        if (columns_env != nullptr) setenv("COLUMNS", columns_env, 1);
        else unsetenv("COLUMNS");
        std::vector<char*> argv{const_cast<char*>(longhand::test::longhand_text_path())};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only if execv fails. _exit skips the exit handlers and stream buffers inherited
        // from the test process, and 127 makes the parent's status check fail.
        _exit(127);
    }
    // The parent must drop its own copy of the slave, or the terminal would still count as open
    // after the child exits and the read loop below would block instead of getting EIO.
    close(slave);
    std::string out;
    char buf[4096];
    for (;;) {
        // Output is drained before waitpid: a child with more to write than the terminal buffers
        // would block, and waiting for it first would deadlock.
        const ssize_t got = read(master, buf, sizeof buf);
        if (got > 0) out.append(buf, static_cast<std::size_t>(got));
        else if (got < 0 && errno == EINTR) continue;
        else break;  // EIO once the child has closed the terminal
    }
    close(master);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return out;
}

TEST(terminal, the_width_is_the_terminals) {
    const std::string text = "Joined-up handwriting, in ASCII.";
    EXPECT_EQ(on_terminal(80, {text}, nullptr), render(text, 80));
    EXPECT_EQ(on_terminal(40, {text}, "100"), render(text, 40));  // the terminal wins over COLUMNS
    // An explicit -w overrides the terminal's 40 columns, and 0 counts as a given value rather
    // than as a missing one.
    EXPECT_EQ(on_terminal(40, {"-w", "0", text}, nullptr), render(text, 0));
}

TEST(terminal, a_terminal_of_width_zero_falls_back_to_columns_then_80) {
    const std::string text = "Joined-up handwriting, in ASCII.";
    EXPECT_EQ(on_terminal(0, {text}, "50"), render(text, 50));
    EXPECT_EQ(on_terminal(0, {text}, nullptr), render(text, 80));
}

// The words of a shell command line: blanks separate them, and single or double
// quotes hold a word's blanks (the documents' examples need no more).
std::vector<std::string> shell_words(std::string_view line) {
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at < line.size()) {
        if (line[at] == ' ') {
            ++at;
            continue;
        }
        // A word is built from adjoining quoted and unquoted parts, so -w 30 "a b" gives the three
        // words -w, 30 and a b. An empty pair of quotes still yields a word, an empty one.
        std::string word;
        while (at < line.size() && line[at] != ' ') {
            const char quote = line[at];
            if (quote == '"' || quote == '\'') {
                // Only the same kind of quote closes the part, so a single quote inside double
                // quotes is kept as text. With no closing quote, the rest of the line is taken and
                // the scan ends.
                const std::size_t end = line.find(quote, at + 1);
                word += line.substr(at + 1, end - at - 1);
                at = end == std::string_view::npos ? line.size() : end + 1;
            } else {
                word += line[at++];
            }
        }
        words.push_back(word);
    }
    return words;
}

// The documents show their longhand-text examples as an 80-column terminal
// shows them: each "$ longhand-text ..." line is followed, up to the end of
// its block, by exactly what it prints there.
TEST(terminal, the_documents_examples_are_real_output_in_80_columns) {
    int checked = 0;
    for (const char* name : {"/README.md", "/doc/program.md", "/doc/repertoire.md"}) {
        std::ifstream in(std::string(LONGHAND_SOURCE_DIR) + name, std::ios::binary);
        ASSERT_TRUE(in) << name;
        std::vector<std::string> args;
        std::string shown;
        bool in_example = false;
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("$ longhand-text ", 0) == 0) {
                // The prefix, with the dollar sign and both blanks, is 16 characters long, so what
                // remains is just the arguments.
                args = shell_words(std::string_view(line).substr(16));
                shown.clear();
                in_example = true;
            } else if (in_example && line.rfind("```", 0) == 0) {
                EXPECT_EQ(on_terminal(80, args, nullptr), shown) << name << ": longhand-text " << args.back();
                ++checked;
                in_example = false;
            } else if (in_example) {
                // getline removes the newline, which has to go back for a byte-exact comparison
                // with the program's output.
                shown += line + '\n';
            }
        }
    }
    // Without a minimum, a change in how the documents mark their examples would match nothing and
    // the test would pass without checking anything.
    EXPECT_GE(checked, 3);
}

TEST(stream, each_line_is_drawn_as_soon_as_it_is_typed) {
    int to_child[2];
    int from_child[2];
    ASSERT_EQ(pipe(to_child), 0);
    ASSERT_EQ(pipe(from_child), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(to_child[0], STDIN_FILENO);
        dup2(from_child[1], STDOUT_FILENO);
        // If the child kept the write end of its own input pipe, it would never see end of file
        // there, even after the parent closes its end.
        close(to_child[1]);
        close(from_child[0]);
        unsetenv("COLUMNS");
        execl(longhand::test::longhand_text_path(), "longhand-text", "-w", "30", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(to_child[0]);
    // With the parent's copy of the write end closed, a child that dies early makes read return 0,
    // which fails the assertion below instead of hanging.
    close(from_child[1]);
    const std::string want = render("Hello", 30);
    ASSERT_EQ(write(to_child[1], "Hello\n", 6), 6);
    // The block arrives while standard input is still open.
    std::string got;
    char buf[4096];
    while (got.size() < want.size()) {
        const ssize_t n = read(from_child[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        ASSERT_GT(n, 0);
        got.append(buf, static_cast<std::size_t>(n));
    }
    EXPECT_EQ(got, want);
    // End of input is what lets the child finish, so this close has to come before waitpid.
    close(to_child[1]);
    int status = 0;
    waitpid(pid, &status, 0);
    close(from_child[0]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(stream, a_hundred_megabytes_of_lines_in_flat_memory) {
#if LONGHAND_SANITIZED
    GTEST_SKIP() << "sanitizers keep freed memory in quarantine";
#else
    const std::string line = "Pack my box with five dozen liquor jugs! The quick brown fox jumps over the lazy dog.\n";
    std::string piece;
    while (piece.size() < (1u << 20)) piece += line;
    // The piece holds whole lines only, so the division is exact: a line is 86 bytes, and 12193 of
    // them make 1048598 bytes, the first multiple to reach 1 MiB.
    const std::size_t lines_per_piece = piece.size() / line.size();
    const std::size_t pieces = 100;
    run_options opt;
    opt.program = longhand::test::longhand_text_path();
    opt.keep_output = false;
    opt.input_source = longhand::test::repeated(piece, pieces);
    const run_result r = longhand::test::run_longhand({"-w", "80"}, opt);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // The newline is cut off because it ends the line in the stream and is not part of the text
    // being drawn.
    const std::string block = render(line.substr(0, line.size() - 1), 80);
    EXPECT_EQ(r.out_bytes, pieces * lines_per_piece * block.size());
    // The limit of 16 MiB is far below the roughly 100 MiB of input, so holding the whole stream
    // at any point would break it.
    EXPECT_LT(r.max_rss_kib, 16 * 1024) << "peak resident memory in KiB";
#endif
}

TEST(stream, a_hundred_megabyte_line_with_a_width_in_flat_memory) {
#if LONGHAND_SANITIZED
    GTEST_SKIP() << "sanitizers keep freed memory in quarantine";
#else
    // There is no newline here, so all the repeated pieces form a single line, and the trailing
    // blank keeps words apart where two pieces meet.
    const std::string words = "Pack my box with five dozen liquor jugs, 42 times. ";
    std::string piece;
    while (piece.size() < (1u << 20)) piece += words;
    run_options opt;
    opt.program = longhand::test::longhand_text_path();
    opt.keep_output = false;
    opt.input_source = longhand::test::repeated(piece, 100);
    const run_result r = longhand::test::run_longhand({"-w", "80"}, opt);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // Output ends on a block boundary, with no block cut short.
    EXPECT_EQ(r.out_newlines % longhand::row_count, 0u);
    // At least a block for every 80 columns of the unwrapped line.
    EXPECT_GT(r.out_newlines, 100 * piece.size() / 80);
    EXPECT_LT(r.max_rss_kib, 16 * 1024) << "peak resident memory in KiB";
#endif
}

// Everything the engine gives for `input`, fed `step` bytes at a time.
std::string fed(std::string_view input, std::size_t step, std::vector<std::string_view> options) {
    // Options come as a flat list of name and value pairs, with an empty value for those that take
    // none. They are set before start, and input is fed only after it.
    longhand::command::engine e;
    for (std::size_t i = 0; i + 1 < options.size(); i += 2) EXPECT_TRUE(e.set_option(options[i], options[i + 1]));
    e.start(0, "");
    std::string out;
    for (std::size_t at = 0; at < input.size() && !e.stopped(); at += step) {
        std::string_view piece = input.substr(at, step);
        while (!piece.empty() && !e.stopped()) {
            // feed may consume only part of the piece and returns how much it took, so the
            // remainder is offered again once the pending output has been copied and taken.
            piece.remove_prefix(e.feed(piece));
            out += e.out();
            e.take();
        }
    }
    // finish brings out what is still pending, such as a last line with no newline, so out has to
    // be read once more afterwards.
    e.finish();
    out += e.out();
    EXPECT_EQ(e.exit_status(), 0);
    return out;
}

TEST(engine, any_split_of_the_input_gives_the_same_bytes) {
    // The accented letters are two bytes each, so a step of 1 splits them between calls. The empty
    // line, the tab and the unterminated last line are further places where a split could matter.
    const std::string input = "caf\xC3\xA9 na\xC3\xAFve\n\n\tab cd\nlast line without a newline";
    for (const auto& options : std::vector<std::vector<std::string_view>>{
             {"width", "0"}, {"width", "25", "right", ""}, {"width", "0", "paragraphs", "", "comment", "/*"}}) {
        const std::string whole = fed(input, input.size(), options);
        EXPECT_FALSE(whole.empty());
        for (const std::size_t step : {1u, 2u, 3u, 7u}) EXPECT_EQ(fed(input, step, options), whole) << step;
    }
    // Lines drawn one by one are the library's paragraphs.
    EXPECT_EQ(fed("ab\ncd\n", 1, {"width", "0"}), render("ab", 0) + render("cd", 0));
}

TEST(engine, a_long_line_drawn_block_by_block_is_the_librarys_wrapping) {
    // Words of varied widths with accents, digits and runs of spaces, and
    // one word wider than the width, so that some blocks can be cut early
    // and some cannot.
    std::string line;
    std::uint32_t seed = 12345;
    // The comma operator returns the second expression, a 15-bit number taken from the updated
    // seed. The fixed seed makes the same line on each run: the first draw is 21468, which modulo
    // 9 is 3 and picks the word with the umlaut.
    const auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
    const char* pieces[] = {"a", "bo", "caf\xC3\xA9", "M\xC3\xBCller", "101", "joined-up", "x", "  ", "wq"};
    while (line.size() < 300000) {
        line += pieces[next() % 9];
        // About one time in five no blank follows, so pieces run together into longer words.
        line += next() % 5 == 0 ? "" : " ";
        // One round adds at most 10 bytes, so the length cannot jump over this window, and the 61
        // bytes added here carry it past the end. The wide word therefore goes in exactly once.
        if (line.size() > 150000 && line.size() < 150020) line += std::string(60, 'm') + " ";
    }
    for (const std::int32_t width : {80, 9, 300}) {
        std::string w = std::to_string(width);
        const std::string want = render(line, width);
        EXPECT_EQ(fed(line + "\n", 4096, {"width", w}), want) << width;
        // This run leaves out the final newline and uses larger pieces, so the end of the line is
        // drawn by finish and must still match.
        EXPECT_EQ(fed(line, 65536, {"width", w}), want) << width;
    }
}

TEST(engine, many_short_lines_come_out_in_bounded_pieces) {
    std::string input;
    for (int i = 0; i < 20000; ++i) input += "abc\n";
    longhand::command::engine e;
    ASSERT_TRUE(e.set_option("width", "0"));
    ASSERT_TRUE(e.set_option("center", ""));
    e.start(0, "");
    std::string_view rest = input;
    std::size_t calls = 0;
    while (!rest.empty()) {
        rest.remove_prefix(e.feed(rest));
        // Output may pass the high-water mark by less than 4096 bytes before feed returns, which
        // leaves room for what was being drawn when the mark was reached.
        EXPECT_LT(e.out().size(), longhand::command::out_high_water + 4096);
        e.take();
        ++calls;
    }
    // All 80000 bytes are offered at once, so more than one call shows that feed stopped early to
    // have its output taken.
    EXPECT_GT(calls, 1u);
}

TEST(engine, options_check_their_values) {
    const struct {
        std::string_view name;
        std::string_view value;
        bool ok;
    } cases[] = {
        {"width", "0", true},          {"width", "2147483647", true}, {"width", "2147483648", false},
        {"width", "", false},          {"width", "-1", false},        {"width", " 1", false},
        {"tail", "007", true},         {"letter-spacing", "1x", false}, {"limit", "18446744073709551615", true},
        {"limit", "18446744073709551616", false}, {"comment", "<!--", true}, {"comment", "<!", false},
        {"ink", "#0af", true},         {"ink", "none", false},        {"background", "none", true},
        {"format", "svg", true},       {"format", "SVG", false},      {"missing", "error", true},
        {"center", "", true},          {"center", "x", false},        {"nonsense", "", false},
    };
    for (const auto& c : cases) {
        // Each case gets a new engine, so the exit status and message of a rejected option cannot
        // carry over into the next.
        longhand::command::engine e;
        EXPECT_EQ(e.set_option(c.name, c.value), c.ok) << c.name << "=" << c.value;
        EXPECT_EQ(e.exit_status(), c.ok ? 0 : 2) << c.name;
        EXPECT_EQ(e.err().empty(), c.ok) << c.name;
    }
}

}  // namespace

namespace {

// The longhand program's message mode, beside: its rows are held once, as
// standard input's are, not drawn and then gathered into a second copy.
TEST(longhand_message, holds_its_output_once) {
#if LONGHAND_SANITIZED
    GTEST_SKIP() << "sanitizers change memory use";
#else
    run_options opt;
    opt.keep_output = false;
    const run_result r = longhand::test::run_longhand({"-t", "20000000", "a", "b", "c"}, opt);
    EXPECT_EQ(r.status, 0);
    // Three texts with a tail of 20000000 columns each account for the 60 million bytes.
    EXPECT_GT(r.out_bytes, 60'000'000u);
    // A single copy of the output needs about 1.0 times its size and a second would bring it to
    // 2.0, so 1.5 tells the two apart with room for the rest of the process.
    EXPECT_LT(static_cast<double>(r.max_rss_kib) * 1024, 1.5 * static_cast<double>(r.out_bytes))
        << "peak resident memory in KiB";
#endif
}

}  // namespace
