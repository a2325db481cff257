// longhand: prints text in joined-up handwriting drawn with ASCII characters.
#include <cstdio>
#include <cstring>
#include <new>

#include <unistd.h>

#include "cli/args.hpp"
#include "cli/input.hpp"

namespace {

// The error is the errno saved in the result when the call failed, since later calls may have
// changed errno itself.
int fail(const char* prog, const char* what, int error) {
    std::fprintf(stderr, "%s: %s: %s\n", prog, what, std::strerror(error));
    return 1;
}

int out_of_memory(const char* prog) {
    std::fprintf(stderr, "%s: out of memory\n", prog);
    return 1;
}

// Returns the exit status: 0 only when rendering and writing both succeeded. Both kinds of
// argument error are reported on standard output and return 1 before anything is rendered.
int run(const char* prog, int argc, char** argv) {
    const longhand::cli::scan_result args = longhand::cli::scan_args(argc, argv);
    switch (args.kind) {
        case longhand::cli::scan_kind::usage:
            std::printf("usage: %s [-tn] [-in] message\n", prog);
            return 1;
        case longhand::cli::scan_kind::illegal_value:
            // The value is a view with a length, so the precision bounds the print; it is empty
            // when the option came last without a value.
            std::printf("%s: Illegal value %.*s\n", prog, static_cast<int>(args.bad_value.size()),
                        args.bad_value.data());
            return 1;
        case longhand::cli::scan_kind::message:
        case longhand::cli::scan_kind::input:
            break;
    }

    longhand::cli::result r;
    if (args.kind == longhand::cli::scan_kind::message) {
        longhand::block rows;
        r = longhand::cli::render_line(args.message, args.config, rows);
    } else {
        longhand::block rows;  // kept across chunks so that their memory is reused
        r = longhand::cli::render_input(STDIN_FILENO, args.config, rows);
    }
    switch (r.status) {
        case longhand::cli::status::ok: return 0;
        case longhand::cli::status::out_of_memory: return out_of_memory(prog);
        case longhand::cli::status::write_error: return fail(prog, "write error", r.error);
        case longhand::cli::status::read_error: return fail(prog, "read error", r.error);
    }
    // Reached only if the status is none of the four values above, which counts as failure.
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    // The argument list may be empty, and the messages print this name with %s, so a fixed name
    // stands in for a null one.
    const char* prog = argc > 0 && argv[0] != nullptr ? argv[0] : "longhand";
    try {
        return run(prog, argc, argv);
    } catch (const std::bad_alloc&) {
        // Only the joined message can get here; the renderer reports its own.
        return out_of_memory(prog);
    }
}
