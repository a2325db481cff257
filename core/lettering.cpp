// The owning types of the public interface, and render_text.
#include <cstring>
#include <functional>
#include <new>
#include <utility>

#include <longhand/render.hpp>

#include "core/canvas.hpp"
#include "core/records.hpp"

namespace longhand {

namespace detail {

namespace {
// One past the last Unicode code point, U+10FFFF, so each valid code point is an index below it.
constexpr std::size_t code_points = 0x110000;
}  // namespace

// One bit per code point: 0x110000 / 64 is 17408 words, or 136 KiB. That is why a list holds only
// a pointer to it and add_missing allocates it on first use.
struct code_point_set {
    std::uint64_t bits[code_points / 64];
};

missing_list::missing_list(missing_list&& other) noexcept
    : items(std::exchange(other.items, nullptr)),
      size(std::exchange(other.size, 0)),
      capacity(std::exchange(other.capacity, 0)),
      seen(std::exchange(other.seen, nullptr)) {}

missing_list& missing_list::operator=(missing_list&& other) noexcept {
    // Without this test a self-move would free both arrays and then keep pointers to the freed
    // memory.
    if (this != &other) {
        delete[] items;
        delete seen;
        items = std::exchange(other.items, nullptr);
        size = std::exchange(other.size, 0);
        capacity = std::exchange(other.capacity, 0);
        seen = std::exchange(other.seen, nullptr);
    }
    return *this;
}

missing_list::~missing_list() {
    delete[] items;
    delete seen;
}

// False means only that memory ran out; a character already listed counts as success and keeps its
// first position.
bool add_missing(missing_list& list, char32_t c) noexcept {
    // Keeps the index into bits in range: 0x110000 would be word 17408, one past the end.
    if (c >= code_points) c = 0xFFFD;
    if (list.seen == nullptr) {
        // Value-initialised: every bit clear.
        list.seen = new (std::nothrow) code_point_set();
        if (list.seen == nullptr) return false;
    }
    std::uint64_t& word = list.seen->bits[c / 64];
    const std::uint64_t bit = std::uint64_t{1} << (c % 64);
    if (word & bit) return true;
    if (list.size == list.capacity) {
        const std::size_t want = list.capacity == 0 ? 16 : list.capacity * 2;
        auto* fresh = new (std::nothrow) char32_t[want];
        if (fresh == nullptr) return false;
        if (list.size != 0) std::memcpy(fresh, list.items, list.size * sizeof(char32_t));
        delete[] list.items;
        list.items = fresh;
        list.capacity = want;
    }
    list.items[list.size++] = c;
    // Set only once the character is stored, so that a failed growth leaves set and list in
    // agreement. clear_missing finds the bits to clear through the list and would miss a bit
    // without an item.
    word |= bit;
    return true;
}

// Zeroing a whole word is enough, since each bit set in it belongs to an item of this same list:
// U+00E9 (233) clears word 3, which covers 192 to 255. An empty list never touches `seen`, which
// may still be null. Both allocations are kept for the next text.
void clear_missing(missing_list& list) noexcept {
    // Only the bits that were set: clearing the whole set would cost more
    // than most texts.
    for (std::size_t i = 0; i < list.size; ++i) list.seen->bits[list.items[i] / 64] = 0;
    list.size = 0;
}

}  // namespace detail

// The sizes and capacities are exchanged, not moved, because moving an array of integers only
// copies it: the source would keep its sizes beside null row pointers.
block::block(block&& other) noexcept
    : state_{std::move(other.state_.data), std::exchange(other.state_.size, {}),
             std::exchange(other.state_.capacity, {}), std::move(other.state_.missing)} {}

block& block::operator=(block&& other) noexcept {
    if (this != &other) {
        state_.data = std::move(other.state_.data);
        state_.size = std::exchange(other.state_.size, {});
        state_.capacity = std::exchange(other.state_.capacity, {});
        state_.missing = std::move(other.state_.missing);
    }
    return *this;
}

lettering::lettering(lettering&& other) noexcept
    : state_{std::move(other.state_.rows), std::move(other.state_.data), std::exchange(other.state_.size, 0),
             std::exchange(other.state_.capacity, 0), std::move(other.state_.missing)} {}

lettering& lettering::operator=(lettering&& other) noexcept {
    if (this != &other) {
        state_.rows = std::move(other.state_.rows);
        state_.data = std::move(other.state_.data);
        state_.size = std::exchange(other.state_.size, 0);
        state_.capacity = std::exchange(other.state_.capacity, 0);
        state_.missing = std::move(other.state_.missing);
    }
    return *this;
}

namespace engine {

namespace {

// Room for n more bytes of output; false when memory ran out.
bool reserve(detail::lettering_state& out, std::size_t n) noexcept {
    std::size_t& size = out.size;
    std::size_t& capacity = out.capacity;
    // Written as a subtraction because size + n could wrap around; size never exceeds capacity.
    if (n <= capacity - size) return true;
    if (n > SIZE_MAX / 2 - size) return false;
    std::size_t want = capacity < SIZE_MAX / 4 ? capacity * 2 : SIZE_MAX / 2;
    // Doubling may not suffice: with capacity 4096, size 4000 and n 5000, twice the capacity is
    // 8192, so 9000 is taken. The test against SIZE_MAX / 2 above keeps this sum from overflowing.
    if (want < size + n) want = size + n;
    if (want < 4096) want = 4096;
    std::unique_ptr<char[]> fresh(new (std::nothrow) char[want]);
    if (!fresh) return false;
    if (size != 0) std::memcpy(fresh.get(), out.data.get(), size);
    out.data = std::move(fresh);
    capacity = want;
    return true;
}

// Adds the block's missing characters to the whole text's.
bool merge_missing(detail::lettering_state& out, const block& rows) noexcept {
    for (const char32_t c : rows.missing()) {
        if (!detail::add_missing(out.missing, c)) return false;
    }
    return true;
}

}  // namespace

// Appends six rows with their newlines: six rows of 10 columns add 66 bytes. The size grows only
// at the end, so on failure text() is as before, though some missing characters may already have
// been merged.
bool append_block(lettering& into, const block& rows) noexcept {
    detail::lettering_state& out = detail::state(into);
    std::size_t added = row_count;
    for (int r = 0; r < row_count; ++r) added += rows.row(r).size();
    if (!reserve(out, added) || !merge_missing(out, rows)) return false;
    char* at = out.data.get() + out.size;
    for (int r = 0; r < row_count; ++r) {
        const std::string_view row = rows.row(r);
        // An empty row's view may hold a null pointer, which memcpy must not be given even for
        // zero bytes.
        if (!row.empty()) std::memcpy(at, row.data(), row.size());
        at += row.size();
        *at++ = '\n';
    }
    out.size += added;
    return true;
}

}  // namespace engine

std::size_t chunk_length(std::string_view rest, repertoire r) noexcept {
    const std::size_t n = chunk_length(rest);
    // The byte rule's cut stands when it cannot split a character: in the program's repertoire, at
    // the end of the text, or just after a newline.
    if (r == repertoire::program || n == rest.size() || rest[n - 1] == '\n') return n;
    // The last character that ends within the chunk.
    std::size_t end = 0;
    // For example, with n at 254 and a two-byte character starting at 253, next is 255, so the
    // chunk ends at 253.
    while (end < n) {
        const std::size_t next = engine::character_end(rest, end, r);
        if (next > n) break;
        end = next;
    }
    if (end != 0) return end;
    // One character alone is longer: cut it after its last code point that fits.
    for (;;) {
        std::size_t next;
        // Only `next`, the end of the code point, is wanted here; the break class is dropped.
        static_cast<void>(engine::break_class_at(rest, end, r, next));
        if (next > n) break;
        end = next;
    }
    return end;
}

render_status render_text(std::string_view text, const settings& s, layout l, lettering& out) noexcept {
    // A text inside out's own text() would be overwritten as it is read: lay
    // it out in a fresh lettering, which then replaces out.
    detail::lettering_state& kept = detail::state(out);
    const char* held = kept.data.get();
    const std::less<const char*> before;
    // Tests whether two half-open ranges overlap, against the whole capacity because rendering may
    // write past the current size. std::less orders unrelated pointers, which a plain < does not
    // guarantee.
    if (held != nullptr && !text.empty() && before(text.data(), held + kept.capacity) &&
        before(held, text.data() + text.size())) {
        lettering fresh;
        // Recurses once only: `fresh` has no buffer yet, so the overlap test fails there. The old
        // buffer, and `text` with it, is freed by the move below, after the last read.
        const render_status status = render_text(text, s, l, fresh);
        out = std::move(fresh);
        return status;
    }
    // Cleared before the settings are checked, so that invalid settings also leave an empty
    // result.
    kept.size = 0;
    detail::clear_missing(kept.missing);
    if (!engine::valid(s)) return render_status::invalid_settings;
    block& rows = kept.rows;
    // One block of `piece`, after what out holds.
    const auto add_block = [&](std::string_view piece) noexcept {
        // The size so far goes along because output_limit bounds the whole text, not one block.
        const render_status drawn = engine::render_block(piece, s, rows, kept.size);
        if (drawn != render_status::ok) return drawn;
        return engine::append_block(out, rows) ? render_status::ok : render_status::out_of_memory;
    };
    render_status status = render_status::ok;
    if (s.width > 0) {
        // As without a width, input mode draws no block for an empty text.
        if (!(l == layout::input && text.empty())) status = engine::wrap(text, s, out);
    } else if (l == layout::message) {
        status = add_block(text);
    } else {
        // Stops at the first block that fails. An empty text draws nothing here, while
        // layout::message still draws one block, six bare newlines. The loop relies on
        // chunk_length never returning 0 for a non-empty rest.
        for (std::size_t at = 0; at < text.size() && status == render_status::ok;) {
            const std::size_t n = chunk_length(text.substr(at), s.repertoire);
            status = add_block(text.substr(at, n));
            at += n;
        }
    }
    // Drops the blocks appended before the failure too, so a caller never sees part of a text; the
    // memory stays for the next render.
    if (status != render_status::ok) {
        kept.size = 0;
        detail::clear_missing(kept.missing);
    }
    return status;
}

}  // namespace longhand
