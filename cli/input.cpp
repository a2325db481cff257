#include "cli/input.hpp"

#include <array>
#include <cerrno>
#include <cstring>

namespace longhand::cli {
namespace {

enum class read_status { CHUNK, END, ERROR };

// fgets cannot say how many bytes it stored when the line holds a NUL, so the
// buffer is pre-filled with a non-NUL byte: the last NUL is then the terminator.
read_status read_chunk(std::FILE* in, std::array<char, MAX_CHUNK + 2>& buf, std::size_t& len) {
    constexpr int size = MAX_CHUNK + 1;
    std::memset(buf.data(), '\n', size);
    if (std::fgets(buf.data(), size, in) == nullptr) {
        return std::ferror(in) ? read_status::ERROR : read_status::END;
    }
    len = MAX_CHUNK;
    while (buf[len] != '\0') --len;
    return read_status::CHUNK;
}

}  // namespace

result render_input(std::FILE* in, const settings& s, block& scratch, write_fn writer) {
    std::array<char, MAX_CHUNK + 2> message_buf;
    std::size_t len = 0;
    for (;;) {
        switch (read_chunk(in, message_buf, len)) {
            case read_status::END:
                return {};
            case read_status::ERROR:
                return {status::READ_ERROR, errno};
            case read_status::CHUNK:
                break;
        }
        const result r = render_line({message_buf.data(), len}, s, scratch, writer);
        if (r.status != status::OK) return r;
    }
}

}  // namespace longhand::cli
