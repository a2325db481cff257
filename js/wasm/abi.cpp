// The C interface of the WebAssembly module. JavaScript copies the text into
// the input buffer, calls longhand_render, and reads the lettering: all six
// rows of every block, each with its newline, as the program prints them, and
// the characters that had no glyph. Every rule of drawing is the core's
// render_text, and every check of a setting and every message the core's
// binding layer (core/binding.hpp); this file only holds the buffers between
// calls and converts JavaScript's numbers.
//
// The module imports nothing: it links only the C library's allocator and
// string functions, defines the C++ allocation functions itself (the library's
// would pull in abort and stdio), and has no entry point.
#include <longhand/output.hpp>
#include <longhand/render.hpp>

#include "core/binding.hpp"
#include "buffer.hpp"
#include "runtime.hpp"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>
#include <string_view>

#define LONGHAND_EXPORT(name) extern "C" __attribute__((export_name(#name)))

namespace {

// Buffers are reused from call to call, so that calls in a loop allocate
// nothing once they have grown; one that passed binding::kept_bytes is given
// back after its call, and everything is after a failed call. Memory never
// shrinks, yet freed memory is reused: the next call starts from a nearly
// empty heap, so a text that fits in a fresh module fits after a huge one too.
constexpr std::size_t keep_limit = longhand::binding::kept_bytes;
using longhand::wasm::buffer;
using longhand::wasm::release;
using longhand::wasm::reserve;

buffer input;
longhand::lettering out;
// A comment, a picture or a message, made of text in the input buffer.
buffer made;
std::size_t made_size = 0;

// What longhand_render returns: render_status, numbered for JavaScript.
enum result : std::int32_t {
    result_ok = 0,
    result_out_of_memory = 1,
    result_invalid_settings = 2,
    result_too_large = 3,
    result_too_narrow = 4,
};

result from_status(longhand::render_status status) noexcept {
    switch (status) {
        case longhand::render_status::ok: return result_ok;
        case longhand::render_status::out_of_memory: return result_out_of_memory;
        case longhand::render_status::invalid_settings: return result_invalid_settings;
        case longhand::render_status::too_large: return result_too_large;
        case longhand::render_status::too_narrow: return result_too_narrow;
    }
    return result_out_of_memory;
}

std::int32_t make(std::size_t needed, auto&& write) noexcept {
    // The last result was read by now; a large one is not kept.
    made_size = 0;
    if (made.capacity > keep_limit) release(made);
    if (!reserve(made, needed)) return result_out_of_memory;
    write(made.data);
    made_size = needed;
    return result_ok;
}

std::string_view input_text(std::uint32_t size) noexcept { return std::string_view(size == 0 ? "" : input.data, size); }

// The error's name (as binding::status_table has it), a space and the message,
// as what was made.
std::int32_t explain(longhand::render_status status, std::string_view text, const longhand::settings& s) noexcept {
    const std::string_view error = longhand::binding::info(status).error;
    const std::size_t n = longhand::binding::status_message(status, text, s, longhand::binding::javascript, nullptr, 0);
    return make(error.size() + 1 + n, [&](char* at) noexcept {
        std::memcpy(at, error.data(), error.size());
        at[error.size()] = ' ';
        (void)longhand::binding::status_message(status, text, s, longhand::binding::javascript, at + error.size() + 1, n);
    });
}

// A JavaScript number as a whole number; false for one with a fraction, NaN
// or an infinity.
bool whole_of(double v, longhand::binding::whole& out) noexcept {
    out.negative = __builtin_signbit(v) != 0;
    const double magnitude = out.negative ? -v : v;
    if (!(magnitude < 18446744073709551616.0)) {
        out.beyond_64_bits = true;
        return magnitude == magnitude && magnitude - magnitude == 0;
    }
    out.magnitude = static_cast<std::uint64_t>(magnitude);
    return static_cast<double>(out.magnitude) == magnitude;
}

bool setting_of(std::int32_t which, longhand::binding::setting& out) noexcept {
    if (which < 0 || which >= static_cast<std::int32_t>(std::size(longhand::binding::setting_table))) return false;
    out = static_cast<longhand::binding::setting>(which);
    return true;
}

}  // namespace

// Room for `size` bytes of text at the returned address, keeping the bytes
// already there; null when memory ran out.
LONGHAND_EXPORT(longhand_input) char* longhand_input(std::uint32_t size) noexcept {
    return reserve(input, size) ? input.data : nullptr;
}

