#include "cli/output.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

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

output_buffer::output_buffer(int fd, write_fn writer, std::size_t capacity) noexcept
    : data_(new (std::nothrow) char[capacity]), capacity_(capacity), fd_(fd), writer_(writer) {}

result output_buffer::flush() noexcept {
    if (failed_.status != status::ok) return failed_;
    const std::size_t n = size_;
    size_ = 0;
    failed_ = write_all(fd_, data_.get(), n, writer_);
    return failed_;
}

result output_buffer::append(std::string_view bytes) noexcept {
    if (failed_.status != status::ok) return failed_;
    while (bytes.size() > capacity_ - size_) {
        // Filled to the end before each write, so that every write but the
        // last is a whole buffer.
        const std::size_t n = capacity_ - size_;
        std::memcpy(data_.get() + size_, bytes.data(), n);
        size_ = capacity_;
        bytes.remove_prefix(n);
        if (const result r = flush(); r.status != status::ok) return r;
    }
    if (!bytes.empty()) std::memcpy(data_.get() + size_, bytes.data(), bytes.size());
    size_ += bytes.size();
    return {};
}

result output_buffer::append_block(const block& rows) noexcept {
    if (failed_.status != status::ok) return failed_;
    std::size_t total = row_count;
    for (int r = 0; r < row_count; ++r) total += rows.row(r).size();
    if (total <= capacity_ - size_) {
        // The usual case: the whole block fits, copied with no further check.
        char* at = data_.get() + size_;
        for (int r = 0; r < row_count; ++r) {
            const std::string_view row = rows.row(r);
            if (!row.empty()) std::memcpy(at, row.data(), row.size());
            at += row.size();
            *at++ = '\n';
        }
        size_ += total;
        return {};
    }
    for (int r = 0; r < row_count; ++r) {
        if (const result a = append(rows.row(r)); a.status != status::ok) return a;
        if (const result a = append("\n"); a.status != status::ok) return a;
    }
    return {};
}

result render_line(std::string_view text, const settings& s, block& rows, write_fn writer) noexcept {
    // The rows go out from the block they are drawn in, through a fixed
    // buffer: gathering them into a lettering's text first would hold the
    // output twice. A message is one block, so this is render_text's bytes.
    // The argument scan admits no bad setting, so a failure is memory.
    if (render_rows(text, s, rows) != render_status::ok) return {status::out_of_memory, ENOMEM};
    output_buffer out(STDOUT_FILENO, writer);
    if (!out.ready()) return {status::out_of_memory, ENOMEM};
    if (const result r = out.append_block(rows); r.status != status::ok) return r;
    return out.flush();
}

}  // namespace longhand::cli
