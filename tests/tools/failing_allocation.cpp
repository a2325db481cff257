// Preloaded into the program by a test: allocations of exactly
// LONGHAND_FAIL_SIZE bytes fail, as when memory runs out for them. With
// LONGHAND_FAIL_NTH=N only the Nth of that size fails (counting from 1), so
// that each of several same-sized allocations can be refused in turn.
#include <atomic>
#include <cstddef>
#include <cstdlib>

extern "C" void* __libc_malloc(std::size_t size);

namespace {
std::size_t from_environment(const char* name) {
    const char* v = std::getenv(name);
    return v == nullptr ? 0 : static_cast<std::size_t>(std::strtoull(v, nullptr, 10));
}
std::atomic<std::size_t> seen{0};
}  // namespace

extern "C" void* malloc(std::size_t size) {
    static const std::size_t target = from_environment("LONGHAND_FAIL_SIZE");
    static const std::size_t nth = from_environment("LONGHAND_FAIL_NTH");
    if (target != 0 && size == target && (nth == 0 || ++seen == nth)) return nullptr;
    return __libc_malloc(size);
}
