#include "cli/output.hpp"

#include <algorithm>
#include <cerrno>

#include "core/block_access.hpp"

namespace longhand::cli {
namespace {

// Some systems refuse a single write larger than SSIZE_MAX.
constexpr std::size_t max_write = std::size_t{1} << 30;

}  // namespace

result write_all(int fd, const char* data, std::size_t size, write_fn writer) noexcept {
    while (size > 0) {
        const ssize_t k = writer(fd, data, std::min(size, max_write));
        if (k < 0) {
            if (errno == EINTR) continue;
            return {status::write_error, errno};
        }
        if (k == 0) return {status::write_error, EIO};  // would loop for ever
        data += k;
        size -= static_cast<std::size_t>(k);
    }
    return {};
}

result render_line(std::string_view text, const settings& s, block& scratch, write_fn writer) noexcept {
    // The argument scan admits no negative setting, so a failure is memory.
    if (render_rows(text, s, scratch) != render_status::ok) return {status::out_of_memory, ENOMEM};
    for (int r = 0; r < row_count; ++r) {
        // The renderer leaves room past every row, so the newline goes out in
        // the same write.
        *block_access::row_end(scratch, r) = '\n';
        const auto size = block_access::size(scratch)[r] + 1;
        const result w = write_all(STDOUT_FILENO, block_access::data(scratch)[r].get(), size, writer);
        if (w.status != status::ok) return w;
    }
    return {};
}

}  // namespace longhand::cli
