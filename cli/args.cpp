/*
 * Turns the command line into one scan_result in a single left-to-right pass. Words starting with
 * '-' set a number through parse_value, other words are joined into the message, and the first bad
 * option ends the scan. Whether a message was built then decides the mode.
 */
#include "cli/args.hpp"

#include <cstdint>
#include <optional>

#include "core/binding.hpp"

namespace longhand::cli {
namespace {

// atoi-style: the leading digits, the rest ignored. Empty when the value does
// not start with a digit or is more than the setting takes.
std::optional<std::int32_t> parse_value(std::string_view v, binding::setting k) {
    if (v.empty() || v[0] < '0' || v[0] > '9') return std::nullopt;
    binding::whole n;
    for (const char c : v) {
        if (c < '0' || c > '9') break;
        n.magnitude = n.magnitude * 10 + static_cast<std::uint64_t>(c - '0');
        // Tested after each digit, so a long number is refused at the first prefix past the limit,
        // before the magnitude can wrap.
        if (!binding::accepts(k, n, binding::cpp)) return std::nullopt;
    }
    return static_cast<std::int32_t>(n.magnitude);
}

}  // namespace

scan_result scan_args(int argc, const char* const* argv) {
    scan_result r;
    for (int a = 1; a < argc; ++a) {
        const std::string_view arg = argv[a];
        if (!arg.empty() && arg[0] == '-') {
            const char letter = arg.size() > 1 ? arg[1] : '\0';
            if (letter != 't' && letter != 'i') {
                r.kind = scan_kind::usage;
                return r;
            }
            int value_arg = a;
            std::string_view value = arg.substr(2);
            if (value.empty()) {
                // "-t5" carries its value; "-t 5" takes the next word, even one starting with '-',
                // and steps past it.
                value_arg = ++a;
                value = a < argc ? std::string_view(argv[a]) : std::string_view("");  // printed, so never null
            }
            const auto number =
                parse_value(value, letter == 'i' ? binding::setting::letter_spacing : binding::setting::tail_length);
            if (!number) {
                r.kind = scan_kind::illegal_value;
                r.bad_value = value;
                r.bad_arg = value_arg;
                return r;
            }
            (letter == 'i' ? r.config.letter_spacing : r.config.tail_length) = *number;
        } else if (!r.message.empty()) {
            // An empty word here still adds its space: a, "" and b give two spaces between a and
            // b.
            r.message += ' ';
            r.message += arg;
        } else {
            r.message = arg;
        }
    }
    r.kind = r.message.empty() ? scan_kind::input : scan_kind::message;
    return r;
}

}  // namespace longhand::cli
