#include "script/render.hpp"

#include <algorithm>
#include <cerrno>
#include <exception>

namespace longhand {
namespace {

// Never let a huge letter spacing reserve memory a short line will not use;
// longer rows simply grow.
constexpr std::size_t MAX_START_RESERVE = 64 * 1024;
constexpr std::size_t MAX_WRITE = std::size_t{1} << 30;

struct line_state {
    std::array<std::string, ROW_COUNT>& row_buf;  // row_len is row_buf[i].size()
    std::array<bool, ROW_COUNT> stroke_open{};
    int prev_exit_row = -1;
    std::int64_t pending_gap = 0;
    bool first_glyph = true;
};

std::int64_t row_len(const line_state& st, int row) {
    return static_cast<std::int64_t>(st.row_buf[row].size());
}

void append(std::string& row, std::int64_t count, char c) {
    if (count > 0) row.append(static_cast<std::size_t>(count), c);
}

void place_glyph(line_state& st, const glyph& g, const settings& s) {
    std::int64_t origin;
    if (st.first_glyph) {
        // Every row is still empty: only the owed word gaps move the glyph.
        st.first_glyph = false;
        origin = st.pending_gap;
    } else {
        // Just past the longest of the rows the glyph draws in; rows it leaves
        // empty do not hold it back.
        std::int64_t m = ORIGIN_FLOOR;
        for (int k = 0; k < ROW_COUNT; ++k) {
            if (!g.rows[k].empty()) m = std::max(m, row_len(st, k) - g.indent[k]);
        }
        origin = m + st.pending_gap + s.letter_spacing;
    }

    for (int i = 0; i < ROW_COUNT; ++i) {
        if (g.rows[i].empty()) continue;
        std::string& row = st.row_buf[i];
        std::int64_t n = origin + g.indent[i] - row_len(st, i);
        if (st.stroke_open[i]) {
            // Carry the open stroke on, but leave pending_gap + 2 columns blank.
            const std::int64_t ext = std::clamp<std::int64_t>(n - (st.pending_gap + 2), 0, MAX_STROKE_EXTENSION);
            append(row, ext, '_');
            n -= ext;
        }
        const bool join = i == st.prev_exit_row && i == g.entry_row;
        append(row, n, join ? '_' : ' ');
        row.append(g.rows[i]);
        st.stroke_open[i] = i == g.exit_row;
    }
    st.prev_exit_row = g.exit_row;
    st.pending_gap = 0;
}

void append_tail(line_state& st, std::int64_t n) {
    if (st.prev_exit_row >= 0 && n > 0) append(st.row_buf[st.prev_exit_row], n, '_');
}

void render(std::string_view text, const settings& s, line_state& st) {
    for (const char byte : text) {
        const int c = static_cast<unsigned char>(byte) & 0x7F;
        const char_map& map = st.prev_exit_row == 2 ? char_map_raised : char_map_base;
        const std::int16_t code = map[c];
        if (code >= 0) {
            place_glyph(st, glyph_table[code], s);
        } else if (code == CODE_UNDERLINE) {
            // The exit row stays, so the next small letter keeps its variant.
            append_tail(st, 1);
        } else if (code == CODE_SPACE) {
            if (s.tail_length > 0) append_tail(st, s.tail_length);
            st.pending_gap += WORD_GAP;
            st.prev_exit_row = -1;
        }
        // CODE_NONE and CODE_DIGIT leave no trace.
    }
    if (s.tail_length > 0) append_tail(st, s.tail_length);
}

}  // namespace

render_status render_rows(std::string_view text, const settings& s, block& out) noexcept {
    try {
        const auto per_char = static_cast<std::uint64_t>(std::max<std::int32_t>(s.letter_spacing, 0)) + 10;
        const auto wanted = per_char * std::max<std::uint64_t>(text.size(), 1);
        const auto reserve = static_cast<std::size_t>(std::min<std::uint64_t>(wanted, MAX_START_RESERVE));
        for (auto& row : out.rows) {
            row.clear();
            row.reserve(reserve);
        }
        line_state st{out.rows};
        render(text, s, st);
        return render_status::OK;
    } catch (const std::exception&) {
        // bad_alloc, or length_error for a row past what a string can hold.
        return render_status::OUT_OF_MEMORY;
    }
}

write_result write_all(int fd, const char* data, std::size_t size, write_fn writer) noexcept {
    while (size > 0) {
        // Some systems refuse a single write larger than SSIZE_MAX.
        const ssize_t k = writer(fd, data, std::min<std::size_t>(size, MAX_WRITE));
        if (k < 0) {
            if (errno == EINTR) continue;
            return {render_status::WRITE_ERROR, errno};
        }
        if (k == 0) return {render_status::WRITE_ERROR, EIO};  // would loop for ever
        data += k;
        size -= static_cast<std::size_t>(k);
    }
    return {};
}

write_result render_line(std::string_view text, const settings& s, block& scratch, write_fn writer) noexcept {
    if (render_rows(text, s, scratch) != render_status::OK) return {render_status::OUT_OF_MEMORY, ENOMEM};
    try {
        for (auto& row : scratch.rows) row.push_back('\n');
    } catch (const std::exception&) {
        return {render_status::OUT_OF_MEMORY, ENOMEM};
    }
    for (const auto& row : scratch.rows) {
        const write_result r = write_all(STDOUT_FILENO, row.data(), row.size(), writer);
        if (r.status != render_status::OK) return r;
    }
    return {};
}

}  // namespace longhand
