// The full repertoire: UTF-8 text in, glyphs out.
//
// ASCII takes the program's path: one lookup per byte, and the program's
// characters drawn from the program's maps, so that a text of them gives the
// program's bytes. Everything else is decoded and looked up in the table made
// from the Unicode Character Database (core/unicode_table.inc): a letter with
// diacritics is drawn as its base letter with its marks, so that precomposed
// and decomposed text look the same; typographic punctuation and spaces are
// drawn as the ASCII they fold to; what the font has a glyph for is drawn;
// the rest is reported.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "core/canvas.hpp"
#include "core/unicode.hpp"

namespace longhand::engine {
namespace {

using unicode::entry_kind;
using unicode::table_entries;

// ---- The table, packed at compile time -------------------------------------
//
// A code point selects a page of 16 values (pages of 32 leave more slots
// empty than the longer page index costs); a value is 0 for a character the
// table does not list, else its kind in the top two bits and an
// index below them: for a letter, its base (7 bits) and its sequence of
// combining marks (7 bits); for a fold, where its text starts in the fold pool
// and its length less one. A fold's marks follow its text in the pool, each
// as 0x80 and its offset from U+0300.

constexpr std::uint16_t kind_letter = 1u << 14;
constexpr std::uint16_t kind_fold = 2u << 14;
constexpr std::uint16_t kind_ignore = 3u << 14;
constexpr std::uint16_t kind_bits = 3u << 14;
constexpr int page_bits = 4;
constexpr int page_size = 1 << page_bits;

// Pages exist only where the table has entries: below U+2400, the
// ideographic space's and the last 512 code points of the BMP.
constexpr std::size_t low_pages = 0x2400 / page_size;
constexpr std::size_t page_slots = low_pages + 1 + 0x200 / page_size;
constexpr std::size_t no_slot = page_slots;
constexpr std::size_t slot_of(char32_t c) {
    if (c < 0x2400) return c / page_size;
    if (c >= 0x3000 && c < 0x3000 + page_size) return low_pages;
    if (c >= 0xFE00 && c < 0x10000) return low_pages + 1 + (c - 0xFE00) / page_size;
    return no_slot;
}
constexpr std::size_t entry_count = std::size(table_entries);
constexpr std::size_t max_fold = 4;
constexpr std::uint8_t no_mark = 0xFF;  // in a sequence of combining marks

struct counts {
    std::size_t pages = 1;  // page 0 is all zero
    std::size_t bases = 0;
    std::size_t sequences = 0;
    std::size_t pool = 0;
};

template <typename T, std::size_t n>
constexpr std::size_t index_of(const std::array<T, n>& found, std::size_t size, const T& v) {
    for (std::size_t k = 0; k < size; ++k) {
        if (found[k] == v) return k;
    }
    return size;
}

// A sequence of combining marks as one number: comparing numbers keeps the
// compile-time packing within every compiler's step limit.
constexpr std::uint32_t sequence_key(const std::array<char16_t, 3>& marks) {
    std::uint32_t key = 0;
    for (const char16_t m : marks) key = key << 8 | (m == 0 ? 0u : m - unicode::first_combining + 1u);
    return key;
}

constexpr std::size_t mark_count(const std::array<char16_t, 3>& marks) {
    std::size_t n = 0;
    while (n < marks.size() && marks[n] != 0) ++n;
    return n;
}

constexpr counts count_all() {
    counts c;
    std::array<char32_t, entry_count> bases{};
    std::array<std::uint32_t, entry_count> sequences{};
    char32_t last_page = ~char32_t{0};
    for (const auto& e : table_entries) {
        if (e.code_point >> page_bits != last_page) ++c.pages;
        last_page = e.code_point >> page_bits;
        if (e.kind == entry_kind::letter) {
            if (index_of(bases, c.bases, e.base) == c.bases) bases[c.bases++] = e.base;
            const std::uint32_t key = sequence_key(e.marks);
            if (index_of(sequences, c.sequences, key) == c.sequences) sequences[c.sequences++] = key;
        } else if (e.kind == entry_kind::fold) {
            c.pool += e.text.size() + mark_count(e.marks);
        }
    }
    return c;
}
constexpr counts sizes = count_all();

struct packed {
    std::array<std::uint8_t, page_slots> page_of{};
    std::array<std::array<std::uint16_t, page_size>, sizes.pages> pages{};
    std::array<char16_t, sizes.bases> bases{};  // every base is below U+10000
    // Combining marks as offsets from U+0300 in order, 0xFF for none.
    std::array<std::array<std::uint8_t, 3>, sizes.sequences> sequences{};
    std::array<char, sizes.pool> pool{};
};

constexpr bool well_ordered() {
    for (std::size_t k = 1; k < entry_count; ++k) {
        if (table_entries[k - 1].code_point >= table_entries[k].code_point) return false;
    }
    for (const auto& e : table_entries) {
        if (slot_of(e.code_point) == no_slot || e.base >= 0x10000) return false;
        if (e.kind == entry_kind::fold && (e.text.empty() || e.text.size() + mark_count(e.marks) > max_fold)) {
            return false;
        }
        for (const char c : e.text) {
            if (c < 0x20 || c > 0x7E) return false;
        }
        for (const char16_t m : e.marks) {
            if (m != 0 && (m < unicode::first_combining || m > unicode::last_combining)) return false;
        }
    }
    return true;
}
static_assert(well_ordered(),
              "the table must list code points in order, each on a page, folds as 1 to 4 ASCII bytes and marks");
static_assert(sizes.pages < 256 && sizes.bases <= 128 && sizes.sequences <= 128 && sizes.pool < 4096,
              "the table outgrows its packing");

constexpr packed pack() {
    packed t{};
    std::size_t bases = 0;
    std::size_t sequences = 0;
    std::array<std::uint32_t, sizes.sequences> keys{};
    std::size_t pool = 0;
    std::size_t page = 0;
    char32_t last_page = ~char32_t{0};
    for (const auto& e : table_entries) {
        if (e.code_point >> page_bits != last_page) {
            last_page = e.code_point >> page_bits;
            t.page_of[slot_of(e.code_point)] = static_cast<std::uint8_t>(++page);
        }
        std::uint16_t v = kind_ignore;
        if (e.kind == entry_kind::letter) {
            const auto base = static_cast<char16_t>(e.base);
            std::size_t b = index_of(t.bases, bases, base);
            if (b == bases) t.bases[bases++] = base;
            std::array<std::uint8_t, 3> marks{no_mark, no_mark, no_mark};
            for (std::size_t k = 0; k < marks.size(); ++k) {
                if (e.marks[k] != 0) marks[k] = static_cast<std::uint8_t>(e.marks[k] - unicode::first_combining);
            }
            const std::uint32_t key = sequence_key(e.marks);
            const std::size_t s = index_of(keys, sequences, key);
            if (s == sequences) {
                keys[sequences] = key;
                t.sequences[sequences++] = marks;
            }
            v = static_cast<std::uint16_t>(kind_letter | b << 7 | s);
        } else if (e.kind == entry_kind::fold) {
            v = static_cast<std::uint16_t>(kind_fold | pool << 2 | (e.text.size() + mark_count(e.marks) - 1));
            for (const char c : e.text) t.pool[pool++] = c;
            for (std::size_t k = 0; k < mark_count(e.marks); ++k) {
                t.pool[pool++] = static_cast<char>(0x80 | (e.marks[k] - unicode::first_combining));
            }
        }
        t.pages[page][e.code_point % page_size] = v;
    }
    return t;
}
constinit const packed table = pack();

std::uint16_t lookup(char32_t c) noexcept {
    const std::size_t slot = slot_of(c);
    return slot == no_slot ? 0 : table.pages[table.page_of[slot]][c % page_size];
}

// ---- Drawing -------------------------------------------------------------------

bool report(canvas& st, char32_t c) noexcept {
    if (st.missing != nullptr && !detail::add_missing(*st.missing, c)) {
        st.failure = render_status::out_of_memory;
        return false;
    }
    return true;
}

// A combining mark with no glyph to sit on: reported as the marks of its
// canonical decomposition, as its decomposed form is.
bool report_mark(canvas& st, char32_t m) noexcept {
    for (const char16_t part : unicode::mark_parts(m)) {
        if (part != 0 && !report(st, part)) return false;
    }
    return true;
}

bool raised(const canvas& st) noexcept { return st.prev_exit_row == 2; }

// The code of an ASCII character, `up` after a glyph that leaves on row 2:
// the program's maps for the program's characters, the font's full set for
// the rest.
std::int16_t ascii_code(bool up, unsigned c) noexcept {
    const std::int16_t code = (up ? char_map_raised : char_map_base)[c];
    if (code != code_none) return code;
    if (c == '\t') return code_space;
    if (c < 0x20 || c == 0x7F) return code_none;
    return full_code(c, up);
}

struct pending_mark {
    mark_kind kind;
    std::uint8_t combining_class;
    std::size_t ordinal;  // which of the cluster's combining marks it comes from
};


// A glyph and the marks to draw on it: those of a precomposed letter, then the
// combining marks that follow it in the text.
struct cluster {
    int code;
    std::array<std::uint8_t, 3> own{no_mark, no_mark, no_mark};  // offsets from U+0300
    std::size_t from = 0;  // the following combining marks' bytes
    std::size_t to = 0;
    std::size_t seen = 0;  // combining marks read
    bool lost = false;     // some mark is not drawn
    int count = 0;
    // The first max_marks marks in canonical order.
    std::array<pending_mark, max_marks> marks{};
};

// Adds a mark after those of lower or equal combining class, so that any
// canonically equivalent sequence gives the same marks; past max_marks the
// mark last in that order is not drawn.
void add_mark(cluster& cl, pending_mark m) noexcept {
    int at = cl.count;
    while (at > 0 && cl.marks[at - 1].combining_class > m.combining_class) --at;
    if (at == max_marks) {
        cl.lost = true;
        return;
    }
    if (cl.count == max_marks) {
        cl.lost = true;
        --cl.count;
    }
    for (int k = cl.count; k > at; --k) cl.marks[k] = cl.marks[k - 1];
    cl.marks[at] = m;
    ++cl.count;
}

bool ignorable(char32_t m) noexcept { return (lookup(m) & kind_bits) == kind_ignore; }

void add_combining(cluster& cl, char32_t m) noexcept {
    const unicode::combining_mark& cm = unicode::combining_marks[m - unicode::first_combining];
    const std::size_t ordinal = cl.seen++;
    if (cm.count == 0 && !ignorable(m)) cl.lost = true;
    for (int k = 0; k < cm.count; ++k) add_mark(cl, {cm.kinds[k], cm.combining_class, ordinal});
}

using unicode::combining_at;

// Takes the combining marks that follow at p[i], as two-byte sequences of
// U+0300..U+036F.
void gather(cluster& cl, const unsigned char* p, std::size_t n, std::size_t& i) noexcept {
    cl.from = i;
    while (i + 1 < n && (p[i] & 0xFE) == 0xCC && (p[i + 1] & 0xC0) == 0x80 &&
           combining_at(p + i) <= unicode::last_combining) {
        add_combining(cl, combining_at(p + i));
        i += 2;
    }
    cl.to = i;
}

// Reports, in text order, each combining mark of the cluster that is not
// drawn whole; `drawn` holds the marks that are.
[[gnu::noinline]] bool report_lost(canvas& st, const cluster& cl, const pending_mark* drawn, int count,
                                   const unsigned char* p) noexcept {
    std::size_t ordinal = 0;
    // A mark is reported as the marks of its canonical decomposition that are
    // not drawn, as its decomposed form would be.
    const auto visit = [&](char32_t m) {
        const std::size_t o = ordinal;
        if (ignorable(m)) return true;
        const unicode::combining_mark& cm = unicode::combining_marks[m - unicode::first_combining];
        const std::array<char16_t, 2> parts = unicode::mark_parts(m);
        for (std::size_t j = 0; j < parts.size() && parts[j] != 0; ++j) {
            bool shown = false;
            for (int k = 0; k < count; ++k) {
                shown = shown || (drawn[k].ordinal == o && j < cm.count && drawn[k].kind == cm.kinds[j]);
            }
            if (!shown && !report(st, parts[j])) return false;
        }
        return true;
    };
    // In canonical order: by combining class, then as typed, so that any
    // canonically equivalent text reports its marks alike.
    std::size_t own = 0;
    while (own < cl.own.size() && cl.own[own] != no_mark) ++own;
    const std::size_t total = own + (cl.to - cl.from) / 2;
    const auto mark_at = [&](std::size_t o) {
        return o < own ? unicode::first_combining + cl.own[o] : combining_at(p + cl.from + 2 * (o - own));
    };
    const auto class_of = [&](std::size_t o) {
        return int{unicode::combining_marks[mark_at(o) - unicode::first_combining].combining_class};
    };
    for (int done = -1;;) {
        int least = 256;
        for (std::size_t o = 0; o < total; ++o) {
            const int c = class_of(o);
            if (c > done && c < least) least = c;
        }
        if (least == 256) return true;
        for (std::size_t o = 0; o < total; ++o) {
            ordinal = o;
            if (class_of(o) == least && !visit(mark_at(o))) return false;
        }
        done = least;
    }
}

// Tone marks first: a Vietnamese letter whose glyph cannot take both of its
// marks keeps its tone.
constexpr bool is_tone(mark_kind k) {
    return k == mark_kind::grave || k == mark_kind::acute || k == mark_kind::tilde || k == mark_kind::hook_above ||
           k == mark_kind::dot_below;
}

// Draws the glyph with as many of its marks as the font can draw on it: all,
// else one, tone marks first, else none; the marks not drawn are reported.
[[gnu::noinline]] bool draw_marked(canvas& st, const cluster& cl, const unsigned char* p) noexcept {
    std::array<mark_kind, max_marks> kinds{};
    for (int k = 0; k < cl.count; ++k) kinds[k] = cl.marks[k].kind;
    placed_glyph g;
    if (cl.count > 0 && add_marks(cl.code, kinds.data(), cl.count, g)) {
        return place(st, g) && (!cl.lost || report_lost(st, cl, cl.marks.data(), cl.count, p));
    }
    int kept = -1;
    if (cl.count > 1) {
        for (int pass = 0; pass < 2 && kept < 0; ++pass) {
            for (int k = 0; k < cl.count && kept < 0; ++k) {
                if (is_tone(kinds[k]) == (pass == 0) && add_marks(cl.code, &kinds[k], 1, g)) kept = k;
            }
        }
    }
    if (!place(st, kept >= 0 ? g : full_table[cl.code])) return false;
    return kept >= 0 ? report_lost(st, cl, &cl.marks[kept], 1, p) : report_lost(st, cl, nullptr, 0, p);
}

bool draw_cluster(canvas& st, const cluster& cl, const unsigned char* p) noexcept {
    return cl.count == 0 && !cl.lost ? place(st, full_table[cl.code]) : draw_marked(st, cl, p);
}

// A glyph that the combining marks at p[i] may follow.
bool glyph_with_marks(canvas& st, cluster& cl, const unsigned char* p, std::size_t n, std::size_t& i) noexcept {
    gather(cl, p, n, i);
    return draw_cluster(st, cl, p);
}

// A code of full_code's or the program's maps; `shown` is reported when it
// has no glyph.
bool code_with_marks(canvas& st, std::int16_t code, char32_t shown, const unsigned char* p, std::size_t n,
                     std::size_t& i) noexcept {
    if (code >= 0) {
        cluster cl{code};
        return glyph_with_marks(st, cl, p, n, i);
    }
    if (code == code_space) return space(st);
    if (code == code_underline) return underline(st);
    return shown == 0 || report(st, shown);
}

char32_t base_of(std::uint16_t v) noexcept { return table.bases[(v >> 7) & 0x7F]; }

// A table letter's glyph with its own marks, `up` after a glyph that leaves
// on row 2; the code is negative when its base has no glyph.
cluster letter_cluster(std::uint16_t v, bool up) noexcept {
    const char32_t base = base_of(v);
    const std::int16_t code = base < 0x80 ? ascii_code(up, base) : full_code(base, up);
    cluster cl{code, table.sequences[v & 0x7F]};
    for (const std::uint8_t m : cl.own) {
        if (code >= 0 && m != no_mark) add_combining(cl, unicode::first_combining + m);
    }
    return cl;
}

bool letter(canvas& st, std::uint16_t v, const unsigned char* p, std::size_t n, std::size_t& i) noexcept {
    cluster cl = letter_cluster(v, raised(st));
    if (cl.code < 0) {
        const char32_t base = base_of(v);
        // No glyph for its base: reported as its decomposed form is.
        if (!report(st, base)) return false;
        for (const std::uint8_t m : cl.own) {
            if (m != no_mark && !report_mark(st, unicode::first_combining + m)) return false;
        }
        return true;
    }
    return glyph_with_marks(st, cl, p, n, i);
}

// Drawn as its ASCII text; its own marks, then any that follow, go on the
// text's last glyph.
bool fold(canvas& st, char32_t c, std::uint16_t v, const unsigned char* p, std::size_t n, std::size_t& i) noexcept {
    const char* text = table.pool.data() + ((v >> 2) & 0xFFF);
    const std::size_t whole = (v & 3u) + 1;
    std::size_t size = whole;
    while ((static_cast<unsigned char>(text[size - 1]) & 0x80) != 0) --size;
    bool reported = false;
    for (std::size_t k = 0; k < size; ++k) {
        const std::int16_t code = ascii_code(raised(st), static_cast<unsigned char>(text[k]));
        if (code >= 0) {
            cluster cl{code};
            if (k + 1 == size) {
                for (std::size_t m = size; m < whole; ++m) {
                    cl.own[m - size] = static_cast<std::uint8_t>(text[m] & 0x7F);
                    add_combining(cl, unicode::first_combining + (text[m] & 0x7F));
                }
            }
            if (!(k + 1 == size ? glyph_with_marks(st, cl, p, n, i) : draw_cluster(st, cl, p))) return false;
        } else if (code == code_space) {
            if (!space(st)) return false;
        } else if (code == code_underline) {
            if (!underline(st)) return false;
        } else if (!reported) {
            if (!report(st, c)) return false;
            reported = true;
        }
    }
    return true;
}

// Everything but ASCII: decoded, then looked up.
bool non_ascii(canvas& st, const unsigned char* p, std::size_t n, std::size_t& i) noexcept {
    char32_t c;
    i += unicode::decode(p + i, n - i, c);
    if (c == unicode::invalid) return report(st, 0xFFFD);
    if (c < 0xA0) return true;  // C1 controls
    const std::uint16_t v = lookup(c);
    switch (v & kind_bits) {
        case kind_letter: return letter(st, v, p, n, i);
        case kind_fold: return fold(st, c, v, p, n, i);
        case kind_ignore: return true;
        default: break;
    }
    // A combining mark after anything but a glyph.
    if (c >= unicode::first_combining && c <= unicode::last_combining) return report_mark(st, c);
    return code_with_marks(st, full_code(c, raised(st)), c, p, n, i);
}

// An ASCII byte that is not one of the program's glyphs, spaces or underlines.
bool other_ascii(canvas& st, unsigned c, const unsigned char* p, std::size_t n, std::size_t& i) noexcept {
    const std::int16_t code = ascii_code(raised(st), c);
    ++i;
    return code_with_marks(st, code, c < 0x20 || c == 0x7F ? 0 : c, p, n, i);
}

}  // namespace

const placed_glyph* two_byte_letter(marked_letters& kept, const unsigned char* s, std::size_t n, bool up) noexcept {
    if (n < 2 || s[0] < 0xC2 || s[0] > 0xDF || (s[1] & 0xC0) != 0x80) return nullptr;
    if (n > 2 && (s[2] & 0xFE) == 0xCC) return nullptr;
    const char32_t c = char32_t{s[0] & 0x1Fu} << 6 | (s[1] & 0x3Fu);
    const std::uint32_t key = c << 1 | (up ? 1u : 0u);
    // Fibonacci hashing: the letters of one script lie close together.
    const std::size_t slot = (key * 0x9E3779B1u) >> (32 - marked_letters::slot_bits);
    if (kept.keys[slot] == key) return &kept.glyphs[slot];
    const std::uint16_t v = lookup(c);
    if (v == 0) {
        // A character with a glyph of its own and no table entry: most letters
        // of Cyrillic and Greek text.
        const std::int16_t code = full_code(c, up);
        return code >= 0 ? &full_table[code] : nullptr;
    }
    if ((v & kind_bits) != kind_letter) return nullptr;
    const cluster cl = letter_cluster(v, up);
    // What draw() places for it when it draws every mark and reports none.
    if (cl.code < 0 || cl.lost) return nullptr;
    if (cl.count == 0) return &full_table[cl.code];
    std::array<mark_kind, max_marks> kinds{};
    for (int k = 0; k < cl.count; ++k) kinds[k] = cl.marks[k].kind;
    // Made aside: add_marks leaves its glyph unspecified when it fails.
    placed_glyph g;
    if (!add_marks(cl.code, kinds.data(), cl.count, g)) return nullptr;
    kept.keys[slot] = key;
    kept.glyphs[slot] = g;
    return &kept.glyphs[slot];
}

bool feed_full(canvas& st, std::string_view text) noexcept {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    marked_letters kept;
    while (i < n) {
        // A run of the program's characters, two-byte letters among them,
        // starts at an ASCII byte or a two-byte lead byte; measuring takes
        // every byte below, and the run none.
        if (!st.measuring && (p[i] < 0x80 || (p[i] >= 0xC2 && p[i] <= 0xDF))) {
            const plain_words run = feed_words(st, text, i, 0, kept);
            if (run.failed) return false;
            i = run.end;
            if (i == n) break;
        }
        const unsigned c = p[i];
        if (c >= 0x80) {
            // Measuring, or where a run stopped.
            if (const placed_glyph* g = two_byte_letter(kept, p + i, n - i, raised(st)); g != nullptr) {
                i += 2;
                if (!place(st, *g)) return false;
            } else if (!non_ascii(st, p, n, i)) {
                return false;
            }
            continue;
        }
        const std::int16_t code = (raised(st) ? char_map_raised : char_map_base)[c];
        if (code >= 0) {
            ++i;
            // Two-byte sequences from 0xCC start combining marks.
            if (i < n && (p[i] & 0xFE) == 0xCC) {
                cluster cl{code};
                if (!glyph_with_marks(st, cl, p, n, i)) return false;
            } else if (!place(st, full_table[code])) {
                return false;
            }
        } else if (code == code_space) {
            ++i;
            if (!space(st)) return false;
        } else if (code == code_underline) {
            ++i;
            if (!underline(st)) return false;
        } else if (!other_ascii(st, c, p, n, i)) {
            return false;
        }
    }
    return true;
}

}  // namespace longhand::engine
