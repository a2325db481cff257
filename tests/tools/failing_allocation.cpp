// Preloaded into the program by a test: every allocation of exactly
// LONGHAND_FAIL_SIZE bytes fails, as when memory runs out for it.
#include <cstddef>
#include <cstdlib>

extern "C" void* __libc_malloc(std::size_t size);

namespace {
std::size_t failing_size() {
    const char* v = std::getenv("LONGHAND_FAIL_SIZE");
    return v == nullptr ? 0 : static_cast<std::size_t>(std::strtoull(v, nullptr, 10));
}
}  // namespace

extern "C" void* malloc(std::size_t size) {
    static const std::size_t target = failing_size();
    if (target != 0 && size == target) return nullptr;
    return __libc_malloc(size);
}
