// Faults on the standard streams and in memory, large streams, and hostile
// input: longhand must report failures, never crash, hang or lose input.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli/input.hpp"
#include <longhand/render.hpp>
#include "tests/process.hpp"
#include "tests/rows.hpp"

namespace longhand::test {
namespace {

std::string prog() { return longhand_path(); }

using reference::blocks_of_input;

// A failure on standard output is one line on standard error and status 1.
void expect_write_error(const run_result& r, const std::string& reason) {
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, prog() + ": write error: " + reason + "\n");
}

TEST(output_faults, dev_full_is_a_write_error) {
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full on this system";
    run_options opt;
    opt.out = stdout_kind::dev_full;
    expect_write_error(run_longhand({"hello"}, opt), std::strerror(ENOSPC));
    opt.input = "ab\ncd\n";
    expect_write_error(run_longhand({}, opt), std::strerror(ENOSPC));
}

TEST(output_faults, closed_stdout_is_a_write_error) {
    run_options opt;
    opt.out = stdout_kind::closed;
    expect_write_error(run_longhand({"hello"}, opt), std::strerror(EBADF));
}

TEST(output_faults, closed_pipe_with_sigpipe_ignored_is_a_write_error) {
    run_options opt;
    opt.out = stdout_kind::no_reader;
    opt.ignore_sigpipe = true;
    expect_write_error(run_longhand({"hello"}, opt), std::strerror(EPIPE));
}

TEST(output_faults, closed_pipe_ends_the_program_quietly) {
    run_options opt;
    opt.out = stdout_kind::no_reader;
    const run_result r = run_longhand({"hello"}, opt);
    EXPECT_EQ(r.status, 128 + SIGPIPE);
    EXPECT_EQ(r.err, "");
}

TEST(input_faults, a_directory_as_stdin_is_a_read_error) {
    run_options opt;
    opt.stdin_path = "/";
    const run_result r = run_longhand({"-t", "2"}, opt);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, prog() + ": read error: " + std::strerror(EISDIR) + "\n");
}

// A spacing between two glyphs, or a tail after a glyph that leaves a stroke,
// of 2147483647 columns needs a 2 GiB row.
TEST(memory_faults, a_huge_spacing_or_tail_under_a_memory_limit_is_reported) {
#if LONGHAND_SANITIZED
    GTEST_SKIP() << "sanitizers reserve more address space than the limit allows";
#else
    const std::vector<std::vector<std::string>> runs{
        {"-i", "2147483647", "ab", "cd"},
        {"-t2147483647", "a"},
        {"-t2147483647", "C", "o", "E"},
        {"-t2147483647", "-i0"},  // input mode
    };
    for (const auto& args : runs) {
        run_options opt;
        opt.address_space = rlim_t{256} << 20;
        opt.input = "b\n";
        const run_result r = run_longhand(args, opt);
        EXPECT_EQ(r.status, 1) << testing::PrintToString(args);
        EXPECT_EQ(r.out, "") << testing::PrintToString(args);
        EXPECT_EQ(r.err, prog() + ": out of memory\n") << testing::PrintToString(args);
    }
#endif
}

// The library's own promise: when it runs out of memory it leaves every row
// of the block empty, also a block that held rows before. Run in a child
// whose address space is capped a little above what it already uses.
TEST(memory_faults, the_library_leaves_every_row_empty_when_memory_runs_out) {
#if LONGHAND_SANITIZED
    GTEST_SKIP() << "sanitizers reserve more address space than the limit allows";
#else
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        block b;
        if (render_rows("Hello", settings{}, b) != render_status::ok) _exit(2);
        long pages = 0;
        std::FILE* statm = std::fopen("/proc/self/statm", "r");
        if (statm == nullptr || std::fscanf(statm, "%ld", &pages) != 1) _exit(3);
        std::fclose(statm);
        const rlim_t limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (rlim_t{256} << 20);
        const rlimit lim{limit, limit};
        if (setrlimit(RLIMIT_AS, &lim) != 0) _exit(4);
        for (const settings s : {settings{2147483647, 0}, settings{0, 2147483647}}) {
            if (render_rows("Hello ab", s, b) != render_status::out_of_memory) _exit(5);
            for (int r = 0; r < row_count; ++r) {
                if (!b.row(r).empty()) _exit(6);
            }
            if (render_rows("Hello", settings{}, b) != render_status::ok || b.row(3).empty()) _exit(7);
        }
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1-7: the step that failed";
#endif
}

