// Input mode's chunks: what fgets reads into a 256-byte buffer, at most 254
// bytes, ending after a newline, which stays in the chunk. Pure, so that the
// WebAssembly module and the benchmarks split text in memory the same way.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

namespace longhand::cli {

inline constexpr int max_chunk = 254;

// Length of the first chunk of a non-empty `rest`.
inline std::size_t chunk_length(std::string_view rest) noexcept {
    const std::size_t limit = rest.size() < max_chunk ? rest.size() : max_chunk;
    const void* newline = std::memchr(rest.data(), '\n', limit);
    return newline == nullptr ? limit : static_cast<std::size_t>(static_cast<const char*>(newline) - rest.data()) + 1;
}

}  // namespace longhand::cli
