#include "cli/input.hpp"

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>

namespace longhand::cli {
namespace {

constexpr std::size_t input_capacity = 64 * 1024;
static_assert(input_capacity > max_chunk);

// The rows of one chunk into the output, or why not.
result draw_chunk(std::string_view chunk, const settings& s, block& scratch, output_buffer& out) noexcept {
    // The argument scan admits no bad setting, so a failure is memory.
    if (render_rows(chunk, s, scratch) != render_status::ok) return {status::out_of_memory, ENOMEM};
    return out.append_block(scratch);
}

// The first failure: the rows before it are written first, unless writing
// is what failed.
result stop(const result& why, output_buffer& out) noexcept {
    if (why.status == status::write_error) return why;
    const result flushed = out.flush();
    return flushed.status != status::ok ? flushed : why;
}

}  // namespace

result render_input(int in_fd, const settings& s, block& scratch, write_fn writer, read_fn reader) noexcept {
    output_buffer out(STDOUT_FILENO, writer);
    std::unique_ptr<char[]> buf(new (std::nothrow) char[input_capacity]);
    if (!out.ready() || !buf) return {status::out_of_memory, ENOMEM};
    std::size_t start = 0;  // the bytes read and not yet drawn: buf[start, end)
    std::size_t end = 0;
    for (;;) {
        // Every whole chunk in the buffer: one that ends in a newline or has
        // max_chunk bytes. A shorter tail waits for more input.
        while (start < end) {
            const std::string_view rest(buf.get() + start, end - start);
            const std::size_t n = chunk_length(rest);
            if (n == rest.size() && rest[n - 1] != '\n' && n < max_chunk) break;
            if (const result r = draw_chunk(rest.substr(0, n), s, scratch, out); r.status != status::ok) {
                return stop(r, out);
            }
            start += n;
        }
        // The next read may wait: what is drawn goes out first.
        if (const result r = out.flush(); r.status != status::ok) return r;
        if (start != 0) {
            std::memmove(buf.get(), buf.get() + start, end - start);
            end -= start;
            start = 0;
        }
        ssize_t got;
        do {
            got = reader(in_fd, buf.get() + end, input_capacity - end);
        } while (got < 0 && errno == EINTR);
        if (got < 0) return {status::read_error, errno};
        if (got == 0) {
            // The end of input: a last chunk without a newline.
            if (end != 0) {
                if (const result r = draw_chunk({buf.get(), end}, s, scratch, out); r.status != status::ok) {
                    return stop(r, out);
                }
            }
            return out.flush();
        }
        end += static_cast<std::size_t>(got);
    }
}

}  // namespace longhand::cli
