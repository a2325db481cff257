// The optimised renderer against the plain reference in tests/reference.hpp,
// on a few thousand generated texts. A difference is shrunk to the shortest
// text that still shows it, which the failure prints.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include <longhand/render.hpp>

#include "core/font.hpp"
#include "tests/reference.hpp"

namespace longhand {
namespace {

constexpr std::int32_t int32_max = std::numeric_limits<std::int32_t>::max();

// splitmix64: the same sequence on every platform and standard library.
struct prng {
    std::uint64_t state;
    std::uint64_t next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15u);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }
    std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }
    bool one_in(std::size_t n) { return below(n) == 0; }
    template <typename T>
    const T& pick(const std::vector<T>& v) { return v[below(v.size())]; }
    char pick(std::string_view s) { return s[below(s.size())]; }
};

// The characters by what the map does with them.
struct alphabet {
    std::string glyphs;         // every character with a glyph
    std::string exitless;       // glyphs that leave no stroke, so take no tail
    std::string without_glyph;  // every byte that draws nothing and is not ' ' or '_'
};

alphabet make_alphabet() {
    alphabet a;
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        const int code = char_map_base[b & 0x7F];
        if (code >= 0) {
            if (b >= 128) continue;  // words() sets the top bit itself
            a.glyphs += c;
            if (glyph_table[code].exit_row < 0) a.exitless += c;
        } else if (code != code_space && code != code_underline) {
            a.without_glyph += c;
        }
    }
    return a;
}

struct text_case {
    std::string text;
    settings s;
};

// Words of glyphs between runs of spaces and underscores, with the odd byte
// that has no glyph, or with the top bit set.
std::string words(prng& rng, const alphabet& a, std::size_t length) {
    std::string t;
    while (t.size() < length) {
        switch (rng.below(10)) {
            case 0: t.append(1 + rng.below(4), ' '); break;
            case 1: t.append(1 + rng.below(6), '_'); break;
            case 2: t += rng.pick(a.without_glyph); break;
            case 3: t += static_cast<char>(rng.pick(a.glyphs) | 0x80); break;
            default: t += rng.pick(a.glyphs); break;
        }
    }
    return t;
}

std::string any_bytes(prng& rng, std::size_t length) {
    std::string t;
    for (std::size_t k = 0; k < length; ++k) t += static_cast<char>(rng.below(256));
    return t;
}

// Spaces, underscores and bytes without a glyph, with `glyph` put in at random.
std::string around(prng& rng, const alphabet& a, char glyph) {
    std::string t;
    const std::size_t length = rng.below(12);
    for (std::size_t k = 0; k < length; ++k) t += rng.pick(std::string_view(" _ _\t\x7f" "9%"));
    if (rng.one_in(8)) t += rng.pick(a.without_glyph);
    t.insert(rng.below(t.size() + 1), 1, glyph);
    return t;
}