// Whether setting `which` (letter spacing, tail length, width, output limit:
// 0 to 3, as binding::setting numbers them) takes `value`: result_ok, or
// result_invalid_settings.
LONGHAND_EXPORT(longhand_check) std::int32_t longhand_check(std::int32_t which, double value) noexcept {
    longhand::binding::setting k{};
    longhand::binding::whole w;
    const bool ok = setting_of(which, k) && whole_of(value, w) && longhand::binding::accepts(k, w, longhand::binding::javascript);
    return ok ? result_ok : result_invalid_settings;
}

// The repertoire named by the first `size` bytes of the input buffer, as
// longhand_render takes it (0 for the program's, 1 for the full one); -1 for
// a name that is none.
LONGHAND_EXPORT(longhand_repertoire) std::int32_t longhand_repertoire(std::uint32_t size) noexcept {
    longhand::repertoire r{};
    if (size > input.capacity || !longhand::binding::find_repertoire(input_text(size), r)) return -1;
    return r == longhand::repertoire::program ? 0 : 1;
}

// Why setting `which` (0 to 3 as longhand_check, 4 for the repertoire) does
// not take the value written in the first `size` bytes of the input buffer,
// as longhand_made gives it. result_ok when made.
LONGHAND_EXPORT(longhand_refusal) std::int32_t longhand_refusal(std::int32_t which, std::uint32_t size) noexcept {
    longhand::binding::setting k{};
    if (size > input.capacity || !setting_of(which, k)) return result_invalid_settings;
    const std::string_view value = input_text(size);
    const std::size_t n = longhand::binding::refusal(k, value, longhand::binding::javascript, nullptr, 0);
    return make(n, [&](char* at) noexcept { (void)longhand::binding::refusal(k, value, longhand::binding::javascript, at, n); });
}

// What longhand_made gives after a failed longhand_render, for a result that
// needs no text: out of memory or invalid settings. result_ok when made.
LONGHAND_EXPORT(longhand_explain) std::int32_t longhand_explain(std::int32_t r) noexcept {
    if (r != result_out_of_memory && r != result_invalid_settings) return result_invalid_settings;
    const longhand::render_status status =
        r == result_out_of_memory ? longhand::render_status::out_of_memory : longhand::render_status::invalid_settings;
    return explain(status, {}, longhand::settings{});
}

// Renders the first `size` bytes of the input buffer, replacing the last
// lettering. `repertoire` is 0 for the program's and 1 for the full one,
// `layout` 0 for a message and 1 for input mode; `output_limit` is a whole
// number of bytes, 0 for none (a double: it may pass 2^32). On any result but
// result_ok the lettering is empty, never partial, and longhand_made gives
// the error's name (as binding::status_table has it), a space and the
// message.
LONGHAND_EXPORT(longhand_render)
std::int32_t longhand_render(std::uint32_t size, std::int32_t letter_spacing, std::int32_t tail_length,
                             std::int32_t repertoire, std::int32_t width, double output_limit,
                             std::int32_t layout) noexcept {
    // The last result was read by now; a large one is not kept for this call.
    if (out.text().size() > keep_limit) out = longhand::lettering{};
    longhand::render_status status = longhand::render_status::invalid_settings;
    longhand::settings s;
    const std::string_view text = input_text(size <= input.capacity ? size : 0);
    if (size <= input.capacity && (repertoire == 0 || repertoire == 1) && (layout == 0 || layout == 1) &&
        output_limit >= 0 && output_limit < 18446744073709551616.0) {
        s.letter_spacing = letter_spacing;
        s.tail_length = tail_length;
        s.repertoire = repertoire == 0 ? longhand::repertoire::program : longhand::repertoire::full;
        s.width = width;
        s.output_limit = static_cast<std::uint64_t>(output_limit);
        const longhand::layout l = layout == 0 ? longhand::layout::message : longhand::layout::input;
        status = longhand::render_text(text, s, l, out);
    }
    if (status != longhand::render_status::ok) {
        out = longhand::lettering{};
        // Without room for it no message is made, and the result alone says what failed.
        (void)explain(status, text, s);
    }
    if (input.capacity > keep_limit) release(input);
    return from_status(status);
}

// The characters without a glyph of the first `size` bytes of the input
// buffer in a repertoire (0 or 1, as longhand_render takes it), read with
// longhand_missing; the lettering is replaced. The result is longhand_render's:
// only memory can run out, no setting can be refused.
LONGHAND_EXPORT(longhand_find_missing)
std::int32_t longhand_find_missing(std::uint32_t size, std::int32_t repertoire) noexcept {
    // The last result was read by now; a large one is not kept for this call.
    if (out.text().size() > keep_limit) out = longhand::lettering{};
    longhand::render_status status = longhand::render_status::invalid_settings;
    if (size <= input.capacity && (repertoire == 0 || repertoire == 1)) {
        const longhand::repertoire r = repertoire == 0 ? longhand::repertoire::program : longhand::repertoire::full;
        status = longhand::binding::missing_characters(input_text(size), r, out);
    }
    if (input.capacity > keep_limit) release(input);
    if (status != longhand::render_status::ok) out = longhand::lettering{};
    return from_status(status);
}

