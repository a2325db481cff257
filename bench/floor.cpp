// The floor: copies longhand's own output from standard input to standard
// output with one write call per row, which is all the output contract costs.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

int main() {
    std::vector<char> buf(1 << 20);
    std::size_t have = 0;
    for (;;) {
        const std::size_t got = std::fread(buf.data() + have, 1, buf.size() - have, stdin);
        have += got;
        std::size_t start = 0;
        while (const void* nl = std::memchr(buf.data() + start, '\n', have - start)) {
            const std::size_t end = static_cast<const char*>(nl) - buf.data() + 1;
            for (std::size_t at = start; at < end;) {
                const ssize_t w = write(STDOUT_FILENO, buf.data() + at, end - at);
                if (w <= 0) return 1;
                at += static_cast<std::size_t>(w);
            }
            start = end;
        }
        std::memmove(buf.data(), buf.data() + start, have - start);
        have -= start;
        if (got == 0) break;
        if (have == buf.size()) buf.resize(buf.size() * 2);
    }
    return 0;
}
