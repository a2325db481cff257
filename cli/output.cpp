#include "cli/output.hpp"

#include <algorithm>
#include <cerrno>

#include "script/block_access.hpp"

namespace longhand::cli {
namespace {

// Some systems refuse a single write larger than SSIZE_MAX.
constexpr std::size_t MAX_WRITE = std::size_t{1} << 30;

}  // namespace

result write_all(int fd, const char* data, std::size_t size, write_fn writer) noexcept {
    while (size > 0) {
        const ssize_t k = writer(fd, data, std::min(size, MAX_WRITE));
        if (k < 0) {
            if (errno == EINTR) continue;
            return {status::WRITE_ERROR, errno};
        }
        if (k == 0) return {status::WRITE_ERROR, EIO};  // would loop for ever
        data += k;
        size -= static_cast<std::size_t>(k);
    }
    return {};
}

result render_line(std::string_view text, const settings& s, block& scratch, write_fn writer) noexcept {
    // The argument scan admits no negative setting, so a failure is memory.
    if (render_rows(text, s, scratch) != render_status::OK) return {status::OUT_OF_MEMORY, ENOMEM};
    for (int r = 0; r < ROW_COUNT; ++r) {
        // The renderer leaves room past every row, so the newline goes out in
        // the same write.
        *block_access::row_end(scratch, r) = '\n';
        const auto size = block_access::size(scratch)[r] + 1;
        const result w = write_all(STDOUT_FILENO, block_access::data(scratch)[r].get(), size, writer);
        if (w.status != status::OK) return w;
    }
    return {};
}

}  // namespace longhand::cli
