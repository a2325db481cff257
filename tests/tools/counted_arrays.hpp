// The array allocation functions replaced by counting ones (counted_arrays.cpp):
// linked into a binary of its own, to count what the library holds. The
// library allocates its rows and letterings with new (std::nothrow) char[].
#pragma once

#include <cstddef>

namespace longhand::test::counted {
// Array allocations made while `counting` is set.
extern bool counting;
extern std::size_t allocations;
// The bytes array allocations hold, and the most they held since a caller
// last set peak_bytes (to live_bytes, to count from there).
extern std::size_t live_bytes;
extern std::size_t peak_bytes;
}  // namespace longhand::test::counted
