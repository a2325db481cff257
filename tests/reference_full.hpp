// The full repertoire written again from its rules, plainly, on top of
// tests/reference.hpp's line renderer: UTF-8 decoded into code points first,
// then each code point looked up and drawn. It shares only the font (its
// tables, full_code and add_marks) and the generated Unicode table with the
// library. Slow and obvious on purpose.
//
// The rules:
//  - ASCII: letters, digits, marks, space and underscore as full_code gives
//    them; tab is a space; other controls draw nothing and are not reported.
//  - Ill-formed UTF-8: each maximal subpart of an ill-formed sequence draws
//    nothing and is reported as U+FFFD. C1 controls are not reported.
//  - A listed letter is its base glyph; its own marks, and the combining
//    marks U+0300..U+036F that follow, are drawn on it: all of them in
//    canonical order (stable by combining class), at most max_marks; when the
//    font cannot draw those, one of them, tone marks first; else none. Marks
//    not drawn are reported in canonical order after the letter is drawn, each as
//    the parts of its canonical decomposition that are not drawn. A letter
//    whose base has no glyph reports its base and its marks.
//  - A fold draws its ASCII text; the first of its characters without a glyph
//    reports the folded character; marks that follow go on its last glyph.
//  - An ignored character draws nothing and is not reported.
//  - Any other character with a glyph of full_code's takes marks like a
//    letter; without one it is reported. So is a combining mark that follows
//    no glyph.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/font.hpp"
#include "core/unicode.hpp"
#include "tests/reference.hpp"

namespace longhand::reference {

struct code_point {
    char32_t value;
    bool valid;
    std::size_t offset;  // of its first byte in the text
};

// The well-formed UTF-8 sequences, as the Unicode standard tabulates them:
// for each lead byte range, the range each following byte must lie in.
struct utf8_row {
    unsigned lead_low, lead_high;
    std::vector<std::pair<unsigned, unsigned>> follow;
};

inline const std::vector<utf8_row>& utf8_rows() {
    static const std::vector<utf8_row> rows{
        {0x00, 0x7F, {}},
        {0xC2, 0xDF, {{0x80, 0xBF}}},
        {0xE0, 0xE0, {{0xA0, 0xBF}, {0x80, 0xBF}}},
        {0xE1, 0xEC, {{0x80, 0xBF}, {0x80, 0xBF}}},
        {0xED, 0xED, {{0x80, 0x9F}, {0x80, 0xBF}}},
        {0xEE, 0xEF, {{0x80, 0xBF}, {0x80, 0xBF}}},
        {0xF0, 0xF0, {{0x90, 0xBF}, {0x80, 0xBF}, {0x80, 0xBF}}},
        {0xF1, 0xF3, {{0x80, 0xBF}, {0x80, 0xBF}, {0x80, 0xBF}}},
        {0xF4, 0xF4, {{0x80, 0x8F}, {0x80, 0xBF}, {0x80, 0xBF}}},
    };
    return rows;
}

// Every code point of the text; ill-formed maximal subparts as invalid ones.
// The UTF-8 form of a code point, for the tests to write texts with.
inline std::string utf8(char32_t c) {
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | c >> 6);
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += static_cast<char>(0xE0 | c >> 12);
        s += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | c >> 18);
        s += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        s += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

inline std::vector<code_point> decode_utf8(std::string_view text) {
    std::vector<code_point> out;
    std::size_t at = 0;
    while (at < text.size()) {
        const unsigned lead = static_cast<unsigned char>(text[at]);
        const utf8_row* row = nullptr;
        for (const utf8_row& r : utf8_rows()) {
            if (lead >= r.lead_low && lead <= r.lead_high) row = &r;
        }
        if (row == nullptr) {
            out.push_back({0xFFFD, false, at});
            at += 1;
            continue;
        }
        // The longest prefix of a well-formed sequence.
        std::size_t good = 1;
        while (good <= row->follow.size() && at + good < text.size()) {
            const unsigned b = static_cast<unsigned char>(text[at + good]);
            if (b < row->follow[good - 1].first || b > row->follow[good - 1].second) break;
            ++good;
        }
        if (good != row->follow.size() + 1) {
            out.push_back({0xFFFD, false, at});
            at += good;
            continue;
        }
        char32_t value = 0;
        if (good == 1) value = lead;
        if (good == 2) value = lead - 0xC0;
        if (good == 3) value = lead - 0xE0;
        if (good == 4) value = lead - 0xF0;
        for (std::size_t k = 1; k < good; ++k) value = value * 64 + (static_cast<unsigned char>(text[at + k]) - 0x80);
        out.push_back({value, true, at});
        at += good;
    }
    return out;
}

