// The program at the other end of pipes, as a terminal or a pipeline drives
// it: each line's block must come out before the next line is sent.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "tests/process.hpp"
#include "tests/reference.hpp"

namespace longhand::test {
namespace {

// Only a guard against a hang: a block that never comes fails the test after
// this long, however slow the machine.
constexpr int hang_guard_ms = 60000;

class line_by_line : public testing::Test {
protected:
    void SetUp() override {
        int in[2];
        int out[2];
        ASSERT_EQ(pipe(in), 0);
        ASSERT_EQ(pipe(out), 0);
        pid_ = fork();
        ASSERT_GE(pid_, 0);
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            for (int fd = 3; fd < 64; ++fd) close(fd);
            execl(longhand_path(), longhand_path(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        to_child_ = in[1];
        from_child_ = out[0];
    }

    void TearDown() override {
        if (to_child_ >= 0) close(to_child_);
        if (from_child_ >= 0) close(from_child_);
        if (pid_ > 0) {
            int status = 0;
            waitpid(pid_, &status, 0);
        }
    }

    void send(const std::string& bytes) {
        ASSERT_EQ(write(to_child_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

    // Reads until `size` bytes have come or the guard runs out.
    std::string receive(std::size_t size) {
        std::string got;
        char buf[4096];
        while (got.size() < size) {
            pollfd p{from_child_, POLLIN, 0};
            const int ready = poll(&p, 1, hang_guard_ms);
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0) break;
            const ssize_t n = read(from_child_, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got.append(buf, static_cast<std::size_t>(n));
        }
        return got;
    }

    // Closes the program's input and returns the rest of its output and its status.
    std::string finish(int& status) {
        close(to_child_);
        to_child_ = -1;
        std::string rest;
        char buf[4096];
        for (ssize_t n; (n = read(from_child_, buf, sizeof buf)) != 0;) {
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) break;
            rest.append(buf, static_cast<std::size_t>(n));
        }
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return rest;
    }

    pid_t pid_ = -1;
    int to_child_ = -1;
    int from_child_ = -1;
};

TEST_F(line_by_line, each_block_comes_before_the_next_line_is_sent) {
    // Short and long lines, an empty one, a line of exactly one chunk, and a
    // line longer than a chunk, whose first chunk is drawn before its newline.
    const std::vector<std::string> lines{"Hello, world\n", "\n", "ab\n", std::string(254, 'o'),
                                         std::string(300, 'b') + "\n", "Joined up.\n"};
    for (const std::string& line : lines) {
        send(line);
        std::string drawn;
        for (const std::string& chunk : reference::chunks_of(line)) drawn += reference::block_of(chunk, settings{});
        EXPECT_EQ(receive(drawn.size()), drawn) << "after sending " << line.size() << " bytes";
    }
    // A last line without a newline is drawn at the end of input.
    send("end");
    int status = -1;
    EXPECT_EQ(finish(status), reference::block_of("end", settings{}));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(line_by_line, a_line_in_pieces_is_one_block_drawn_when_it_ends) {
    send("Pack my ");
    send("box");
    send(" with jugs\nand");
    const std::string first = reference::block_of("Pack my box with jugs\n", settings{});
    EXPECT_EQ(receive(first.size()), first);
    send(" more\n");
    const std::string second = reference::block_of("and more\n", settings{});
    EXPECT_EQ(receive(second.size()), second);
    int status = -1;
    EXPECT_EQ(finish(status), "");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
}  // namespace longhand::test
