#include "script/render.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <stdexcept>

namespace longhand {
namespace {

// Never let a huge letter spacing reserve memory a short line will not use;
// longer rows simply grow.
constexpr std::size_t MAX_START_RESERVE = 64 * 1024;
// Far beyond any row that memory could hold; keeps all column arithmetic
// inside 64 bits.
constexpr std::size_t MAX_ROW = std::size_t{1} << 48;
// Some systems refuse a single write larger than SSIZE_MAX.
constexpr std::size_t MAX_WRITE = std::size_t{1} << 30;

void grow(block& b, int r, std::size_t needed) {
    if (needed > MAX_ROW) throw std::length_error("row too long");
    const std::size_t capacity = std::max({needed, b.capacity[r] * 2, std::size_t{256}});
    std::unique_ptr<char[]> data(new char[capacity]);  // left uninitialised: every byte is written before use
    if (b.size[r] != 0) std::memcpy(data.get(), b.data[r].get(), b.size[r]);
    b.data[r] = std::move(data);
    b.capacity[r] = capacity;
}

// Where row r goes on, with room for n more bytes.
char* room(block& b, int r, std::size_t n) {
    if (b.size[r] + n > b.capacity[r]) grow(b, r, b.size[r] + n);
    return b.data[r].get() + b.size[r];
}

std::size_t count(std::int64_t n) { return n > 0 ? static_cast<std::size_t>(n) : 0; }

// The glyphs as the placement loop wants them: only the rows they draw, each
// string padded to 8 bytes so that it is copied with one fixed-size move.
struct drawn_row {
    int row;
    int indent;
    std::size_t size;
    char text[8];
};
struct placed_glyph {
    int count;
    int entry_row;
    int exit_row;
    unsigned drawn;      // bit r: the glyph draws in row r
    unsigned opens;      // the drawn rows whose stroke it leaves open
    std::array<drawn_row, ROW_COUNT> rows;
};

std::array<placed_glyph, GLYPH_COUNT> make_placed_glyphs() {
    std::array<placed_glyph, GLYPH_COUNT> out{};
    for (int k = 0; k < GLYPH_COUNT; ++k) {
        const glyph& g = glyph_table[k];
        placed_glyph& p = out[k];
        p.entry_row = g.entry_row;
        p.exit_row = g.exit_row;
        for (int r = 0; r < ROW_COUNT; ++r) {
            const std::string_view text = g.rows[r].substr(0, 8);
            if (text.empty()) continue;
            drawn_row& d = p.rows[p.count++];
            d = {r, g.indent[r], text.size(), {}};
            std::memcpy(d.text, text.data(), text.size());
            p.drawn |= 1u << r;
            if (r == g.exit_row) p.opens |= 1u << r;
        }
    }
    return out;
}

const std::array<placed_glyph, GLYPH_COUNT> PLACED = make_placed_glyphs();

// Fixed-size moves write up to this many bytes past a row's new end.
constexpr std::size_t SLACK = 16;
constexpr char UNDERSCORES[8] = {'_', '_', '_', '_', '_', '_', '_', '_'};
constexpr char SPACES[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};

// Writes n copies of c at `at`; short runs are one 8-byte move.
char* fill(char* at, char c, std::size_t n) {
    if (n <= 8) {
        std::memcpy(at, c == '_' ? UNDERSCORES : SPACES, 8);
    } else {
        std::memset(at, c, n);
    }
    return at + n;
}

struct line_state {
    block& rows;  // row_buf, with row_len as rows.size
    unsigned stroke_open = 0;  // bit r: the last glyph drawn in row r left its stroke there
    int prev_exit_row = -1;
    std::int64_t pending_gap = 0;
    bool first_glyph = true;
};

std::int64_t row_len(const line_state& st, int row) { return static_cast<std::int64_t>(st.rows.size[row]); }

void place_glyph(line_state& st, const placed_glyph& g, const settings& s) {
    // Locals, not fields: the row bytes written below may alias any memory, so
    // the compiler would reload fields after every write.
    block& b = st.rows;
    const int drawn = g.count;
    const std::int64_t gap = st.pending_gap;
    std::int64_t origin;
    if (st.first_glyph) {
        // Every row is still empty: only the owed word gaps move the glyph.
        st.first_glyph = false;
        origin = gap;
    } else {
        // Just past the longest of the rows the glyph draws in; rows it leaves
        // empty do not hold it back.
        std::int64_t m = ORIGIN_FLOOR;
        for (int k = 0; k < drawn; ++k) m = std::max(m, row_len(st, g.rows[k].row) - g.rows[k].indent);
        origin = m + gap + s.letter_spacing;
    }

    // The one row, if any, where the previous exit meets this glyph's entry.
    const int join_row = st.prev_exit_row == g.entry_row ? g.entry_row : -1;
    const unsigned open = st.stroke_open;
    for (int k = 0; k < drawn; ++k) {
        const drawn_row d = g.rows[k];
        const int i = d.row;
        const std::size_t size = b.size[i];
        const std::size_t n = count(origin + d.indent - static_cast<std::int64_t>(size));
        std::size_t ext = 0;
        if (open & (1u << i)) {
            // An open stroke is carried on, but pending_gap + 2 columns stay blank.
            ext = count(std::min<std::int64_t>(static_cast<std::int64_t>(n) - (gap + 2), MAX_STROKE_EXTENSION));
        }
        const std::size_t added = n + d.size;
        char* at = fill(room(b, i, added + SLACK), '_', ext);
        at = fill(at, i == join_row ? '_' : ' ', n - ext);
        std::memcpy(at, d.text, 8);
        b.size[i] = size + added;
    }
    st.stroke_open = (open & ~g.drawn) | g.opens;
    st.prev_exit_row = g.exit_row;
    st.pending_gap = 0;
}

void append_tail(line_state& st, std::int64_t n) {
    if (st.prev_exit_row < 0 || n <= 0) return;
    const int r = st.prev_exit_row;
    std::memset(room(st.rows, r, count(n)), '_', count(n));
    st.rows.size[r] += count(n);
}

void render(std::string_view text, const settings& s, line_state& st) {
    for (const char byte : text) {
        const int c = static_cast<unsigned char>(byte) & 0x7F;
        const char_map& map = st.prev_exit_row == 2 ? char_map_raised : char_map_base;
        const std::int16_t code = map[c];
        if (code >= 0) {
            place_glyph(st, PLACED[code], s);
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
        for (int r = 0; r < ROW_COUNT; ++r) {
            out.size[r] = 0;
            if (out.capacity[r] < reserve) grow(out, r, reserve);
        }
        line_state st{out};
        render(text, s, st);
        return render_status::OK;
    } catch (const std::exception&) {
        // bad_alloc, or length_error for a row no memory could hold.
        return render_status::OUT_OF_MEMORY;
    }
}

write_result write_all(int fd, const char* data, std::size_t size, write_fn writer) noexcept {
    while (size > 0) {
        const ssize_t k = writer(fd, data, std::min(size, MAX_WRITE));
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
        // Room for the newline, so that each row goes out in one write.
        for (int r = 0; r < ROW_COUNT; ++r) *room(scratch, r, 1) = '\n';
    } catch (const std::exception&) {
        return {render_status::OUT_OF_MEMORY, ENOMEM};
    }
    for (int r = 0; r < ROW_COUNT; ++r) {
        const write_result w = write_all(STDOUT_FILENO, scratch.data[r].get(), scratch.size[r] + 1, writer);
        if (w.status != render_status::OK) return w;
    }
    return {};
}

}  // namespace longhand
