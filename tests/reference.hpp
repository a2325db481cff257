// A second, deliberately plain longhand: the line renderer, the argument scan
// and the input chunking written again from the rules they follow, one step
// per rule, on std::string rows. It shares only the font's tables with the
// program, so the tests and the fuzzers can hold the optimised code to it.
// Slow and obvious on purpose: never speed it up by copying the renderer.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <longhand/render.hpp>

#include "core/font.hpp"

namespace longhand::reference {

using rows6 = std::array<std::string, row_count>;

inline constexpr long long word_gap = 3;
inline constexpr long long max_stroke_extension = 5;
inline constexpr long long origin_floor = -10000;

struct line_state {
    rows6 rows;
    std::array<bool, row_count> stroke_open{};
    int prev_exit_row = -1;
    long long pending_gap = 0;
    bool first_glyph = true;
};

inline long long length(const std::string& row) { return static_cast<long long>(row.size()); }

inline void append(std::string& row, long long n, char c) {
    if (n > 0) row.append(static_cast<std::size_t>(n), c);
}

// The open stroke of the last glyph gets tail_length more `_`.
inline void add_tail(line_state& st, long long tail_length) {
    if (tail_length > 0 && st.prev_exit_row >= 0) append(st.rows[st.prev_exit_row], tail_length, '_');
}

inline void place_glyph(line_state& st, const glyph& g, long long letter_spacing) {
    long long origin;
    if (st.first_glyph) {
        st.first_glyph = false;
        origin = st.pending_gap;
    } else {
        long long m = origin_floor;
        for (int k = 0; k < row_count; ++k) {
            if (!g.rows[k].empty()) m = std::max(m, length(st.rows[k]) - g.indent[k]);
        }
        origin = m + st.pending_gap + letter_spacing;
    }
    for (int i = 0; i < row_count; ++i) {
        if (g.rows[i].empty()) continue;
        std::string& row = st.rows[i];
        long long n = origin + g.indent[i] - length(row);
        if (st.stroke_open[i]) {
            long long added = 0;
            while (n > st.pending_gap + 2 && added < max_stroke_extension) {
                row += '_';
                n -= 1;
                added += 1;
            }
        }
        const char fill = i == st.prev_exit_row && i == g.entry_row ? '_' : ' ';
        append(row, n, fill);
        row += g.rows[i];
        st.stroke_open[i] = i == g.exit_row;
    }
    st.prev_exit_row = g.exit_row;
    st.pending_gap = 0;
}

struct rendered {
    render_status status = render_status::ok;
    rows6 rows;
};

// What render_rows must give for `text`. Never runs out of memory: keep texts
// and settings to what the test machine holds.
inline rendered render_rows(std::string_view text, const settings& s) {
    if (s.letter_spacing < 0 || s.tail_length < 0) return {render_status::invalid_settings, {}};
    line_state st;
    for (const char byte : text) {
        const int c = static_cast<unsigned char>(byte) & 0x7F;
        const char_map& map = st.prev_exit_row == 2 ? char_map_raised : char_map_base;
        const int code = map[c];
        if (code >= 0) {
            place_glyph(st, glyph_table[code], s.letter_spacing);
        } else if (code == code_underline) {
            if (st.prev_exit_row >= 0) st.rows[st.prev_exit_row] += '_';
        } else if (code == code_space) {
            add_tail(st, s.tail_length);
            st.pending_gap += word_gap;
            st.prev_exit_row = -1;
        }
    }
    add_tail(st, s.tail_length);
    return {render_status::ok, st.rows};
}

// The six rows, each followed by a newline, as the program prints them.
inline std::string block_of(std::string_view text, const settings& s) {
    std::string all;
    for (const std::string& row : render_rows(text, s).rows) (all += row) += '\n';
    return all;
}

// Input mode's chunks: what fgets with a 255-byte buffer returns, so at most
// 254 bytes each, cut after every newline.
inline std::vector<std::string> chunks_of(std::string_view input) {
    std::vector<std::string> chunks;
    std::string current;
    for (const char c : input) {
        current += c;
        if (c == '\n' || current.size() == 254) {
            chunks.push_back(current);
            current.clear();
        }
    }
    if (!current.empty()) chunks.push_back(current);
    return chunks;
}

inline std::string blocks_of_input(std::string_view input, const settings& s) {
    std::string all;
    for (const std::string& chunk : chunks_of(input)) all += block_of(chunk, s);
    return all;
}

enum class scan_kind { message, input, usage, illegal_value };

struct scan_result {
    scan_kind kind = scan_kind::input;
    settings config;
    std::string message;
    std::string bad_value;
};

// The leading digits of a value that starts with one, when they name a number
// no larger than 2147483647; -1 otherwise.
inline long long option_value(const std::string& v) {
    if (v.empty() || v[0] < '0' || v[0] > '9') return -1;
    std::string digits;
    for (const char c : v) {
        if (c < '0' || c > '9') break;
        digits += c;
    }
    const std::size_t first = digits.find_first_not_of('0');
    const std::string significant = first == std::string::npos ? "0" : digits.substr(first);
    const std::string max = "2147483647";
    if (significant.size() > max.size()) return -1;
    if (significant.size() == max.size() && significant > max) return -1;
    return std::stoll(significant);
}

// args are argv[1] onwards.
inline scan_result scan_args(const std::vector<std::string>& args) {
    scan_result r;
    bool copied_a_word = false;
    for (std::size_t a = 0; a < args.size(); ++a) {
        const std::string& arg = args[a];
        if (arg.empty() || arg[0] != '-') {
            if (copied_a_word) {
                r.message += ' ';
                r.message += arg;
            } else if (!arg.empty()) {
                r.message = arg;
                copied_a_word = true;
            }
            continue;
        }
        if (arg.size() < 2 || (arg[1] != 't' && arg[1] != 'i')) {
            r.kind = scan_kind::usage;
            return r;
        }
        std::string value = arg.substr(2);
        if (value.empty()) {
            ++a;
            if (a < args.size()) value = args[a];
        }
        const long long n = option_value(value);
        if (n < 0) {
            r.kind = scan_kind::illegal_value;
            r.bad_value = value;
            return r;
        }
        if (arg[1] == 'i') {
            r.config.letter_spacing = static_cast<std::int32_t>(n);
        } else {
            r.config.tail_length = static_cast<std::int32_t>(n);
        }
    }
    r.kind = copied_a_word ? scan_kind::message : scan_kind::input;
    return r;
}

struct program_result {
    int status = 0;
    std::string out;
};

// What `argv0 args...` prints on standard output, and its status, when every
// read and write succeeds and memory suffices.
inline program_result run_program(const std::string& argv0, const std::vector<std::string>& args,
                                  std::string_view input) {
    const scan_result r = scan_args(args);
    switch (r.kind) {
        case scan_kind::usage: return {1, "usage: " + argv0 + " [-tn] [-in] message\n"};
        case scan_kind::illegal_value: return {1, argv0 + ": Illegal value " + r.bad_value + "\n"};
        case scan_kind::message: return {0, block_of(r.message, r.config)};
        case scan_kind::input: return {0, blocks_of_input(input, r.config)};
    }
    return {};
}

}  // namespace longhand::reference
