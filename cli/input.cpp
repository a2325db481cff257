#include "cli/input.hpp"

#include <array>
#include <cerrno>
#include <cstring>

namespace longhand::cli {
namespace {

enum class read_status { chunk, end, error };

// fgets cannot say how many bytes it stored when the line holds a NUL, so the
// buffer is pre-filled with a non-NUL byte: the last NUL is then the terminator.
read_status read_chunk(std::FILE* in, std::array<char, max_chunk + 2>& buf, std::size_t& len) {
    constexpr int size = max_chunk + 1;
    std::memset(buf.data(), '\n', size);
    if (std::fgets(buf.data(), size, in) == nullptr) {
        return std::ferror(in) ? read_status::error : read_status::end;
    }
    len = max_chunk;
    while (buf[len] != '\0') --len;
    return read_status::chunk;
}

}  // namespace

result render_input(std::FILE* in, const settings& s, lettering& scratch, write_fn writer) {
    std::array<char, max_chunk + 2> message_buf;
    std::size_t len = 0;
    for (;;) {
        switch (read_chunk(in, message_buf, len)) {
            case read_status::end:
                return {};
            case read_status::error:
                return {status::read_error, errno};
            case read_status::chunk:
                break;
        }
        const result r = render_line({message_buf.data(), len}, s, scratch, writer);
        if (r.status != status::ok) return r;
    }
}

}  // namespace longhand::cli