// A read error after some input: the chunks before it are out, then the error.
// The fake writer swaps a directory in under the stream once the first block is
// written, so the next read fails.
int stream_fd = -1;
int directory_fd = -1;
std::string captured;

ssize_t capture_then_break_input(int, const void* data, std::size_t size) {
    captured.append(static_cast<const char*>(data), size);
    if (std::count(captured.begin(), captured.end(), '\n') == row_count) dup2(directory_fd, stream_fd);
    return static_cast<ssize_t>(size);
}

TEST(input_faults, a_read_error_comes_after_the_chunks_read_before_it) {
    int p[2];
    ASSERT_EQ(pipe(p), 0);
    ASSERT_EQ(write(p[1], "ab\n", 3), 3);
    directory_fd = open("/", O_RDONLY);
    ASSERT_GE(directory_fd, 0);
    stream_fd = p[0];
    captured.clear();
    block b;
    const cli::result r = cli::render_input(p[0], settings{}, b, capture_then_break_input);
    EXPECT_EQ(r.status, cli::status::read_error);
    EXPECT_EQ(r.error, EISDIR);
    EXPECT_EQ(captured, block_of("ab\n"));
    close(p[0]);
    close(p[1]);
    close(directory_fd);
}

// The input loop against a fake read(2) and write(2): the reads hand out the
// input in pieces of a given size, with an EINTR before each; the writes take
// at most a given number of bytes, and may fail once after some calls.
struct fake_stream {
    std::string input;
    std::size_t at = 0;
    std::size_t per_read = 1;
    bool interrupt_next = true;
    std::string written;
    std::vector<std::size_t> write_sizes;  // every call
    std::vector<std::size_t> taken;        // what each successful call took
    std::size_t per_write = SIZE_MAX;
    int fail_write_with = 0;
    std::size_t fail_after_writes = 0;
    // Bytes written when each read was called, to see what went out before it.
    std::vector<std::size_t> written_at_read;
};
fake_stream stream;

ssize_t fake_read(int fd, void* data, std::size_t size) {
    EXPECT_EQ(fd, 0);
    stream.written_at_read.push_back(stream.written.size());
    if (stream.interrupt_next) {
        stream.interrupt_next = false;
        errno = EINTR;
        return -1;
    }
    stream.interrupt_next = true;
    const std::size_t n = std::min({size, stream.per_read, stream.input.size() - stream.at});
    std::memcpy(data, stream.input.data() + stream.at, n);
    stream.at += n;
    return static_cast<ssize_t>(n);
}

ssize_t fake_write(int fd, const void* data, std::size_t size) {
    EXPECT_EQ(fd, 1);
    stream.write_sizes.push_back(size);
    if (stream.fail_write_with != 0 && stream.write_sizes.size() > stream.fail_after_writes) {
        errno = stream.fail_write_with;
        return -1;
    }
    if (stream.write_sizes.size() % 2 == 0) {
        errno = EINTR;
        return -1;
    }
    const std::size_t n = std::min(size, stream.per_write);
    stream.taken.push_back(n);
    stream.written.append(static_cast<const char*>(data), n);
    return static_cast<ssize_t>(n);
}

cli::result run_fake(const std::string& input, std::size_t per_read, std::size_t per_write = SIZE_MAX) {
    stream = {};
    stream.input = input;
    stream.per_read = per_read;
    stream.per_write = per_write;
    block b;
    return cli::render_input(0, settings{}, b, fake_write, fake_read);
}

// Input cut at every size of read gives the same blocks: chunks are cut from
// the bytes, never from what one read returned.
TEST(input_loop, reads_of_any_size_give_the_same_blocks) {
    std::string input = std::string(600, 'a') + "\n" + std::string(254, 'o') + "\n\nab" +
                        std::string("\0c\r\n", 4) + std::string(253, 'b') + "\ncd";
    for (const std::size_t per_read : {std::size_t{1}, std::size_t{3}, std::size_t{253}, std::size_t{254},
                                       std::size_t{255}, std::size_t{4096}, std::size_t{1} << 20}) {
        const cli::result r = run_fake(input, per_read, 7);
        EXPECT_EQ(r.status, cli::status::ok) << per_read;
        EXPECT_EQ(stream.written, blocks_of_input(input, settings{})) << "reads of " << per_read;
    }
}

// The chunks of `input` that are complete without more bytes: those ending
// in a newline or of the greatest length.
std::string whole_chunks(const std::string& input) {
    std::string whole;
    for (const std::string& chunk : reference::chunks_of(input)) {
        if (chunk.back() == '\n' || chunk.size() == max_chunk) whole += chunk;
    }
    return whole;
}

