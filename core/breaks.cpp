// Where a line may break and where a character ends, for wrapping and
// chunking: the classes of the Unicode line-break rules, looked up in tables
// made at compile time, and a letter kept with its marks.
#include <array>
#include <cstddef>

#include "core/canvas.hpp"
#include "core/unicode.hpp"

namespace longhand::engine {

using unicode::combining_at;

namespace {
// The class of each byte that is a character by itself, looked up at once:
// wrapping asks for every character. In the full repertoire a byte past
// ASCII starts a sequence to decode: `multi_byte` there. All 256 bytes, so
// that the break finder's runs test one table entry a byte.
constexpr auto multi_byte = static_cast<unicode::break_class>(0xFF);
using byte_classes = std::array<unicode::break_class, 256>;
constexpr std::array<byte_classes, 2> classes_of_bytes = [] {
    std::array<byte_classes, 2> a{};
    for (char32_t c = 0; c < 256; ++c) {
        // The program's repertoire breaks at a space and after a hyphen, and
        // at no byte with the top bit set (0xA0 draws as a space, unbroken).
        const bool breaks = c == ' ' || c == '-' || (c >= '0' && c <= '9');
        a[0][c] = breaks ? unicode::break_class_of(c) : unicode::break_class::other;
        a[1][c] = c >= 0x80 ? multi_byte : unicode::break_class_of(c);
    }
    return a;
}();

constexpr const byte_classes& byte_classes_of(repertoire r) noexcept {
    return classes_of_bytes[r == repertoire::program ? 0 : 1];
}

constexpr unicode::break_class class_of_byte(unsigned c, repertoire r) noexcept { return byte_classes_of(r)[c]; }

// break_between for every pair of classes, looked up at once.
constexpr std::size_t class_count = static_cast<std::size_t>(unicode::break_class::mark) + 1;
constexpr std::array<std::array<unicode::break_kind, class_count>, class_count> breaks_between = [] {
    std::array<std::array<unicode::break_kind, class_count>, class_count> a{};
    for (std::size_t b = 0; b < class_count; ++b) {
        for (std::size_t n = 0; n < class_count; ++n) {
            a[b][n] = unicode::break_between(static_cast<unicode::break_class>(b), static_cast<unicode::break_class>(n));
        }
    }
    return a;
}();

constexpr unicode::break_kind break_kind_of(unicode::break_class before, unicode::break_class next) noexcept {
    return breaks_between[static_cast<std::size_t>(before)][static_cast<std::size_t>(next)];
}

// What the break finder's run of letters and spaces takes for granted.
static_assert(break_kind_of(unicode::break_class::other, unicode::break_class::other) == unicode::break_kind::none);
static_assert(break_kind_of(unicode::break_class::other, unicode::break_class::space) == unicode::break_kind::none);
static_assert(break_kind_of(unicode::break_class::space, unicode::break_class::space) == unicode::break_kind::none);
static_assert(break_kind_of(unicode::break_class::space, unicode::break_class::other) == unicode::break_kind::allowed);
}  // namespace

unicode::break_class break_class_at(std::string_view t, std::size_t i, repertoire r, std::size_t& end) noexcept {
    const auto* p = reinterpret_cast<const unsigned char*>(t.data());
    if (const unicode::break_class c = class_of_byte(p[i], r); c != multi_byte) {
        end = i + 1;
        return c;
    }
    char32_t c;
    end = i + unicode::decode(p + i, t.size() - i, c);
    return c == unicode::invalid ? unicode::break_class::other : unicode::break_class_of(c);
}

std::size_t character_end(std::string_view t, std::size_t i, repertoire r) noexcept {
    std::size_t end;
    const unicode::break_class c = break_class_at(t, i, r, end);
    if (r == repertoire::program || !unicode::takes_marks(c)) return end;
    const auto* p = reinterpret_cast<const unsigned char*>(t.data());
    while (end < t.size()) {
        std::size_t next;
        // The marks the letter takes as drawn (all of U+0300..U+036F, the
        // double diacritics of class GL among them), and any of class CM.
        const bool drawn_mark = end + 1 < t.size() && (p[end] & 0xFE) == 0xCC && (p[end + 1] & 0xC0) == 0x80 &&
                                combining_at(p + end) <= unicode::last_combining;
        if (break_class_at(t, end, r, next) != unicode::break_class::mark && !drawn_mark) break;
        end = next;
    }
    return end;
}

std::size_t break_finder::next(bool& forced, std::size_t& word_begin, std::size_t& word_end) noexcept {
    using unicode::break_class;
    forced = false;
    const std::size_t from = at;
    word_begin = at;
    word_end = at;
    bool in_word = false;
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const byte_classes& classes = byte_classes_of(r);
    const std::size_t n = text.size();
    const auto is = [&](std::size_t i, break_class c) { return i < n && classes[p[i]] == c; };
    while (at < n) {
        if (started && classes[p[at]] == break_class::other &&
            (prev == break_class::other || (prev == break_class::space && at == from))) {
            // Most of a text: letters, spaces, and the break before the next
            // letter, taken a run at a time.
            if (!in_word) word_begin = at;
            in_word = true;
            do ++at;
            while (is(at, break_class::other));
            word_end = at;
            prev = break_class::other;
            if (!is(at, break_class::space)) continue;
            do ++at;
            while (is(at, break_class::space));
            prev = break_class::space;
            if (is(at, break_class::other)) return at;
            continue;
        }
        std::size_t end;
        const break_class c = break_class_at(text, at, r, end);
        const bool attached = c == break_class::mark && started && unicode::takes_marks(prev);
        const unicode::break_kind k = started ? break_kind_of(prev, c) : unicode::break_kind::none;
        if (k != unicode::break_kind::none && at != from) {
            forced = k == unicode::break_kind::forced;
            return at;
        }
        started = true;
        if (!attached) prev = c == break_class::mark ? break_class::other : c;
        if (!unicode::is_gap(prev)) {
            // An attached mark ends its character, which began the word already.
            if (!in_word) word_begin = at;
            in_word = true;
            word_end = end;
        }
        at = end;
    }
    return text.size();
}

}  // namespace longhand::engine
