// Runs the built longhand as a child process with controlled standard streams.
#pragma once

#include <sys/resource.h>

#include <functional>
#include <string>
#include <vector>

namespace longhand::test {

enum class stdout_kind {
    capture,      // a pipe read by the test
    dev_full,     // every write fails with ENOSPC
    closed,       // file descriptor 1 is not open
    no_reader,    // a pipe whose read end is already closed
};

struct run_options {
    std::string input;                                  // fed to standard input
    std::function<bool(std::string&)> input_source;     // or: called for more input until false
    const char* stdin_path = nullptr;                   // or: this file opened as standard input
    int stdin_fd = -1;                                  // or: this descriptor, which the test keeps
    stdout_kind out = stdout_kind::capture;
    bool keep_output = true;       // false: only count bytes and newlines of stdout
    bool ignore_sigpipe = false;   // the child starts with SIGPIPE ignored
    rlim_t address_space = 0;      // RLIMIT_AS of the child, 0 for none
    const char* program = nullptr; // the program to run; longhand when null
    std::vector<std::string> environment;  // NAME=value entries added to the child's environment
};

// An input_source that gives `piece` `times` times over: large input streamed
// without holding it whole.
inline std::function<bool(std::string&)> repeated(std::string piece, std::size_t times) {
    return [piece = std::move(piece), times, sent = std::size_t{0}](std::string& next) mutable {
        if (sent == times) return false;
        next = piece;
        ++sent;
        return true;
    };
}

struct run_result {
    int status = -1;            // exit status, or 128 + signal number
    std::string out;            // standard output (when kept)
    std::string err;            // standard error
    std::size_t out_bytes = 0;
    std::size_t out_newlines = 0;
    long max_rss_kib = 0;       // peak resident memory of the child
};

// Path of the program under test, set by the build.
const char* longhand_path();
const char* longhand_text_path();

run_result run_longhand(const std::vector<std::string>& args, const run_options& opt = {});

}  // namespace longhand::test