inline std::optional<unicode::table_entry> table_entry_of(char32_t c) {
    for (const unicode::table_entry& e : unicode::table_entries) {
        if (e.code_point == c) return e;
    }
    return std::nullopt;
}

inline bool is_combining(char32_t c) { return c >= 0x300 && c <= 0x36F; }

inline bool is_ignored(char32_t c) {
    const auto e = table_entry_of(c);
    return e && e->kind == unicode::entry_kind::ignore;
}

// A placed glyph in the glyph record form reference.hpp draws.
inline glyph as_glyph(const placed_glyph& p) {
    glyph g{};
    for (int k = 0; k < p.count; ++k) {
        const drawn_row& d = p.rows[k];
        g.rows[d.row] = std::string_view(d.text, d.size);
        g.indent[d.row] = static_cast<std::int8_t>(d.indent);
    }
    g.entry_row = static_cast<std::int16_t>(p.entry_row);
    g.exit_row = static_cast<std::int16_t>(p.exit_row);
    return g;
}

struct full_rendered {
    render_status status = render_status::ok;
    rows6 rows;
    std::u32string missing;
};

struct full_renderer {
    const settings& s;
    line_state st;
    std::u32string missing;
    std::vector<placed_glyph> keep;  // as_glyph's views point into these

    void report(char32_t c) {
        if (missing.find(c) == std::u32string::npos) missing += c;
    }
    // A combining mark on no glyph: the marks of its canonical decomposition.
    void report_mark(char32_t m) {
        for (const char16_t part : unicode::mark_parts(m)) {
            if (part != 0) report(part);
        }
    }
    bool raised() const { return st.prev_exit_row == 2; }

    void draw_glyph(const placed_glyph& p) {
        keep.push_back(p);
        place_glyph(st, as_glyph(keep.back()), s.letter_spacing);
        keep.clear();
    }
    void draw_space() {
        add_tail(st, s.tail_length);
        st.pending_gap += word_gap;
        st.prev_exit_row = -1;
    }
    void draw_underline() {
        if (st.prev_exit_row >= 0) st.rows[st.prev_exit_row] += '_';
    }

