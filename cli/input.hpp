// Input mode: standard input rendered chunk by chunk.
#pragma once

#include <cstdio>

#include "cli/output.hpp"

namespace longhand::cli {

// Renders every chunk of `in` as its own block until end of input. A read error
// stops the loop after the chunks before it have been written.
result render_input(std::FILE* in, const settings& s, lettering& scratch, write_fn writer = ::write);

}  // namespace longhand::cli
