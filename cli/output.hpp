// The row writer: blocks go to a file descriptor, one write per block.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <cstddef>
#include <string_view>

#include <longhand/render.hpp>

namespace longhand::cli {

enum class status { ok, out_of_memory, write_error, read_error };

struct result {
    cli::status status = status::ok;
    int error = 0;  // errno of the failed read or write
};

// The writer is a seam for tests; the program uses ::write.
using write_fn = ssize_t (*)(int fd, const void* data, std::size_t size);

// Writes the whole buffer, continuing after partial writes and EINTR.
result write_all(int fd, const char* data, std::size_t size, write_fn writer = ::write) noexcept;

// Renders `text` into `scratch` and writes the six rows to file descriptor 1,
// each with its newline, in one write. Nothing is written when rendering runs
// out of memory; after a failed write no later row is written.
result render_line(std::string_view text, const settings& s, lettering& scratch, write_fn writer = ::write) noexcept;

}  // namespace longhand::cli