    // Glyph `code` with the marks `own` (a letter's) and `following`.
    void draw_with_marks(int code, const std::vector<char32_t>& own, const std::vector<char32_t>& following) {
        std::vector<char32_t> all = own;
        all.insert(all.end(), following.begin(), following.end());
        struct one {
            mark_kind kind;
            int combining_class;
            std::size_t ordinal;
        };
        std::vector<one> marks;
        for (std::size_t k = 0; k < all.size(); ++k) {
            const unicode::combining_mark& cm = unicode::combining_marks[all[k] - 0x300];
            for (int j = 0; j < cm.count; ++j) marks.push_back({cm.kinds[j], cm.combining_class, k});
        }
        std::stable_sort(marks.begin(), marks.end(),
                         [](const one& x, const one& y) { return x.combining_class < y.combining_class; });
        if (marks.size() > static_cast<std::size_t>(max_marks)) marks.resize(max_marks);

        std::vector<one> drawn;
        placed_glyph g = full_table[code];
        const auto try_marks = [&](const std::vector<one>& some) {
            std::vector<mark_kind> kinds;
            for (const one& m : some) kinds.push_back(m.kind);
            placed_glyph out;
            if (!add_marks(code, kinds.data(), static_cast<int>(kinds.size()), out)) return false;
            g = out;
            drawn = some;
            return true;
        };
        if (marks.empty() || !try_marks(marks)) {
            bool found = false;
            if (marks.size() > 1) {
                for (const bool tone : {true, false}) {
                    for (const one& m : marks) {
                        const bool is_tone = m.kind == mark_kind::grave || m.kind == mark_kind::acute ||
                                             m.kind == mark_kind::tilde || m.kind == mark_kind::hook_above ||
                                             m.kind == mark_kind::dot_below;
                        if (!found && is_tone == tone) found = try_marks({m});
                    }
                }
            }
            if (!found) {
                g = full_table[code];
                drawn.clear();
            }
        }
        draw_glyph(g);
        // A mark not drawn is reported as the marks of its canonical
        // decomposition that are not drawn, as its decomposed form is.
        // in canonical order: by combining class, then as typed
        std::vector<std::size_t> order(all.size());
        for (std::size_t k = 0; k < all.size(); ++k) order[k] = k;
        std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
            return unicode::combining_marks[all[x] - 0x300].combining_class <
                   unicode::combining_marks[all[y] - 0x300].combining_class;
        });
        for (const std::size_t k : order) {
            if (is_ignored(all[k])) continue;
            const unicode::combining_mark& cm = unicode::combining_marks[all[k] - 0x300];
            const std::array<char16_t, 2> parts = unicode::mark_parts(all[k]);
            for (std::size_t j = 0; j < parts.size() && parts[j] != 0; ++j) {
                const bool shown = std::any_of(drawn.begin(), drawn.end(), [&](const one& m) {
                    return m.ordinal == k && j < cm.count && m.kind == cm.kinds[j];
                });
                if (!shown) report(parts[j]);
            }
        }
    }

    // What one code of full_code's does, with the marks that follow it.
    void draw_code(int code, char32_t shown, const std::vector<char32_t>& following) {
        if (code >= 0) {
            draw_with_marks(code, {}, following);
            return;
        }
        if (code == code_space) {
            draw_space();
        } else if (code == code_underline) {
            draw_underline();
        } else if (shown != 0) {
            report(shown);
        }
        for (const char32_t m : following) {
            if (!is_ignored(m)) report_mark(m);
        }
    }

    int ascii_code(char c) const { return c == '\t' ? code_space : full_code(static_cast<char32_t>(c), raised()); }

    full_rendered run(std::string_view text) {
        const std::vector<code_point> cps = decode_utf8(text);
        for (std::size_t k = 0; k < cps.size();) {
            const code_point cp = cps[k++];
            // The combining marks that follow, valid ones only.
            std::vector<char32_t> following;
            while (k < cps.size() && cps[k].valid && is_combining(cps[k].value)) following.push_back(cps[k++].value);
            const char32_t c = cp.value;
            if (!cp.valid) {
                report(0xFFFD);
                for (const char32_t m : following) {
                    if (!is_ignored(m)) report_mark(m);
                }
                continue;
            }
            if (c < 0x80) {
                const bool control = c < 0x20 || c == 0x7F;
                draw_code(ascii_code(static_cast<char>(c)), control ? 0 : c, following);
                continue;
            }
            if (c < 0xA0) {
                draw_code(code_none, 0, following);
                continue;
            }
            const auto e = table_entry_of(c);
            if (e && e->kind == unicode::entry_kind::ignore) {
                // An ignored character ends nothing: the marks after it follow no glyph.
                draw_code(code_none, 0, following);
                continue;
            }
            if (e && e->kind == unicode::entry_kind::letter) {
                const int code = full_code(e->base, raised());
                if (code < 0) {
                    // reported as its decomposed form is
                    report(e->base);
                    for (const char16_t m : e->marks) {
                        if (m != 0) report_mark(m);
                    }
                    draw_code(code_none, 0, following);
                    continue;
                }
                std::vector<char32_t> own;
                for (const char16_t m : e->marks) {
                    if (m != 0) own.push_back(m);
                }
                draw_with_marks(code, own, following);
                continue;
            }
            if (e && e->kind == unicode::entry_kind::fold) {
                bool reported = false;
                for (std::size_t j = 0; j < e->text.size(); ++j) {
                    const bool last = j + 1 == e->text.size();
                    const int code = ascii_code(e->text[j]);
                    if (code < 0 && code != code_space && code != code_underline) {
                        if (!reported) report(c);
                        reported = true;
                        if (last) draw_code(code_none, 0, following);
                        continue;
                    }
                    if (!last || code < 0) {
                        draw_code(code, 0, last ? following : std::vector<char32_t>{});
                        continue;
                    }
                    // The fold's own marks (DZ with caron's), then those that follow.
                    std::vector<char32_t> own;
                    for (const char16_t m : e->marks) {
                        if (m != 0) own.push_back(m);
                    }
                    draw_with_marks(code, own, following);
                }
                continue;
            }
            if (is_combining(c)) {
                // No glyph before it.
                report_mark(c);
                draw_code(code_none, 0, following);
                continue;
            }
            draw_code(full_code(c, raised()), c, following);
        }
        add_tail(st, s.tail_length);
        return {render_status::ok, st.rows, missing};
    }
};

// What render_rows must give for `text` with the full repertoire.
inline full_rendered render_full(std::string_view text, const settings& s) {
    if (s.letter_spacing < 0 || s.tail_length < 0) return {render_status::invalid_settings, {}, {}};
    full_renderer r{s, {}, {}, {}};
    return r.run(text);
}

}  // namespace longhand::reference