std::vector<text_case> generated_cases() {
    prng rng{20261218};
    const alphabet a = make_alphabet();
    const std::vector<std::int32_t> small_spacing{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 20};
    const std::vector<std::int32_t> small_tail{0, 1, 2, 3, 7, 30};
    const std::vector<std::int32_t> huge{int32_max, int32_max - 1, 1 << 30, 65536 * 1024};
    const std::vector<std::int32_t> negative{-1, -2, -65536, std::numeric_limits<std::int32_t>::min()};
    std::vector<text_case> cases;
    const auto small = [&] { return settings{rng.pick(small_spacing), rng.pick(small_tail)}; };

    // Every byte value, alone and between two letters that join.
    for (int b = 0; b < 256; ++b) {
        const std::string c(1, static_cast<char>(b));
        for (const std::string& t : {c, "o" + c + "a", "ab" + c + "c", c + c + "v"}) cases.push_back({t, small()});
    }
    // Every pair of characters with a glyph, so every join of both variants.
    for (const char x : a.glyphs) {
        for (const char y : a.glyphs) cases.push_back({std::string{x, y}, small()});
    }
    // Words, short and then long.
    for (int k = 0; k < 1500; ++k) cases.push_back({words(rng, a, rng.below(40)), small()});
    for (int k = 0; k < 40; ++k) cases.push_back({words(rng, a, 200 + rng.below(3000)), settings{int(rng.below(60)), int(rng.below(40))}});
    for (int k = 0; k < 300; ++k) cases.push_back({any_bytes(rng, rng.below(40)), small()});
    // Rows that outgrow the first reservation, min((spacing + 10) * length, 64 KiB):
    // tails longer than 10 per space, spacings that make a few letters span
    // megabytes, and texts past 64 KiB. Short steps (tails just over 10) reach
    // the end of a row's room at every offset, so that writing past it shows
    // under the sanitizers.
    for (int k = 0; k < 60; ++k) {
        std::string t;
        const std::size_t length = 40 + rng.below(400);
        while (t.size() < length) {
            t += rng.pick(a.glyphs);
            t.append(1 + rng.below(2), ' ');
        }
        cases.push_back({t, settings{int(rng.below(4)), 11 + int(k < 40 ? rng.below(10) : rng.below(2000))}});
    }
    // Every tail up to 600 before a glyph whose rows are one byte long, so a
    // row meets the end of its first room at every offset, also exactly.
    for (int tail = 0; tail <= 600; ++tail) {
        for (const char* t : {"i i", "ai i", "o i."}) cases.push_back({t, settings{tail % 2, tail}});
    }
    for (const std::int32_t spacing : {1000, 65535, 65536, 100000, 1 << 20, 3 << 20}) {
        std::string t;
        const std::size_t length = 2 + rng.below(5);
        while (t.size() < length) t += rng.pick(rng.one_in(3) ? std::string_view(" _") : a.glyphs);
        t.front() = rng.pick(a.glyphs);
        t.back() = rng.pick(a.glyphs);
        cases.push_back({t, settings{spacing, int(rng.below(3))}});
    }
    cases.push_back({words(rng, a, 70000), settings{0, 1}});
    cases.push_back({words(rng, a, 140000), settings{3, 0}});
    cases.push_back({std::string(70000, 'm'), settings{1, 1}});
    // The whole range of the settings, on texts where they cost no memory: a
    // huge spacing needs at most one glyph, a huge tail no stroke to extend.
    for (int k = 0; k < 200; ++k) {
        cases.push_back({around(rng, a, rng.pick(a.glyphs)), settings{rng.pick(huge), rng.pick(small_tail)}});
        cases.push_back({around(rng, a, rng.pick(a.exitless)), settings{rng.pick(small_spacing), rng.pick(huge)}});
        cases.push_back({around(rng, a, rng.pick(a.exitless)), settings{rng.pick(huge), rng.pick(huge)}});
    }
    // Negative settings are refused whatever the text.
    for (int k = 0; k < 40; ++k) {
        const std::string t = words(rng, a, rng.below(20));
        cases.push_back({t, rng.one_in(2) ? settings{rng.pick(negative), rng.pick(small_tail)}
                                          : settings{rng.pick(small_spacing), rng.pick(negative)}});
        cases.push_back({t, settings{rng.pick(negative), rng.pick(negative)}});
    }
    return cases;
}

struct outcome {
    render_status status;
    reference::rows6 rows;
    bool operator==(const outcome&) const = default;
};

outcome library(std::string_view text, const settings& s, block& b) {
    outcome o{render_rows(text, s, b), {}};
    for (int r = 0; r < row_count; ++r) o.rows[r] = b.row(r);
    return o;
}

outcome expected(std::string_view text, const settings& s) {
    const reference::rendered r = reference::render_rows(text, s);
    return {r.status, r.rows};
}

bool differs(std::string_view text, const settings& s) {
    block b;
    return library(text, s, b) != expected(text, s);
}

