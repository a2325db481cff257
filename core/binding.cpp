/*
 * Checks and stores the settings a caller passes, words the messages for refused settings and
 * failed renders, and decides when a rendering's memory is given back. The settings' rules come
 * from setting_table, with its upper bounds lowered to what the caller's dialect holds, so a check
 * and the message for its refusal show the same range. A value goes through accepts before store,
 * which checks nothing itself. Messages are built in the caller's buffer, without allocating.
 */
#include "core/binding.hpp"

#include <iterator>

namespace longhand::binding {
namespace {

// A message written into a caller's buffer, cut at its end; `length` counts
// every byte the whole message needs.
struct writer {
    char* out;
    std::size_t size;
    std::size_t length = 0;

    void put(char c) noexcept {
        // Past the end only the count moves on, so a size of 0 writes nothing and still measures
        // the message. No NUL is added.
        if (length < size) out[length] = c;
        ++length;
    }
    void put(std::string_view t) noexcept {
        for (const char c : t) put(c);
    }
    void put_decimal(std::uint64_t n) noexcept {
        // The higher digits go first: 120 recurses through 12 to 1, then puts 1, 2 and 0.
        if (n >= 10) put_decimal(n / 10);
        put(static_cast<char>('0' + n % 10));
    }
};

// The enumerator is the index, so setting and setting_table must keep the same order.
const setting_info& entry(setting k) noexcept { return setting_table[static_cast<std::size_t>(k)]; }

std::uint64_t most(setting k, const dialect& d) noexcept {
    // For output_limit this gives 9007199254740991 in JavaScript and UINT64_MAX in the other
    // dialects.
    const std::uint64_t m = entry(k).most;
    return m < d.largest ? m : d.largest;
}

}  // namespace

std::string_view name_of(setting k, const dialect& d) noexcept {
    return d.camel_case ? entry(k).camel_name : entry(k).name;
}

bool accepts(setting k, whole value, const dialect& d) noexcept {
    if (value.beyond_64_bits || k == setting::repertoire) return false;
    // Of the negatives only -0 can pass, and only where 0 is allowed: width takes it,
    // output_limit, whose least is 1, does not.
    if (value.negative) return value.magnitude == 0 && entry(k).least == 0;
    return value.magnitude >= entry(k).least && value.magnitude <= most(k, d);
}

void store(setting k, std::uint64_t value, settings& s) noexcept {
    switch (k) {
        // The narrowing loses nothing after accepts, which holds these three settings to
        // max_setting.
        case setting::letter_spacing: s.letter_spacing = static_cast<std::int32_t>(value); return;
        case setting::tail_length: s.tail_length = static_cast<std::int32_t>(value); return;
        case setting::width: s.width = static_cast<std::int32_t>(value); return;
        case setting::output_limit: s.output_limit = value; return;
        case setting::repertoire: return;
    }
}

std::size_t refusal(setting k, std::string_view value, const dialect& d, char* out, std::size_t size) noexcept {
    writer w{out, size};
    w.put(name_of(k, d));
    w.put(" must be ");
    if (k == setting::repertoire) {
        const std::size_t n = std::size(repertoire_table);
        for (std::size_t i = 0; i < n; ++i) {
            // The last name is joined by " or ", those before it by commas: two names give "a or
            // b", three "a, b or c".
            if (i > 0) w.put(i + 1 == n ? " or " : ", ");
            w.put(d.quote);
            w.put(repertoire_table[i].name);
            w.put(d.quote);
        }
    } else {
        w.put(d.says_integer ? "an integer from " : "from ");
        w.put_decimal(entry(k).least);
        w.put(" to ");
        w.put_decimal(most(k, d));
    }
    w.put(", not ");
    w.put(value);
    return w.length;
}

bool find_repertoire(std::string_view name, repertoire& out) noexcept {
    for (const repertoire_name& r : repertoire_table) {
        // The match is exact, case included; `out` is left as it was when no name fits.
        if (r.name == name) {
            out = r.repertoire;
            return true;
        }
    }
    return false;
}

const status_info& info(render_status status) noexcept {
    for (const status_info& s : status_table) {
        if (s.status == status) return s;
    }
    // A status outside the table is described as out_of_memory; this index relies on status_table
    // following the order of render_status.
    return status_table[static_cast<std::size_t>(render_status::out_of_memory)];
}

std::size_t status_message(render_status status, std::string_view text, const settings& s, const dialect& d,
                           char* out, std::size_t size) noexcept {
    writer w{out, size};
    switch (status) {
        case render_status::ok:
            break;
        case render_status::out_of_memory:
            w.put("out of memory (the text or the settings are too large)");
            break;
        case render_status::invalid_settings:
            w.put("a setting is out of range");
            break;
        case render_status::too_large:
            w.put("the output would take more than ");
            w.put(name_of(setting::output_limit, d));
            w.put(", ");
            w.put_decimal(s.output_limit);
            w.put(" bytes");
            break;
        case render_status::too_narrow:
            // Nothing has been put through `w` yet, so this message has the whole buffer and
            // returns its own length.
            return too_narrow_message(text, s, out, size);
    }
    return w.length;
}

void settle(lettering& out, render_status status) noexcept {
    // A failed render may have grown its rows before it stopped.
    if (status != render_status::ok || out.text().size() > kept_bytes) out = lettering{};
}

render_status missing_characters(std::string_view text, repertoire r, lettering& out) noexcept {
    // The narrowest rows, laid out as input mode lays them out: one block per
    // chunk, so that no block grows with the length of the text.
    settings s;
    s.letter_spacing = 0;
    s.tail_length = 0;
    s.repertoire = r;
    return render_text(text, s, layout::input, out);
}

}  // namespace longhand::binding
