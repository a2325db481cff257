// The command's stream: input lines into paragraphs, and paragraphs into
// rows, comments, SVG and warnings.
#include <longhand/command.hpp>

#include <cstring>
#include <new>

namespace longhand::command {
namespace {

constexpr std::size_t code_points = 0x110000;

// Decimal digits of n into buf (at least 20 bytes); returns the view.
std::string_view decimal(std::uint64_t n, char* buf) noexcept {
    char* end = buf + 20;
    char* at = end;
    do {
        *--at = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n != 0);
    return {at, static_cast<std::size_t>(end - at)};
}

bool is_blank(std::string_view s) noexcept {
    for (const char c : s) {
        if (c != ' ' && c != '\t') return false;
    }
    return true;
}

}  // namespace

bool bytes::append(std::string_view s) noexcept {
    if (s.empty()) return true;
    char* at = extend(s.size());
    if (at == nullptr) return false;
    if (!s.empty()) std::memcpy(at, s.data(), s.size());
    return true;
}

bool bytes::append(char c, std::size_t count) noexcept {
    if (count == 0) return true;
    char* at = extend(count);
    if (at == nullptr) return false;
    if (count != 0) std::memset(at, c, count);
    return true;
}

char* bytes::extend(std::size_t n) noexcept {
    if (n > capacity_ - size_) {
        if (n > static_cast<std::size_t>(-1) / 2 - size_) return nullptr;
        std::size_t want = capacity_ < 256 ? 256 : capacity_;
        while (want < size_ + n) want *= 2;
        std::unique_ptr<char[]> more(new (std::nothrow) char[want]);
        if (!more) return nullptr;
        if (size_ != 0) std::memcpy(more.get(), data_.get(), size_);
        data_ = std::move(more);
        capacity_ = want;
    }
    char* at = data_.get() + size_;
    size_ += n;
    return at;
}

void bytes::erase_front(std::size_t n) noexcept {
    if (n == 0) return;
    std::memmove(data_.get(), data_.get() + n, size_ - n);
    size_ -= n;
}

void bytes::clear_and_shrink(std::size_t keep) noexcept {
    size_ = 0;
    if (capacity_ > keep) {
        data_.reset();
        capacity_ = 0;
    }
}
std::size_t engine::feed(std::string_view input) noexcept {
    std::size_t consumed = 0;
    while (!input.empty() && status_ == 0 && direct_.empty() && out_.size() < out_high_water) {
        const void* nl = std::memchr(input.data(), '\n', input.size());
        const std::size_t n = nl == nullptr ? input.size() : static_cast<std::size_t>(static_cast<const char*>(nl) - input.data());
        char* at = n == 0 ? nullptr : line_.extend(n);
        if (n != 0 && at == nullptr) {
            out_of_memory();
            break;
        }
        if (n != 0) std::memcpy(at, input.data(), n);
        if (look_.repertoire == repertoire::full) {
            // A tab is a word gap: drawn, and wrapped, as a space.
            for (std::size_t i = 0; i < n; ++i) {
                if (at[i] == '\t') at[i] = ' ';
            }
        }
        consumed += n;
        input.remove_prefix(n);
        if (nl == nullptr) {
            if (look_.width > 0 && !paragraphs_ && line_.size() >= cut_at_) cut_long_line();
            break;
        }
        consumed += 1;
        input.remove_prefix(1);
        end_line(line_.view());
        line_.clear_and_shrink(out_high_water);
        cut_at_ = long_line;
    }
    return consumed;
}

namespace {

// The widest of the six rows of the block that ends `rows`.
std::size_t widest_row(std::string_view rows) noexcept {
    std::size_t widest = 0;
    while (!rows.empty()) {
        const std::size_t nl = rows.find('\n');
        if (nl > widest) widest = nl;
        rows.remove_prefix(nl + 1);
    }
    return widest;
}

// The bytes of the last block of `rows`, which holds six rows a block.
std::size_t last_block_size(std::string_view rows) noexcept {
    std::size_t lines = 0;
    for (const char c : rows) lines += c == '\n';
    std::size_t before = lines < row_count ? 0 : lines - row_count;  // lines ahead of the last block
    std::size_t at = 0;
    while (before > 0) {
        at = rows.find('\n', at) + 1;
        --before;
    }
    return rows.size() - at;
}

}  // namespace

// Greedy wrapping lays out each block from the words after the last one, so
// the blocks of a prefix of the line that ends before a space are the line's
// own blocks, but for the last, which later words may join. That last block's
// text is the longest run of whole words at the prefix's end that draws
// exactly its rows; when none does (a word broken across blocks, a break that
// is not a space), nothing is cut and the line waits for more.
void engine::cut_long_line() noexcept {
    cut_at_ = line_.size() + long_line;  // the next try, whatever this one finds
    const std::string_view line = line_.view();
    std::size_t end = line.rfind(' ');
    while (end != std::string_view::npos && end > 0 && line[end - 1] == ' ') --end;
    if (end == std::string_view::npos || end == 0) return;
    const std::string_view prefix = line.substr(0, end);
    if (render_text(prefix, look_, layout::message, rows_) != render_status::ok) return;
    const std::string_view all = rows_.text();
    const std::size_t last = last_block_size(all);
    if (last == all.size()) return;  // one block: nothing is final yet
    const std::string_view last_rows = all.substr(all.size() - last);
    const std::size_t last_width = widest_row(last_rows);
    // Word starts from the end backwards: starts_[i] begins the suffix of i + 1 words.
    starts_.clear();
    for (std::size_t q = prefix.size() - 1; q > 0; --q) {
        if (prefix[q - 1] == ' ' && prefix[q] != ' ') {
            char* at = starts_.extend(sizeof q);
            if (at == nullptr) return out_of_memory();
            std::memcpy(at, &q, sizeof q);
        }
    }
    const std::size_t count = starts_.size() / sizeof(std::size_t);
    const auto start = [&](std::size_t i) {
        std::size_t q;
        std::memcpy(&q, starts_.view().data() + i * sizeof q, sizeof q);
        return q;
    };
    settings unwrapped = look_;
    unwrapped.width = 0;
    const auto fits = [&](std::size_t i) {
        return render_text(prefix.substr(start(i)), unwrapped, layout::message, probe_) == render_status::ok &&
               widest_row(probe_.text()) <= last_width;
    };
    // The most words that still fit the last block's width; a suffix grows
    // no narrower with every word before it.
    if (count == 0 || !fits(0)) return;
    std::size_t lo = 0;
    std::size_t hi = count;  // fits(lo), and hi is past the last that may
    while (hi - lo > 1) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (fits(mid)) lo = mid;
        else hi = mid;
    }
    const std::size_t keep_from = start(lo);
    if (render_text(prefix.substr(keep_from), unwrapped, layout::message, probe_) != render_status::ok ||
        probe_.text() != last_rows) {
        return;
    }
    if (look_.repertoire == repertoire::full) {
        if (missing_ != missing_mode::ignore) warn_missing(rows_.missing());
        else if (!rows_.missing().empty()) any_missing_ = true;
    }
    ++paragraph_number_;  // the line being drawn, for emit's messages
    emit(all.substr(0, all.size() - last));
    --paragraph_number_;
    line_.erase_front(keep_from);
    cut_at_ = line_.size() + long_line;
}

