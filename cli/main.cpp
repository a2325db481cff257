// longhand: prints text in joined-up handwriting drawn with ASCII characters.
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "cli/args.hpp"
#include "script/render.hpp"

namespace {

// Input is taken the way fgets would take it into a 256-byte message buffer:
// at most 254 bytes, ending after a newline.
constexpr int CHUNK_READ_SIZE = 255;

enum class read_status { CHUNK, END, ERROR };

// fgets cannot say how many bytes it stored when the line holds a NUL, so the
// buffer is pre-filled with a non-NUL byte: the last NUL is then the terminator.
read_status read_chunk(std::FILE* in, std::array<char, 256>& buf, std::size_t& len) {
    std::memset(buf.data(), '\n', CHUNK_READ_SIZE);
    if (std::fgets(buf.data(), CHUNK_READ_SIZE, in) == nullptr) {
        return std::ferror(in) ? read_status::ERROR : read_status::END;
    }
    len = CHUNK_READ_SIZE - 1;
    while (buf[len] != '\0') --len;
    return read_status::CHUNK;
}

int fail(const char* prog, const char* what, int error) {
    std::fprintf(stderr, "%s: %s: %s\n", prog, what, std::strerror(error));
    return 1;
}

// Reports a failed render_line; returns the exit status.
int report(const char* prog, const longhand::write_result& r) {
    if (r.status == longhand::render_status::OUT_OF_MEMORY) {
        std::fprintf(stderr, "%s: out of memory\n", prog);
        return 1;
    }
    return fail(prog, "write error", r.error);
}

int run(int argc, char** argv) {
    const char* prog = argc > 0 && argv[0] != nullptr ? argv[0] : "longhand";
    const longhand::cli::scan_result args = longhand::cli::scan_args(argc, argv);
    switch (args.kind) {
        case longhand::cli::scan_kind::USAGE:
            std::printf("usage: %s [-tn] [-in] message\n", prog);
            return 1;
        case longhand::cli::scan_kind::ILLEGAL_VALUE:
            std::printf("%s: Illegal value %.*s\n", prog, static_cast<int>(args.bad_value.size()),
                        args.bad_value.data());
            return 1;
        case longhand::cli::scan_kind::MESSAGE:
        case longhand::cli::scan_kind::INPUT:
            break;
    }

    longhand::block rows;  // kept across chunks so their memory is reused
    if (args.kind == longhand::cli::scan_kind::MESSAGE) {
        const auto r = longhand::render_line(args.message, args.config, rows);
        return r.status == longhand::render_status::OK ? 0 : report(prog, r);
    }

    std::array<char, 256> message_buf;
    std::size_t len = 0;
    for (;;) {
        switch (read_chunk(stdin, message_buf, len)) {
            case read_status::END:
                return 0;
            case read_status::ERROR:
                return fail(prog, "read error", errno);
            case read_status::CHUNK:
                break;
        }
        const auto r = longhand::render_line({message_buf.data(), len}, args.config, rows);
        if (r.status != longhand::render_status::OK) return report(prog, r);
    }
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        // Only the joined message can get here; the renderer reports its own.
        std::fprintf(stderr, "%s: out of memory\n", argc > 0 && argv[0] ? argv[0] : "longhand");
        return 1;
    }
}
