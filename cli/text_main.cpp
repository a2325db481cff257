// longhand-text: the text people type, laid out for the terminal. Every rule
// is the library's command engine; this file splits the command line, asks
// the terminal's width, and moves bytes.
#include <getopt.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>

#include <longhand/command.hpp>

#include "cli/output.hpp"

namespace {

namespace cmd = longhand::command;
namespace cli = longhand::cli;

// Counts the table's entries. It sizes both of parse's arrays, and as an index it means that no
// entry matched.
constexpr std::size_t option_count = sizeof cmd::option_table / sizeof cmd::option_table[0];
// getopt_long's value for an option without a letter: its index plus this.
constexpr int long_only = 256;

// The option as typed, without an "=value".
std::string_view typed(const char* arg) {
    // find gives npos when there is no "=", and substr then keeps the whole argument: "--width=5"
    // becomes "--width", "-w" stays.
    std::string_view s = arg != nullptr ? arg : "";
    return s.substr(0, s.find('='));
}

// A failed write to standard error is dropped, since there is nowhere left to report it.
void write_err(std::string_view s) {
    if (!s.empty()) (void)cli::write_all(STDERR_FILENO, s.data(), s.size());
}

// Parses argv into the engine; false on a usage error.
bool parse(int argc, char** argv, cmd::engine& e) {
    // The extra zeroed element ends the list, as getopt_long requires.
    option longopts[option_count + 1] = {};
    // The leading ":" makes getopt_long return ':' for a missing value instead of '?'. Room is for
    // that colon, a letter and a colon per option, and the final NUL.
    char shorts[2 + 2 * option_count] = ":";
    std::size_t k = 1;
    for (std::size_t i = 0; i < option_count; ++i) {
        const cmd::option_info& o = cmd::option_table[i];
        // getopt_long reads the name as a C string, so each name in the table must have a NUL
        // after it. Values from long_only up cannot collide with a letter.
        longopts[i] = {o.name.data(), o.takes_value ? required_argument : no_argument, nullptr,
                       o.letter != '\0' ? o.letter : long_only + static_cast<int>(i)};
        if (o.letter != '\0') {
            shorts[k++] = o.letter;
            if (o.takes_value) shorts[k++] = ':';
        }
    }
    opterr = 0;  // the engine words every message, as in the other packages
    for (;;) {
        const int c = getopt_long(argc, argv, shorts, longopts, nullptr);
        if (c == -1) break;
        const char* arg = argv[optind - 1];
        const bool was_long = arg != nullptr && std::strncmp(arg, "--", 2) == 0;
        // For '?', optopt holds 0 after an unknown long name, the option's value from longopts
        // when a long option was given a value it does not take, and the letter after an unknown
        // short option.
        if (c == '?') {
            if (optopt >= long_only || (optopt != 0 && was_long)) e.unexpected_value(typed(arg));
            else if (optopt != 0) {
                // Built from the letter alone, because a short option may stand inside a cluster
                // such as "-ab".
                const char letter[3] = {'-', static_cast<char>(optopt), '\0'};
                e.unknown_option(letter);
            } else e.unknown_option(typed(arg));
            return false;
        }
        if (c == ':') {
            if (was_long) e.missing_value(typed(arg));
            else {
                const char letter[3] = {'-', static_cast<char>(optopt), '\0'};
                e.missing_value(letter);
            }
            return false;
        }
        std::size_t index = option_count;
        for (std::size_t i = 0; i < option_count; ++i) {
            // Must compute the same value as the longopts entry above, or a recognised option
            // would find no entry here.
            if (c == (cmd::option_table[i].letter != '\0' ? cmd::option_table[i].letter
                                                          : long_only + static_cast<int>(i))) {
                index = i;
            }
        }
        if (index == option_count) return false;
        // An option without a value reaches the engine as an empty string, never as a null
        // pointer.
        if (!e.set_option(cmd::option_table[index].name, optarg != nullptr ? optarg : "")) return false;
    }
    // GNU getopt_long moves operands behind the options as it scans, so they all lie from optind
    // on, also those typed between options.
    for (int a = optind; a < argc; ++a) e.add_operand(argv[a]);
    return !e.stopped();
}

// Standard output's columns when it is a terminal that knows them, else 0.
long terminal_columns() {
    if (isatty(STDOUT_FILENO) == 0) return 0;
    winsize ws{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0) return 0;
    return ws.ws_col;
}

// Moves the engine's output on; false once writing failed.
bool pass_on(cmd::engine& e, cli::output_buffer& out) {
    // The result is held while the engine's own messages go out, so that they come before the
    // report of a write error.
    const cli::result r = out.append(e.out());
    write_err(e.err());
    e.take();
    if (r.status != cli::status::ok) {
        e.fail("write error", std::strerror(r.error));
        write_err(e.err());
        e.take();
        return false;
    }
    return true;
}

int run(int argc, char** argv) {
    static cmd::engine e;  // large: kept off the stack
    if (!parse(argc, argv, e)) {
        write_err(e.err());
        return e.exit_status();
    }
    // Answered before start, so neither the terminal nor COLUMNS is looked at. Help wins when both
    // are asked for.
    if (e.wants_help() || e.wants_version()) {
        const std::string_view text = e.wants_help() ? cmd::help_text() : cmd::version_text();
        const cli::result r = cli::write_all(STDOUT_FILENO, text.data(), text.size());
        if (r.status == cli::status::ok) return 0;
        e.fail("write error", std::strerror(r.error));
        write_err(e.err());
        return 1;
    }
    const char* columns = std::getenv("COLUMNS");
    // An unset COLUMNS and an empty one look the same to the engine.
    e.start(terminal_columns(), columns != nullptr ? columns : "");
    if (e.stopped()) {
        write_err(e.err());
        return e.exit_status();
    }
    cli::output_buffer out(STDOUT_FILENO);
    if (!out.ready()) {
        write_err("longhand-text: out of memory\n");
        return 1;
    }
    const auto feed_all = [&](std::string_view text) {
        // feed returns how many bytes it took, which may be fewer than offered; its output is
        // passed on before the rest is offered. False means only that writing failed: an engine
        // that stopped gives true, and its exit status is returned at the end of run.
        while (!text.empty() && !e.stopped()) {
            text.remove_prefix(e.feed(text));
            if (!pass_on(e, out)) return false;
        }
        return true;
    };
    if (!e.reads_standard_input()) {
        if (!feed_all(e.operand_text())) return 1;
    } else {
        constexpr std::size_t capacity = 64 * 1024;
        // With nothrow, running out of memory gives a message and status 1 rather than an
        // exception.
        std::unique_ptr<char[]> buf(new (std::nothrow) char[capacity]);
        if (!buf) {
            write_err("longhand-text: out of memory\n");
            return 1;
        }
        while (!e.stopped()) {
            // The next read may wait: what is drawn goes out first.
            if (const cli::result r = out.flush(); r.status != cli::status::ok) {
                e.fail("write error", std::strerror(r.error));
                write_err(e.err());
                return 1;
            }
            ssize_t got;
            // A signal that interrupts the read before any byte arrives is no error, so the read
            // is tried again.
            do {
                got = ::read(STDIN_FILENO, buf.get(), capacity);
            } while (got < 0 && errno == EINTR);
            if (got < 0) {
                // Saved first, because passing on and flushing the rows already drawn may change
                // errno.
                const int error = errno;
                (void)pass_on(e, out);
                (void)out.flush();
                e.fail("read error", std::strerror(error));
                write_err(e.err());
                return 1;
            }
            if (got == 0) break;
            // A read may end anywhere, even inside a UTF-8 sequence; the bytes go to the engine
            // just as they came.
            if (!feed_all({buf.get(), static_cast<std::size_t>(got)})) return 1;
        }
    }
    // A stopped engine is not finished, but what it still holds is passed on below in both cases.
    if (!e.stopped()) e.finish();
    if (!pass_on(e, out)) return 1;
    // Buffered rows may meet their first write error only here; without this check the program
    // could report success for output that was lost.
    if (const cli::result r = out.flush(); r.status != cli::status::ok) {
        e.fail("write error", std::strerror(r.error));
        write_err(e.err());
        return 1;
    }
    return e.exit_status();
}

}  // namespace

int main(int argc, char** argv) { return run(argc, argv); }