void engine::end_line(std::string_view line) noexcept {
    ++lines_ended_;
    if (!paragraphs_) {
        paragraph(line);
        return;
    }
    if (is_blank(line)) {
        if (para_open_) {
            paragraph(para_.view());
            para_.clear_and_shrink(out_high_water);
            para_open_ = false;
        }
        paragraph({});  // a blank line is kept, as an empty block
        return;
    }
    if (!((!para_open_ || para_.append(" ")) && para_.append(line))) {
        out_of_memory();
        return;
    }
    para_open_ = true;
}

void engine::paragraph(std::string_view text) noexcept {
    if (status_ != 0) return;
    ++paragraph_number_;
    if (!direct_.empty()) {
        // The last paragraph's rows are about to be replaced: keep a copy.
        if (!out_.append(direct_)) return out_of_memory();
        direct_ = {};
    }
    const render_status st = render_text(text, look_, layout::message, rows_);
    char num[20];
    char wide[20];
    switch (st) {
        case render_status::ok: break;
        case render_status::too_large:
            return error({"paragraph ", decimal(paragraph_number_, num), " is larger than the limit of ",
                          decimal(look_.output_limit, wide), " bytes of rows (--limit=BYTES, 0 for none)"});
        case render_status::too_narrow: {
            // The library's words: the narrowest width that fits, and what needs it.
            char why[160];
            const std::size_t n = too_narrow_message(text, look_, why, sizeof why);
            return error({"paragraph ", decimal(paragraph_number_, num), ": ",
                          std::string_view(why, n < sizeof why ? n : sizeof why)});
        }
        case render_status::invalid_settings:  // the option checks admit none
        case render_status::out_of_memory: return out_of_memory();
    }
    // --program draws as longhand does, where a byte without a glyph leaves
    // no trace; and its 7-bit reading would name characters never typed.
    if (look_.repertoire == repertoire::full) {
        if (missing_ != missing_mode::ignore) warn_missing(rows_.missing());
        else if (!rows_.missing().empty()) any_missing_ = true;
    }
    emit(rows_.text());
}