LONGHAND_EXPORT(longhand_output) const char* longhand_output() noexcept { return out.text().data(); }
LONGHAND_EXPORT(longhand_output_size) std::uint32_t longhand_output_size() noexcept {
    return static_cast<std::uint32_t>(out.text().size());
}

// The characters of the last text without a glyph: code points, 4 bytes each.
LONGHAND_EXPORT(longhand_missing) const char32_t* longhand_missing() noexcept { return out.missing().data(); }
LONGHAND_EXPORT(longhand_missing_size) std::uint32_t longhand_missing_size() noexcept {
    return static_cast<std::uint32_t>(out.missing().size());
}

// Rows made ready for where they go, by the core's own writers: the first
// `size` bytes of the input buffer are the rows, the next `name_size` the
// comment style's name (its marker or its word). The result is read with
// longhand_made and longhand_made_size. 0 when made, 1 when memory ran out,
// 2 for a name that is no style.
namespace {

bool style_of(std::uint32_t size, std::uint32_t name_size, longhand::comment_style& style) noexcept {
    if (size > input.capacity || name_size > input.capacity - size) return false;
    return longhand::find_comment_style(std::string_view(input.data + size, name_size), style);
}

}  // namespace

LONGHAND_EXPORT(longhand_comment)
std::int32_t longhand_comment(std::uint32_t size, std::uint32_t name_size) noexcept {
    longhand::comment_style style{};
    if (!style_of(size, name_size, style)) return result_invalid_settings;
    const std::string_view text = input_text(size);
    return make(longhand::commented_size(text, style),
                [&](char* at) noexcept { longhand::write_commented(text, style, at); });
}

// What would keep the rows from staying a comment in the style: the core's
// sentence for the first row that would end the comment, else for the first
// that would carry it on; nothing made when every row is safe.
LONGHAND_EXPORT(longhand_comment_hazard)
std::int32_t longhand_comment_hazard(std::uint32_t size, std::uint32_t name_size) noexcept {
    longhand::comment_style style{};
    if (!style_of(size, name_size, style)) return result_invalid_settings;
    std::string_view rest = input_text(size);
    longhand::comment_hazard found = longhand::comment_hazard::none;
    while (!rest.empty()) {
        const std::size_t nl = rest.find('\n');
        const longhand::comment_hazard h = longhand::find_comment_hazard(rest.substr(0, nl), style);
        rest.remove_prefix(nl == std::string_view::npos ? rest.size() : nl + 1);
        if (h == longhand::comment_hazard::ends_comment) {
            found = h;
            break;
        }
        if (h != longhand::comment_hazard::none) found = h;
    }
    const std::string_view message = longhand::comment_hazard_message(found, style);
    return make(message.size(), [&](char* at) noexcept {
        if (!message.empty()) std::memcpy(at, message.data(), message.size());
    });
}

// An SVG picture of the rows: after them in the input buffer, the ink's
// colour (`ink_size` bytes) and the background's (`background_size`, 0 for
// none). 2 for a colour the picture cannot hold.
LONGHAND_EXPORT(longhand_svg)
std::int32_t longhand_svg(std::uint32_t size, std::uint32_t ink_size, std::uint32_t background_size) noexcept {
    if (size > input.capacity || ink_size > input.capacity - size ||
        background_size > input.capacity - size - ink_size) {
        return result_invalid_settings;
    }
    longhand::picture p;
    p.ink = std::string_view(input.data + size, ink_size);
    p.background = std::string_view(input.data + size + ink_size, background_size);
    if (!longhand::valid_colour(p.ink) || (!p.background.empty() && !longhand::valid_colour(p.background))) {
        return result_invalid_settings;
    }
    const std::string_view text = input_text(size);
    const std::uint64_t needed = longhand::svg_size(text, p);
    if (needed > SIZE_MAX / 2) return result_out_of_memory;
    return make(static_cast<std::size_t>(needed), [&](char* at) noexcept { longhand::write_svg(text, p, at); });
}

LONGHAND_EXPORT(longhand_made) const char* longhand_made() noexcept { return made.data; }
LONGHAND_EXPORT(longhand_made_size) std::uint32_t longhand_made_size() noexcept {
    return static_cast<std::uint32_t>(made_size);
}