// Delta debugging: drop ever smaller pieces while the difference stays, then
// try smaller settings, then the text once more.
std::string shrink(std::string text, settings& s) {
    int budget = 20000;  // calls; a difference only long rows show cannot shrink far
    const auto fails = [&](const std::string& t, const settings& with) { return --budget > 0 && differs(t, with); };
    const auto shrink_text = [&] {
        std::size_t piece = std::max<std::size_t>(text.size() / 2, 1);
        while (piece > 0 && !text.empty()) {
            bool dropped = false;
            for (std::size_t at = 0; at < text.size();) {
                const std::string t = text.substr(0, at) + text.substr(std::min(text.size(), at + piece));
                if (fails(t, s)) {
                    text = t;
                    dropped = true;
                } else {
                    at += piece;
                }
            }
            if (!dropped) piece /= 2;
        }
    };
    const auto shrink_setting = [&](std::int32_t settings::*field) {
        for (bool smaller = true; smaller;) {
            smaller = false;
            for (const std::int32_t v : {0, 1, s.*field / 2, s.*field - 1}) {
                settings t = s;
                t.*field = v;
                if (v >= 0 && v < s.*field && fails(text, t)) {
                    s = t;
                    smaller = true;
                    break;
                }
            }
        }
    };
    shrink_text();
    shrink_setting(&settings::letter_spacing);
    shrink_setting(&settings::tail_length);
    shrink_text();
    return text;
}

std::string escaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            (out += '\\') += c;
        } else if (b >= 0x20 && b < 0x7F) {
            out += c;
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", b);
            out += hex;
        }
    }
    return out;
}

std::string named(const std::string& text, const settings& s) {
    return "text \"" + escaped(text) + "\" (" + std::to_string(text.size()) + " bytes) -i " +
           std::to_string(s.letter_spacing) + " -t " + std::to_string(s.tail_length) + "\n";
}

std::string describe(const std::string& text, const settings& s, block& b) {
    const outcome got = library(text, s, b);
    const outcome want = expected(text, s);
    std::string d = named(text, s);
    if (got.status != want.status) d += "status differs\n";
    for (int r = 0; r < row_count; ++r) {
        if (got.rows[r] == want.rows[r]) continue;
        const auto& x = got.rows[r];
        const auto& y = want.rows[r];
        std::size_t at = 0;
        while (at < x.size() && at < y.size() && x[at] == y[at]) ++at;
        const std::size_t from = at > 40 ? at - 40 : 0;
        d += "row " + std::to_string(r) + " first differs at column " + std::to_string(at) + " (lengths " +
             std::to_string(x.size()) + " and " + std::to_string(y.size()) + ")\n  library:   \"" +
             escaped(x.substr(from, 80)) + "\"\n  reference: \"" + escaped(y.substr(from, 80)) + "\"\n";
    }
    return d;
}

TEST(differential, the_library_gives_the_reference_rows_for_every_generated_text) {
    const std::vector<text_case> cases = generated_cases();
    ASSERT_GT(cases.size(), 5000u);
    block reused;  // across all cases, so reusing grown rows is covered too
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const text_case& c = cases[k];
        const outcome want = expected(c.text, c.s);
        block fresh;  // a fresh block's rows start at their first reservation
        const bool fresh_ok = library(c.text, c.s, fresh) == want;
        if (fresh_ok && library(c.text, c.s, reused) == want) continue;
        if (fresh_ok) {
            block again;
            library(cases[k - 1].text, cases[k - 1].s, again);
            ADD_FAILURE() << "differs only in a block reused after " << named(cases[k - 1].text, cases[k - 1].s)
                          << describe(c.text, c.s, again);
            return;
        }
        settings s = c.s;
        const std::string shortest = shrink(c.text, s);
        block other;
        ADD_FAILURE() << "case " << k << " differs; the shortest such text found:\n" << describe(shortest, s, other);
        return;
    }
}

}  // namespace
}  // namespace longhand