// Each line's block is written before the next read, which may wait for the
// user: the line's rows are out when the program asks for more.
TEST(input_loop, every_block_is_written_before_the_next_read) {
    const std::string input = "ab\ncd\n" + std::string(300, 'o') + "\nlast";
    run_fake(input, 1);
    std::size_t lines_read = 0;
    std::string sent;
    for (std::size_t k = 0; k < stream.written_at_read.size(); ++k) {
        // Reads alternate EINTR and one byte; before the read of byte j, the
        // blocks of every chunk that ended before it are out.
        const std::size_t bytes_before = k / 2;
        const std::string expected = blocks_of_input(whole_chunks(input.substr(0, bytes_before)), {});
        ASSERT_EQ(stream.written_at_read[k], expected.size()) << "read " << k;
        lines_read = bytes_before;
    }
    EXPECT_EQ(lines_read, input.size());
    EXPECT_EQ(stream.written, blocks_of_input(input, settings{}));
}

// With input at hand the rows go out in whole buffers, not a write per block.
TEST(input_loop, rows_go_out_in_large_writes) {
    std::string input;
    while (input.size() < 60000) input += "The quick brown fox jumps over the lazy dog.\n";
    const cli::result r = run_fake(input, 1 << 20);
    ASSERT_EQ(r.status, cli::status::ok);
    const std::string expected = blocks_of_input(input, settings{});
    EXPECT_EQ(stream.written, expected);
    // Whole buffers, then the rest before the read that finds the end.
    const std::size_t capacity = cli::output_buffer::default_capacity;
    ASSERT_EQ(stream.taken.size(), expected.size() / capacity + 1);
    for (std::size_t k = 0; k + 1 < stream.taken.size(); ++k) EXPECT_EQ(stream.taken[k], capacity) << k;
    EXPECT_EQ(stream.taken.back(), expected.size() % capacity);
}

// A write error stops everything: it is reported once, nothing is written
// after it and no more input is read.
TEST(input_loop, a_write_error_stops_reading_and_writing) {
    std::string input;
    while (input.size() < 200000) input += "many lines of text\n";
    stream = {};
    stream.input = input;
    stream.per_read = 1 << 20;
    stream.fail_write_with = ENOSPC;
    stream.fail_after_writes = 2;  // the first buffer goes out, after one EINTR
    block b;
    const cli::result r = cli::render_input(0, settings{}, b, fake_write, fake_read);
    EXPECT_EQ(r.status, cli::status::write_error);
    EXPECT_EQ(r.error, ENOSPC);
    EXPECT_EQ(stream.write_sizes.size(), 3u);
    EXPECT_EQ(stream.written, blocks_of_input(input, settings{}).substr(0, cli::output_buffer::default_capacity));
    EXPECT_LT(stream.at, input.size());
}

// Input of any size streams through in constant memory.
TEST(large_input, a_hundred_megabytes_through_a_pipe_in_constant_memory) {
#if LONGHAND_SANITIZED
    GTEST_SKIP() << "sanitizers keep freed memory in quarantine";
#else
    const std::string line =
        "Pack my box with five dozen liquor jugs! The quick brown fox jumps over the lazy dog.\n";
    std::string piece;
    while (piece.size() < (1u << 20)) piece += line;
    const std::size_t lines_per_piece = piece.size() / line.size();
    const std::size_t pieces = (100u << 20) / piece.size() + 1;
    run_options opt;
    opt.keep_output = false;
    opt.input_source = repeated(piece, pieces);
    const run_result r = run_longhand({}, opt);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out_newlines, pieces * lines_per_piece * row_count);
    EXPECT_EQ(r.out_bytes, pieces * lines_per_piece * block_of(line).size());
    EXPECT_LT(r.max_rss_kib, 16 * 1024) << "peak resident memory in KiB";
#endif
}

TEST(large_input, a_one_megabyte_message_in_memory_proportional_to_its_output) {
#if LONGHAND_SANITIZED
    GTEST_SKIP() << "sanitizers change memory use";
#else
    // Many words: one argument may not be longer than 128 KiB on some systems.
    const std::string word(99, 'm');
    const std::vector<std::string> words(10000, word);
    std::string message;
    for (const auto& w : words) message += (message.empty() ? "" : " ") + w;
    run_options opt;
    const run_result r = run_longhand(words, opt);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, block_of(message));
    EXPECT_LT(static_cast<std::size_t>(r.max_rss_kib) * 1024, 3 * r.out_bytes + (8u << 20));
