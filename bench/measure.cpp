// Runs a command several times with standard input and output redirected and
// prints the median wall time in seconds and the peak resident memory in KiB.
// OUTPUT is a file (created or emptied before each run) or "pipe": a pipe
// that another process drains, the time running until it has read the end.
// Usage: measure RUNS INPUT OUTPUT command [args...]
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Reads the pipe to its end, as a consumer of longhand's output would.
[[noreturn]] void drain(int fd) {
    std::vector<char> buf(64 * 1024);
    for (;;) {
        const ssize_t got = read(fd, buf.data(), buf.size());
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) _exit(got < 0 ? 1 : 0);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s RUNS INPUT OUTPUT command [args...]\n", argv[0]);
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    const bool to_pipe = std::strcmp(argv[3], "pipe") == 0;
    std::vector<double> seconds;
    long max_rss = 0;
    for (int k = 0; k < runs; ++k) {
        int p[2] = {-1, -1};
        if (to_pipe && pipe(p) != 0) return 1;
        const auto start = std::chrono::steady_clock::now();
        pid_t drainer = -1;
        if (to_pipe) {
            drainer = fork();
            if (drainer == 0) {
                close(p[1]);
                drain(p[0]);
            }
        }
        const pid_t pid = fork();
        if (pid == 0) {
            const int in = open(argv[2], O_RDONLY);
            const int out = to_pipe ? p[1] : open(argv[3], O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (in < 0 || out < 0) _exit(126);
            dup2(in, 0);
            dup2(out, 1);
            if (to_pipe) close(p[0]);
            execvp(argv[4], argv + 4);
            _exit(127);
        }
        if (to_pipe) {
            close(p[0]);
            close(p[1]);
        }
        int status = 0;
        rusage usage{};
        if (pid < 0 || wait4(pid, &status, 0, &usage) < 0) return 1;
        int drained = 0;
        if (to_pipe && (drainer < 0 || waitpid(drainer, &drained, 0) < 0)) return 1;
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || (to_pipe && drained != 0)) {
            std::fprintf(stderr, "measure: %s failed\n", argv[4]);
            return 1;
        }
        max_rss = std::max(max_rss, usage.ru_maxrss);
    }
    std::sort(seconds.begin(), seconds.end());
    std::printf("%.6f %ld\n", seconds[seconds.size() / 2], max_rss);
    return 0;
}
