// Input mode: standard input rendered chunk by chunk.
#pragma once

#include "cli/output.hpp"

namespace longhand::cli {

// Renders every chunk of the input on `in_fd` (see longhand::chunk_length) as
// its own block until end of input, the rows gathered in large writes to file
// descriptor 1. Before every read that may wait for input, the rows of the
// chunks read so far are written, so that each line's block appears as soon as
// the line is typed. A read error stops the loop after the chunks before it
// have been written; so does running out of memory.
result render_input(int in_fd, const settings& s, block& scratch, write_fn writer = ::write,
                    read_fn reader = ::read) noexcept;

}  // namespace longhand::cli
