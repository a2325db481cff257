#include "cli/output.hpp"

#include <algorithm>
#include <cerrno>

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

result render_line(std::string_view text, const settings& s, lettering& scratch, write_fn writer) noexcept {
    // The argument scan admits no bad setting, so a failure is memory.
    if (render_text(text, s, layout::message, scratch) != render_status::ok) return {status::out_of_memory, ENOMEM};
    const std::string_view rows = scratch.text();
    return write_all(STDOUT_FILENO, rows.data(), rows.size(), writer);
}

}  // namespace longhand::cli
