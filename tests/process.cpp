/*
 * Runs one child process to its end and collects its output, exit status and peak memory.
 * run_longhand sets up the streams and forks; in the new process, child moves the descriptors into
 * place and execs the program. The parent then feeds input and drains stdout and stderr in one
 * poll loop, so that neither side blocks the other with a full pipe, and reaps the child once both
 * outputs have ended. A failed exec shows up as status 127.
 */
#include "tests/process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace longhand::test {

const char* longhand_path() { return LONGHAND_PATH; }
const char* longhand_text_path() { return LONGHAND_TEXT_PATH; }

namespace {

// Call it straight after the system call it judges, while errno is still that call's.
void check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

[[noreturn]] void child(const std::vector<std::string>& args, const run_options& opt, int in_fd, int out_fd,
                        int err_fd) {
    // Only async-signal-safe calls between fork and exec.
    if (in_fd >= 0) dup2(in_fd, 0);
    if (opt.out == stdout_kind::closed) {
        close(1);
    } else {
        dup2(out_fd, 1);
    }
    dup2(err_fd, 2);
    // Drops the inherited pipe ends. If the child kept the write end of its own input pipe, it
    // would never see end of input.
    for (int fd = 3; fd < 64; ++fd) close(fd);
    if (opt.ignore_sigpipe) signal(SIGPIPE, SIG_IGN);
    if (opt.address_space != 0) {
        const rlimit lim{opt.address_space, opt.address_space};
        setrlimit(RLIMIT_AS, &lim);
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(opt.program != nullptr ? opt.program : longhand_path()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // _exit skips the exit handlers and the unflushed stdio buffers copied from the test process.
    _exit(127);
}

}  // namespace

run_result run_longhand(const std::vector<std::string>& args, const run_options& opt) {
    int in_pipe[2] = {-1, -1};
    int out_pipe[2] = {-1, -1};
    int err_pipe[2];
    int in_fd = -1;
    // stdin_fd wins over stdin_path, and either one leaves in_pipe at -1, so opt.input is then not
    // sent.
    if (opt.stdin_fd >= 0) {
        in_fd = opt.stdin_fd;
    } else if (opt.stdin_path != nullptr) {
        in_fd = open(opt.stdin_path, O_RDONLY);
        check(in_fd >= 0, "open stdin");
    } else {
        check(pipe(in_pipe) == 0, "pipe");
        in_fd = in_pipe[0];
    }
    int out_fd = -1;
    if (opt.out == stdout_kind::dev_full) {
        out_fd = open("/dev/full", O_WRONLY);
        check(out_fd >= 0, "open /dev/full");
    } else if (opt.out != stdout_kind::closed) {
        check(pipe(out_pipe) == 0, "pipe");
        out_fd = out_pipe[1];
        if (opt.out == stdout_kind::no_reader) {
            close(out_pipe[0]);  // before fork, so that no reader exists anywhere
            out_pipe[0] = -1;
        }
    }
    check(pipe(err_pipe) == 0, "pipe");

    const pid_t pid = fork();
    check(pid >= 0, "fork");
    if (pid == 0) child(args, opt, in_fd, out_fd, err_pipe[1]);

    // The caller's own stdin_fd stays open. The write ends closed next must go, or the reads below
    // would never reach end of file.
    if (in_fd != opt.stdin_fd) close(in_fd);
    if (out_fd >= 0) close(out_fd);
    close(err_pipe[1]);

    // The child's end of a closed pipe must not kill the test.
    struct sigaction ignore{}, old{};
    ignore.sa_handler = SIG_IGN;
    // Set after the fork, so the child does not inherit it. A write with no reader left now fails
    // with EPIPE.
    sigaction(SIGPIPE, &ignore, &old);

    run_result r;
    std::string pending = opt.input;
    std::size_t sent = 0;
    int to_child = in_pipe[1];
    // poll promises only some room: a blocking write of a large input could stall here while the
    // child stalls on its full output pipe.
    if (to_child >= 0) fcntl(to_child, F_SETFL, O_NONBLOCK);
    int from_out = out_pipe[0];
    int from_err = err_pipe[0];
    std::vector<char> buf(1 << 16);
    while (from_out >= 0 || from_err >= 0) {
        // opt.input goes first, then the pieces from input_source; when there are no more, closing
        // the pipe gives the child end of input.
        if (to_child >= 0 && sent == pending.size()) {
            pending.clear();
            sent = 0;
            if (!opt.input_source || !opt.input_source(pending)) {
                close(to_child);
                to_child = -1;
            }
        }
        pollfd fds[3];
        int n = 0;
        if (to_child >= 0) fds[n++] = {to_child, POLLOUT, 0};
        if (from_out >= 0) fds[n++] = {from_out, POLLIN, 0};
        if (from_err >= 0) fds[n++] = {from_err, POLLIN, 0};
        if (poll(fds, static_cast<nfds_t>(n), -1) < 0) {
            if (errno == EINTR) continue;
            check(false, "poll");
        }
        for (int k = 0; k < n; ++k) {
            if (fds[k].revents == 0) continue;
            const int fd = fds[k].fd;
            if (fd == to_child) {
                const ssize_t w = write(fd, pending.data() + sent, pending.size() - sent);
                if (w > 0) {
                    sent += static_cast<std::size_t>(w);
                } else if (errno != EAGAIN && errno != EINTR) {
                    close(to_child);  // the child stopped reading
                    to_child = -1;
                }
                continue;
            }
            const ssize_t got = read(fd, buf.data(), buf.size());
            if (got <= 0) {
                if (got < 0 && errno == EINTR) continue;
                close(fd);
                (fd == from_out ? from_out : from_err) = -1;
                continue;
            }
            if (fd == from_err) {
                r.err.append(buf.data(), static_cast<std::size_t>(got));
                continue;
            }
            // Counted even when not kept, so a huge output can be checked without holding it in
            // memory.
            r.out_bytes += static_cast<std::size_t>(got);
            r.out_newlines += static_cast<std::size_t>(std::count(buf.data(), buf.data() + got, '\n'));
            if (opt.keep_output) r.out.append(buf.data(), static_cast<std::size_t>(got));
        }
    }
    // Must come before wait4: a child that has closed its outputs but still reads would otherwise
    // wait for input forever.
    if (to_child >= 0) close(to_child);

    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0) check(errno == EINTR, "wait4");
    sigaction(SIGPIPE, &old, nullptr);
    // A child killed by signal 9 gives 137, as a shell reports it.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.max_rss_kib = usage.ru_maxrss;  // KiB on Linux and FreeBSD
    return r;
}

}  // namespace longhand::test
