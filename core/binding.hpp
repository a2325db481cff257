// What every binding of the library shares (the WebAssembly module and its
// JavaScript, the Python extension, the page through the module): the rules
// for the settings a caller passes, the messages for refusing them, the
// message for each render_status, how much memory is kept between calls, and
// the missing-characters query. A binding only converts its language's values
// to these and back. Internal: not part of the public headers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include <longhand/render.hpp>

namespace longhand::binding {

// How a binding's language writes names and values in its messages.
struct dialect {
    bool camel_case;        // letterSpacing rather than letter_spacing
    char quote;             // around a repertoire's name
    bool says_integer;      // "an integer from 0 to ...": its numbers may have fractions
    std::uint64_t largest;  // the largest whole number it holds exactly
};
inline constexpr dialect cpp{false, '"', false, UINT64_MAX};  // and the programs
inline constexpr dialect python{false, '\'', false, UINT64_MAX};
inline constexpr dialect javascript{true, '"', true, 9007199254740991};

// The settings a binding checks, in the order of setting_table: whole
// numbers, and the repertoire, which is a name.
enum class setting : std::uint8_t { letter_spacing, tail_length, width, output_limit, repertoire };

struct setting_info {
    std::string_view name;        // as in struct settings
    std::string_view camel_name;  // as JavaScript spells it
    std::uint64_t least;
    std::uint64_t most;
};
// output_limit's 0 is "no limit", which a caller says by leaving it out.
inline constexpr setting_info setting_table[] = {
    {"letter_spacing", "letterSpacing", 0, static_cast<std::uint64_t>(max_setting)},
    {"tail_length", "tailLength", 0, static_cast<std::uint64_t>(max_setting)},
    {"width", "width", 0, static_cast<std::uint64_t>(max_setting)},
    {"output_limit", "outputLimit", 1, UINT64_MAX},
    {"repertoire", "repertoire", 0, 0},
};

[[nodiscard]] std::string_view name_of(setting k, const dialect& d) noexcept;

// A whole number as a binding read it, whatever its language's integer type.
struct whole {
    bool negative = false;  // set for -0 too, so that it is shown as written
    std::uint64_t magnitude = 0;
    bool beyond_64_bits = false;
};

// True when `value` is one the setting takes and the dialect holds (never
// for the repertoire); then store puts it in `s`.
[[nodiscard]] bool accepts(setting k, whole value, const dialect& d) noexcept;
void store(setting k, std::uint64_t value, settings& s) noexcept;

// The message for a value a setting does not take, `value` as the caller's
// language writes it: "letter_spacing must be from 0 to 2147483647, not -1",
// "repertoire must be 'full' or 'program', not 'Full'". Like
// too_narrow_message: written into out[0 .. size) and cut there, the length
// it needs returned.
std::size_t refusal(setting k, std::string_view value, const dialect& d, char* out, std::size_t size) noexcept;

// The repertoires by name.
struct repertoire_name {
    std::string_view name;
    longhand::repertoire repertoire;
};
inline constexpr repertoire_name repertoire_table[] = {
    {"full", repertoire::full},
    {"program", repertoire::program},
};
[[nodiscard]] bool find_repertoire(std::string_view name, repertoire& out) noexcept;

// Each render_status by name, and the name of the error a binding raises for
// it: JavaScript's code is "ERR_LONGHAND_" and this, but for out of range,
// which is Node's own ERR_OUT_OF_RANGE.
struct status_info {
    render_status status;
    std::string_view name;
    std::string_view error;
};
inline constexpr status_info status_table[] = {
    {render_status::ok, "ok", ""},
    {render_status::out_of_memory, "out_of_memory", "OUT_OF_MEMORY"},
    {render_status::invalid_settings, "invalid_settings", "OUT_OF_RANGE"},
    {render_status::too_large, "too_large", "OUTPUT_LIMIT"},
    {render_status::too_narrow, "too_narrow", "WIDTH_TOO_SMALL"},
};
[[nodiscard]] const status_info& info(render_status status) noexcept;

// Why rendering `text` with `s` gave `status`, as refusal writes a message:
// for too_narrow it is too_narrow_message, for too_large it names the limit.
// Empty for ok.
std::size_t status_message(render_status status, std::string_view text, const settings& s, const dialect& d,
                           char* out, std::size_t size) noexcept;

// The memory a binding keeps from one call to the next: a buffer that has
// grown past this many bytes is given back after its call, and every buffer
// after a failed call. Below it, rendering in a loop allocates nothing once
// warm (4 MiB of rows is a text of some 190,000 characters), and growing the
// rows again costs more than drawing them: 2 MiB of rows took 1.6 ms a call
// from Python with the buffers kept, 4.0 ms with them given back. It is no
// smaller because the WebAssembly module's memory never shrinks: buffers of
// a few MiB freed and grown again on every call scatter over a heap that then
// grows for each new size. A Python thread keeps at most this much.
inline constexpr std::size_t kept_bytes = std::size_t{4} << 20;

// Gives back `out`'s memory when the policy above says so.
void settle(lettering& out, render_status status) noexcept;

// The characters of `text` that have no glyph in the repertoire, as
// render_text reports them, into out.missing(). Only the repertoire decides
// which characters are drawn, so no other setting is taken: the query never
// fails for a width, a tail or a limit, only when memory runs out.
[[nodiscard]] render_status missing_characters(std::string_view text, repertoire r, lettering& out) noexcept;

}  // namespace longhand::binding