#endif
}

struct hostile_case {
    const char* name;
    std::vector<std::string> args;
    settings config;  // what args set
    std::string input;
};

std::vector<hostile_case> hostile_cases() {
    std::string every_byte_everywhere;
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        every_byte_everywhere += std::string(1, c) + "ab\n" + "a" + c + "b\n" + "ab" + c + "\n";
    }
    std::string all_bytes_in_one_run;
    for (int b = 255; b >= 0; --b) all_bytes_in_one_run += static_cast<char>(b);
    std::string mixed_long;
    for (int i = 0; i < 5000; ++i) mixed_long += static_cast<char>("Ab_ o9\x80\xff"[i % 8]);
    return {
        {"every_byte_first_middle_last", {}, {}, every_byte_everywhere},
        {"every_byte_in_one_run", {"-i", "0", "-t", "7"}, {0, 7}, all_bytes_in_one_run},
        {"very_long_line", {}, {}, std::string(100000, 'w') + "\n"},
        {"very_long_mixed_line", {"-i3"}, {3, 1}, mixed_long},
        {"only_spaces", {}, {}, std::string(1000, ' ') + "\n" + std::string(3, ' ')},
        {"only_underscores", {"-t9"}, {1, 9}, std::string(600, '_') + "\n_\n"},
        {"underscores_after_letters", {}, {}, "a" + std::string(500, '_') + "\no" + std::string(300, '_')},
        {"nuls", {}, {}, std::string("\0\0a\0b\n\0\n", 8) + std::string(300, '\0')},
        {"carriage_returns_and_tabs", {}, {}, "a\r\nb\tc\r\n\r"},
    };
}

void PrintTo(const hostile_case& c, std::ostream* os) { *os << c.name; }

class hostile_test : public testing::TestWithParam<hostile_case> {};

TEST_P(hostile_test, renders_every_chunk_without_error) {
    const hostile_case& c = GetParam();
    run_options opt;
    opt.input = c.input;
    const run_result r = run_longhand(c.args, opt);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, blocks_of_input(c.input, c.config));
}

INSTANTIATE_TEST_SUITE_P(input_mode, hostile_test, testing::ValuesIn(hostile_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(hostile_messages, a_hundred_thousand_words) {
    const std::vector<std::string> words(100000, "a");
    std::string message = "a";
    for (std::size_t k = 1; k < words.size(); ++k) message += " a";
    const run_result r = run_longhand(words);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, block_of(message));
}

TEST(hostile_messages, every_byte_but_nul_in_a_message) {
    std::string message;
    for (int b = 1; b < 256; ++b) {
        message += static_cast<char>(b);  // starts with byte 1, so never an option
    }
    const run_result r = run_longhand({message, message});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, block_of(message + " " + message));
}

}  // namespace
}  // namespace longhand::test

namespace longhand::test {
namespace {

// The program's 64 KiB output buffer may be refused: that is "out of
// memory", never a crash. Standard input's buffer has the same size, so each
// of the two is refused in turn. Sanitizers bring their own allocator, which
// the preloaded one cannot stand in for.
TEST(memory_faults, a_refused_output_buffer_is_out_of_memory) {
#if LONGHAND_SANITIZED
    GTEST_SKIP() << "sanitizers replace malloc";
#else
    const std::string preload = std::string("LD_PRELOAD=") + LONGHAND_FAILING_ALLOCATION;
    const struct {
        const char* name;
        std::vector<std::string> args;
        const char* nth;  // which 64 KiB allocation fails; empty for every one
    } cases[] = {
        {"standard input, every buffer", {}, ""},
        {"standard input, the first buffer", {}, "1"},
        {"standard input, the second buffer", {}, "2"},
        {"a message", {"hello", "world"}, ""},
        {"a message, the first buffer", {"hello", "world"}, "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        run_options opt;
        opt.input = "hello\nworld\n";
        opt.environment = {preload, "LONGHAND_FAIL_SIZE=65536", std::string("LONGHAND_FAIL_NTH=") + c.nth};
        const run_result r = run_longhand(c.args, opt);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, prog() + ": out of memory\n");
        EXPECT_EQ(r.out, "");
        // Without the failure the same run draws both words.
        opt.environment = {preload};
        const run_result whole = run_longhand(c.args, opt);
        EXPECT_EQ(whole.status, 0);
        EXPECT_EQ(whole.out, c.args.empty() ? block_of("hello\n") + block_of("world\n") : block_of("hello world"));
    }
#endif
}

}  // namespace
}  // namespace longhand::test
