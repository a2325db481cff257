// What a WebAssembly module of the core needs from a C++ runtime, defined
// here so that the module imports nothing: the C++ runtime that defines the
// allocation functions also brings in abort and stdio. Include it in exactly
// one file of a module.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>

// The C library's memcpy and memchr take 1.6 KB, word at a time. Only the
// allocator calls memcpy (the core's own copies are inlined or single
// instructions), and with bulk memory one instruction does it. memchr looks for
// the end of a chunk of at most 254 bytes, which a byte loop finds in a
// fraction of the time drawing it takes.
extern "C" void* memcpy(void* to, const void* from, std::size_t n) noexcept {
    __builtin_memcpy(to, from, n);
    return to;
}
extern "C" void* memchr(const void* s, int c, std::size_t n) noexcept {
    const auto* p = static_cast<const unsigned char*>(s);
    for (; n > 0; ++p, --n) {
        if (*p == static_cast<unsigned char>(c)) return const_cast<unsigned char*>(p);
    }
    return nullptr;
}

// The C++ allocation functions the core uses, on the C library's allocator,
// and the tag it asks with: the C++ runtime that defines them also brings in
// abort and stdio. Allocation failure is reported, never thrown.
namespace std {
const nothrow_t nothrow{};
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return std::malloc(n != 0 ? n : 1); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return std::malloc(n != 0 ? n : 1); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
