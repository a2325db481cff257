// The floor: copies longhand's own output from standard input to standard
// output in writes of 64 KiB, as longhand writes it. What longhand takes
// beyond this is the cost of rendering; this much is the cost of the output.
#include <unistd.h>

#include <cerrno>
#include <vector>

int main() {
    std::vector<char> buf(64 * 1024);
    for (;;) {
        // Fill the buffer, so that every write but the last is a whole one.
        std::size_t have = 0;
        while (have < buf.size()) {
            const ssize_t got = read(STDIN_FILENO, buf.data() + have, buf.size() - have);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) return 1;
            if (got == 0) break;
            have += static_cast<std::size_t>(got);
        }
        for (std::size_t at = 0; at < have;) {
            const ssize_t w = write(STDOUT_FILENO, buf.data() + at, have - at);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) return 1;
            at += static_cast<std::size_t>(w);
        }
        if (have < buf.size()) return 0;
    }
}
