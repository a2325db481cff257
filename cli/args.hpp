// The argument scan: options and message words, in any order.
#pragma once

#include <string>
#include <string_view>

#include <longhand/render.hpp>

namespace longhand::cli {

enum class scan_kind {
    message,        // render `message` once
    input,          // no message: render standard input chunk by chunk
    usage,          // unknown option letter or a lone "-"
    illegal_value,  // option value missing, not starting with a digit, or too large
};

struct scan_result {
    scan_kind kind = scan_kind::input;
    // letter_spacing (-i) and tail_length (-t); the last value given wins.
    settings config;
    // The words joined with single spaces; empty words before the first
    // non-empty one add nothing.
    std::string message;
    // For illegal_value: the value as written, and the argv index it lies in
    // (argc when the option was the last argument and the value is missing).
    std::string_view bad_value;
    int bad_arg = 0;
};

// Scans argv[1] .. argv[argc - 1]. Touches no stream and never exits.
scan_result scan_args(int argc, const char* const* argv);

}  // namespace longhand::cli
