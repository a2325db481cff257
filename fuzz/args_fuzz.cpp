// Fuzzes the argument scan, against the plain one in tests/reference.hpp too.
// The input is split at NUL bytes into arguments.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "cli/args.hpp"
#include "tests/reference.hpp"

namespace {

void require(bool ok) {
    // Aborting ends the process, so the fuzzer reports the input as a crash; unlike assert, the
    // check stays in when NDEBUG is defined.
    if (!ok) std::abort();
}

bool is_option(std::string_view a) { return !a.empty() && a[0] == '-'; }

longhand::reference::scan_kind plain(longhand::cli::scan_kind k) {
    using longhand::cli::scan_kind;
    using ref = longhand::reference::scan_kind;
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // here; a value outside the four falls through to the abort.
    switch (k) {
        case scan_kind::message: return ref::message;
        case scan_kind::input: return ref::input;
        case scan_kind::usage: return ref::usage;
        case scan_kind::illegal_value: return ref::illegal_value;
    }
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args{"longhand"};
    std::string current;
    for (std::size_t k = 0; k < size; ++k) {
        if (data[k] == 0) {
            args.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(data[k]);
        }
    }
    // The last piece has no NUL after it and is added even when empty, so argc is at least 2. The
    // bytes "-t", NUL, "5" give {"longhand", "-t", "5"} and argc 3.
    args.push_back(current);
    std::vector<const char*> argv;
    // These pointers go into the strings of `args`, which must not change from here on: the scan's
    // views and the address checks below depend on them.
    for (const auto& a : args) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(args.size());

    using longhand::cli::scan_kind;
    const longhand::cli::scan_result r = longhand::cli::scan_args(argc, argv.data());
    std::size_t total = 0;
    for (const auto& a : args) total += a.size() + 1;
    switch (r.kind) {
        case scan_kind::message:
            require(!r.message.empty() && r.message.size() <= total);
            break;
        case scan_kind::input:
            require(r.message.empty());
            break;
        case scan_kind::usage: {
            bool found = false;
            for (int a = 1; a < argc; ++a) {
                const std::string_view v = args[a];
                found = found || (is_option(v) && (v.size() < 2 || (v[1] != 't' && v[1] != 'i')));
            }
            require(found);
            break;
        }
        case scan_kind::illegal_value: {
            // The value named is really there: the rest of an option, a whole
            // argument, or missing after a final option.
            require(r.bad_arg >= 2 || (r.bad_arg == 1 && r.bad_value.size() + 2 == args[1].size()));
            // One past the last argument means the value is missing: {"longhand", "-t"} has argc
            // 2, so bad_arg is 2 and args[1] must be the option.
            if (r.bad_arg == argc) {
                require(r.bad_value.empty() && is_option(args[argc - 1]));
            } else {
                require(r.bad_arg < argc);
                const std::string& holder = args[r.bad_arg];
                // Addresses are compared as well as sizes, so a view of equal text elsewhere
                // fails.
                const bool whole = r.bad_value.data() == holder.c_str() && r.bad_value.size() == holder.size();
                const bool rest = r.bad_value.data() == holder.c_str() + 2 && r.bad_value.size() + 2 == holder.size();
                require(whole || rest);
                // A value that starts with a digit may be refused only from ten characters on,
                // since nine digits, at most 999999999, fit a 32-bit int.
                require(r.bad_value.empty() || r.bad_value[0] < '0' || r.bad_value[0] > '9' ||
                        r.bad_value.size() >= 10);
            }
            break;
        }
    }
    require(r.config.letter_spacing >= 0 && r.config.tail_length >= 0);

    const longhand::reference::scan_result want =
        longhand::reference::scan_args(std::vector<std::string>(args.begin() + 1, args.end()));
    require(plain(r.kind) == want.kind);
    if (r.kind == scan_kind::illegal_value) require(r.bad_value == want.bad_value);
    // Message and settings are compared only for these two kinds; after a usage error or an
    // illegal value they may differ from the reference.
    if (r.kind == scan_kind::message || r.kind == scan_kind::input) {
        require(r.message == want.message);
        require(r.config.letter_spacing == want.config.letter_spacing);
        require(r.config.tail_length == want.config.tail_length);
    }
    return 0;
}