void engine::warn_missing(std::u32string_view missing) noexcept {
    if (missing.empty()) return;
    any_missing_ = true;
    if (!warned_) {
        warned_.reset(new (std::nothrow) std::uint64_t[code_points / 64]());
        if (!warned_) return out_of_memory();
    }
    for (const char32_t c : missing) {
        if (c >= code_points) continue;
        std::uint64_t& word = warned_[c / 64];
        const std::uint64_t bit = std::uint64_t{1} << (c % 64);
        if ((word & bit) != 0) continue;
        word |= bit;
        // The character itself, then its code point: U+ and at least 4 hex digits.
        char utf8[4];
        std::size_t n;
        if (c < 0x80) {
            utf8[0] = static_cast<char>(c);
            n = 1;
        } else if (c < 0x800) {
            utf8[0] = static_cast<char>(0xC0 | (c >> 6));
            utf8[1] = static_cast<char>(0x80 | (c & 0x3F));
            n = 2;
        } else if (c < 0x10000) {
            utf8[0] = static_cast<char>(0xE0 | (c >> 12));
            utf8[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            utf8[2] = static_cast<char>(0x80 | (c & 0x3F));
            n = 3;
        } else {
            utf8[0] = static_cast<char>(0xF0 | (c >> 18));
            utf8[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            utf8[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            utf8[3] = static_cast<char>(0x80 | (c & 0x3F));
            n = 4;
        }
        char hex[6];
        std::size_t k = 0;
        for (int shift = c > 0xFFFFF ? 20 : c > 0xFFFF ? 16 : 12; shift >= 0; shift -= 4) {
            hex[k++] = "0123456789ABCDEF"[(c >> shift) & 0xF];
        }
        if (!message({"not drawn: ", std::string_view(utf8, n), " (U+", std::string_view(hex, k), ")"})) return;
    }
}

void engine::emit(std::string_view rows) noexcept {
    const bool plain = format_ == output_format::text && comment_ == comment_style::none;
    const bool aligned = align_ != alignment::left && look_.width > 0;
    if (plain && !aligned) {
        if (out_.size() == 0) direct_ = rows;
        else if (!out_.append(rows)) out_of_memory();
        return;
    }
    // The blocks one at a time: six rows each, every row ending in '\n'.
    std::string_view row_of[row_count];
    std::uint64_t added = 0;
    for (int pass = 0; pass < 2; ++pass) {
        // Pass 0 measures what alignment adds against the limit; pass 1 writes.
        for (std::string_view rest = rows; !rest.empty();) {
            std::size_t widest = 0;
            for (auto& row : row_of) {
                const std::size_t nl = rest.find('\n');
                row = rest.substr(0, nl);
                rest.remove_prefix(nl == std::string_view::npos ? rest.size() : nl + 1);
                if (row.size() > widest) widest = row.size();
            }
            std::size_t pad = 0;
            if (aligned && widest < static_cast<std::size_t>(look_.width)) {
                pad = static_cast<std::size_t>(look_.width) - widest;
                if (align_ == alignment::center) pad /= 2;
            }
            if (pass == 0) {
                added += std::uint64_t{row_count} * pad;
                continue;
            }
            for (const std::string_view row : row_of) {
                bool ok = true;
                if (format_ == output_format::svg) {
                    ok = svg_rows_.append(' ', pad) && svg_rows_.append(row) && svg_rows_.append("\n");
                } else if (comment_ != comment_style::none) {
                    if (!comment_opened_) {
                        comment_opened_ = true;
                        ok = out_.append(comment_open(comment_));
                    }
                    scratch_.clear();
                    ok = ok && scratch_.append(' ', pad) && scratch_.append(row);
                    const std::size_t n = comment_row_size(scratch_.view(), comment_);
                    char* at = ok ? out_.extend(n) : nullptr;
                    ok = at != nullptr;
                    if (ok) write_comment_row(scratch_.view(), comment_, at);
                    const comment_hazard h = find_comment_hazard(row, comment_);
                    const auto hi = static_cast<std::size_t>(h);
                    if (h != comment_hazard::none && hi < 3 && !hazard_warned_[hi]) {
                        hazard_warned_[hi] = true;
                        message({"warning: ", comment_hazard_message(h, comment_)});
                    }
                } else {
                    ok = out_.append(' ', pad) && out_.append(row) && out_.append("\n");
                }
                if (!ok) return out_of_memory();
            }
        }
        if (pass == 0 && added != 0 && look_.output_limit != 0 && rows.size() + added > look_.output_limit) {
            char num[20];
            char wide[20];
            return error({"paragraph ", decimal(paragraph_number_, num), " is larger than the limit of ",
                          decimal(look_.output_limit, wide), " bytes of rows (--limit=BYTES, 0 for none)"});
        }
    }
    if (format_ == output_format::svg && look_.output_limit != 0 && svg_rows_.size() > look_.output_limit) {
        // The picture holds every row until the end: the limit bounds them all.
        char wide[20];
        return error({"the rows of the picture are larger than the limit of ", decimal(look_.output_limit, wide),
                      " bytes (--limit=BYTES, 0 for none)"});
    }
}

void engine::finish() noexcept {
    if (finished_) return;
    if (status_ == 0) {
        const bool operands = operand_count_ > 0 && !reads_standard_input();
        // Text given as arguments is one line even when empty, as `echo TEXT |` gives it.
        if (line_.size() != 0 || (operands && lines_ended_ == 0)) end_line(line_.view());
        line_.clear_and_shrink(0);
        if (para_open_) {
            paragraph(para_.view());
            para_open_ = false;
        }
    }
    if (status_ == 0 && !direct_.empty() && format_ == output_format::svg) direct_ = {};
    if (status_ == 0 && format_ == output_format::svg) {
        const picture p{ink_, background_};
        const std::uint64_t n = svg_size(svg_rows_.view(), p);
        char* at = n <= static_cast<std::size_t>(-1) ? out_.extend(static_cast<std::size_t>(n)) : nullptr;
        if (at == nullptr) out_of_memory();
        else write_svg(svg_rows_.view(), p, at);
    }
    if (comment_opened_ && status_ == 0 && !out_.append(comment_close(comment_))) out_of_memory();
    finished_ = true;
}

}  // namespace longhand::command
