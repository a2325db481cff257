// The owning types of the public interface, and render_text.
#include <cstring>
#include <functional>
#include <new>
#include <utility>

#include <longhand/render.hpp>

#include "core/canvas.hpp"

namespace longhand {

namespace detail {

namespace {
constexpr std::size_t code_points = 0x110000;
constexpr std::size_t seen_words = code_points / 64;
}  // namespace

code_point_list::code_point_list(code_point_list&& other) noexcept
    : items_(std::exchange(other.items_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)),
      seen_(std::exchange(other.seen_, nullptr)) {}

code_point_list& code_point_list::operator=(code_point_list&& other) noexcept {
    if (this != &other) {
        delete[] items_;
        delete[] seen_;
        items_ = std::exchange(other.items_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
        seen_ = std::exchange(other.seen_, nullptr);
    }
    return *this;
}

code_point_list::~code_point_list() {
    delete[] items_;
    delete[] seen_;
}

bool code_point_list::add(char32_t c) noexcept {
    if (c >= code_points) c = 0xFFFD;
    if (seen_ == nullptr) {
        seen_ = new (std::nothrow) std::uint64_t[seen_words]();
        if (seen_ == nullptr) return false;
    }
    std::uint64_t& word = seen_[c / 64];
    const std::uint64_t bit = std::uint64_t{1} << (c % 64);
    if (word & bit) return true;
    if (size_ == capacity_) {
        const std::size_t want = capacity_ == 0 ? 16 : capacity_ * 2;
        auto* fresh = new (std::nothrow) char32_t[want];
        if (fresh == nullptr) return false;
        if (size_ != 0) std::memcpy(fresh, items_, size_ * sizeof(char32_t));
        delete[] items_;
        items_ = fresh;
        capacity_ = want;
    }
    items_[size_++] = c;
    word |= bit;
    return true;
}

void code_point_list::clear() noexcept {
    // Only the bits that were set: clearing the whole set would cost more
    // than most texts.
    for (std::size_t i = 0; i < size_; ++i) seen_[items_[i] / 64] = 0;
    size_ = 0;
}

}  // namespace detail

block::block(block&& other) noexcept
    : data_(std::move(other.data_)),
      size_(std::exchange(other.size_, {})),
      capacity_(std::exchange(other.capacity_, {})),
      missing_(std::move(other.missing_)) {}

block& block::operator=(block&& other) noexcept {
    if (this != &other) {
        data_ = std::move(other.data_);
        size_ = std::exchange(other.size_, {});
        capacity_ = std::exchange(other.capacity_, {});
        missing_ = std::move(other.missing_);
    }
    return *this;
}

lettering::lettering(lettering&& other) noexcept
    : rows_(std::move(other.rows_)),
      data_(std::move(other.data_)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)),
      missing_(std::move(other.missing_)) {}

lettering& lettering::operator=(lettering&& other) noexcept {
    if (this != &other) {
        rows_ = std::move(other.rows_);
        data_ = std::move(other.data_);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
        missing_ = std::move(other.missing_);
    }
    return *this;
}

namespace engine {

namespace {

using access = block_access;

// Room for n more bytes of output; false when memory ran out.
bool reserve(lettering& out, std::size_t n) noexcept {
    std::size_t& size = access::size(out);
    std::size_t& capacity = access::capacity(out);
    if (n <= capacity - size) return true;
    if (n > SIZE_MAX / 2 - size) return false;
    std::size_t want = capacity < SIZE_MAX / 4 ? capacity * 2 : SIZE_MAX / 2;
    if (want < size + n) want = size + n;
    if (want < 4096) want = 4096;
    std::unique_ptr<char[]> fresh(new (std::nothrow) char[want]);
    if (!fresh) return false;
    if (size != 0) std::memcpy(fresh.get(), access::data(out).get(), size);
    access::data(out) = std::move(fresh);
    capacity = want;
    return true;
}

// Adds the block's missing characters to the whole text's.
bool merge_missing(lettering& out, const block& rows) noexcept {
    for (const char32_t c : rows.missing()) {
        if (!access::missing(out).add(c)) return false;
    }
    return true;
}

}  // namespace

bool append_block(lettering& out, const block& rows) noexcept {
    std::size_t added = row_count;
    for (int r = 0; r < row_count; ++r) added += rows.row(r).size();
    if (!reserve(out, added) || !merge_missing(out, rows)) return false;
    char* at = access::data(out).get() + access::size(out);
    for (int r = 0; r < row_count; ++r) {
        const std::string_view row = rows.row(r);
        if (!row.empty()) std::memcpy(at, row.data(), row.size());
        at += row.size();
        *at++ = '\n';
    }
    access::size(out) += added;
    return true;
}

}  // namespace engine

std::size_t chunk_length(std::string_view rest, repertoire r) noexcept {
    const std::size_t n = chunk_length(rest);
    if (r == repertoire::program || n == rest.size() || rest[n - 1] == '\n') return n;
    // The last character that ends within the chunk.
    std::size_t end = 0;
    while (end < n) {
        const std::size_t next = engine::character_end(rest, end, r);
        if (next > n) break;
        end = next;
    }
    if (end != 0) return end;
    // One character alone is longer: cut it after its last code point that fits.
    for (;;) {
        std::size_t next;
        static_cast<void>(engine::break_class_at(rest, end, r, next));
        if (next > n) break;
        end = next;
    }
    return end;
}

render_status render_text(std::string_view text, const settings& s, layout l, lettering& out) noexcept {
    // A text inside out's own text() would be overwritten as it is read: lay
    // it out in a fresh lettering, which then replaces out.
    const char* held = block_access::data(out).get();
    const std::less<const char*> before;
    if (held != nullptr && !text.empty() && before(text.data(), held + block_access::capacity(out)) &&
        before(held, text.data() + text.size())) {
        lettering fresh;
        const render_status status = render_text(text, s, l, fresh);
        out = std::move(fresh);
        return status;
    }
    block_access::size(out) = 0;
    block_access::missing(out).clear();
    if (!engine::valid(s)) return render_status::invalid_settings;
    block& rows = block_access::rows(out);
    // One block of `piece`, after what out holds.
    const auto add_block = [&](std::string_view piece) noexcept {
        const render_status drawn = engine::render_block(piece, s, rows, block_access::size(out));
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
        for (std::size_t at = 0; at < text.size() && status == render_status::ok;) {
            const std::size_t n = chunk_length(text.substr(at), s.repertoire);
            status = add_block(text.substr(at, n));
            at += n;
        }
    }
    if (status != render_status::ok) {
        block_access::size(out) = 0;
        block_access::missing(out).clear();
    }
    return status;
}

}  // namespace longhand
