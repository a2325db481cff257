// The row writer: rows gathered in a buffer and written to a file descriptor
// in large writes.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <cstddef>
#include <memory>
#include <string_view>

#include <longhand/render.hpp>

namespace longhand::cli {

enum class status { ok, out_of_memory, write_error, read_error };

struct result {
    cli::status status = status::ok;
    int error = 0;  // errno of the failed read or write
};

// The writer and reader are seams for tests; the program uses ::write and ::read.
using write_fn = ssize_t (*)(int fd, const void* data, std::size_t size);
using read_fn = ssize_t (*)(int fd, void* data, std::size_t size);

// Writes the whole buffer, continuing after partial writes and EINTR.
result write_all(int fd, const char* data, std::size_t size, write_fn writer = ::write) noexcept;

// Output gathered in a fixed buffer: written when full and on flush(), and
// never again after a failed write.
class output_buffer {
public:
    static constexpr std::size_t default_capacity = 64 * 1024;

    explicit output_buffer(int fd, write_fn writer = ::write, std::size_t capacity = default_capacity) noexcept;
    // False when the buffer could not be obtained.
    [[nodiscard]] bool ready() const noexcept { return data_ != nullptr; }

    result append(std::string_view bytes) noexcept;
    // The block's six rows, each with its newline.
    result append_block(const block& rows) noexcept;
    result flush() noexcept;

private:
    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0;
    std::size_t capacity_;
    int fd_;
    write_fn writer_;
    result failed_;
};

// Renders `text` into `rows` and writes the six rows to file descriptor 1,
// each with its newline, in writes of a fixed buffer (one, for a block that
// fits it); the rows are held once, in the block they are drawn in. Nothing is written when rendering runs
// out of memory; after a failed write no later row is written.
result render_line(std::string_view text, const settings& s, block& rows, write_fn writer = ::write) noexcept;

}  // namespace longhand::cli
