// The C interface of the longhand-text command's WebAssembly module, apart
// from the library's so that a program or page that only renders does not
// carry the command. Every rule is the core's command engine; this file only
// holds the buffers between calls. One run at a time: text handed in (option
// names and values, operands, input) is in the input buffer; the engine's
// bytes for standard output and standard error are read with
// longhand_command_out and longhand_command_err until the next take.
#include <longhand/command.hpp>

#include "buffer.hpp"
#include "runtime.hpp"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>

#define LONGHAND_EXPORT(name) extern "C" __attribute__((export_name(#name)))

namespace {

using longhand::wasm::buffer;
using longhand::wasm::reserve;

// Input, and what longhand_command_options and longhand_command_text make.
buffer input;
buffer made;
std::size_t made_size = 0;

std::int32_t make(std::size_t needed, auto&& write) noexcept {
    made_size = 0;
    if (!reserve(made, needed)) return 1;
    write(made.data);
    made_size = needed;
    return 0;
}

longhand::command::engine* command = nullptr;

std::string_view piece(std::uint32_t at, std::uint32_t size) noexcept {
    if (at > input.capacity || size > input.capacity - at || size == 0) return {};
    return std::string_view(input.data + at, size);
}

}  // namespace

// Room for `size` bytes at the returned address, keeping the bytes already
// there; null when memory ran out.
LONGHAND_EXPORT(longhand_input) char* longhand_input(std::uint32_t size) noexcept {
    return reserve(input, size) ? input.data : nullptr;
}

LONGHAND_EXPORT(longhand_made) const char* longhand_made() noexcept { return made.data; }
LONGHAND_EXPORT(longhand_made_size) std::uint32_t longhand_made_size() noexcept {
    return static_cast<std::uint32_t>(made_size);
}

// A fresh engine for a new run; 0 when memory ran out.
LONGHAND_EXPORT(longhand_command_new) std::int32_t longhand_command_new() noexcept {
    if (command != nullptr) {
        command->~engine();
        std::free(command);
        command = nullptr;
    }
    void* room = std::malloc(sizeof(longhand::command::engine));
    if (room == nullptr) return 0;
    command = new (room) longhand::command::engine();
    return 1;
}

// The option table, one option a line: its long name, its letter ("-" for
// none) and 1 when it takes a value, separated by spaces; into longhand_made.
LONGHAND_EXPORT(longhand_command_options) std::int32_t longhand_command_options() noexcept {
    std::size_t n = 0;
    for (const auto& o : longhand::command::option_table) n += o.name.size() + 5;
    return make(n, [](char* at) noexcept {
        for (const auto& o : longhand::command::option_table) {
            std::memcpy(at, o.name.data(), o.name.size());
            at += o.name.size();
            *at++ = ' ';
            *at++ = o.letter != '\0' ? o.letter : '-';
            *at++ = ' ';
            *at++ = o.takes_value ? '1' : '0';
            *at++ = '\n';
        }
    });
}

// The help (0) or version (1) text, into longhand_made.
LONGHAND_EXPORT(longhand_command_text) std::int32_t longhand_command_text(std::int32_t which) noexcept {
    const std::string_view text = which == 0 ? longhand::command::help_text() : longhand::command::version_text();
    return make(text.size(), [&](char* at) noexcept { std::memcpy(at, text.data(), text.size()); });
}

// The option named by the first `name_size` bytes of the input buffer, with
// the next `value_size` as its value; 1 when taken, 0 for a usage error.
LONGHAND_EXPORT(longhand_command_option)
std::int32_t longhand_command_option(std::uint32_t name_size, std::uint32_t value_size) noexcept {
    return command->set_option(piece(0, name_size), piece(name_size, value_size)) ? 1 : 0;
}

// A parser's usage error for the option as typed in the input buffer:
// 0 an unknown option, 1 a missing value, 2 a value given to a flag.
LONGHAND_EXPORT(longhand_command_usage)
void longhand_command_usage(std::int32_t kind, std::uint32_t size) noexcept {
    const std::string_view typed = piece(0, size);
    if (kind == 0) command->unknown_option(typed);
    else if (kind == 1) command->missing_value(typed);
    else command->unexpected_value(typed);
}

// 1 for --help, 2 for --version, 0 for neither.
LONGHAND_EXPORT(longhand_command_wants) std::int32_t longhand_command_wants() noexcept {
    return command->wants_help() ? 1 : command->wants_version() ? 2 : 0;
}

LONGHAND_EXPORT(longhand_command_operand) void longhand_command_operand(std::uint32_t size) noexcept {
    command->add_operand(piece(0, size));
}

LONGHAND_EXPORT(longhand_command_reads_standard_input) std::int32_t longhand_command_reads_standard_input() noexcept {
    return command->reads_standard_input() ? 1 : 0;
}

// The terminal's columns (0 when unknown) and COLUMNS, `size` bytes of the
// input buffer (0 when unset).
LONGHAND_EXPORT(longhand_command_start)
void longhand_command_start(double terminal_columns, std::uint32_t size) noexcept {
    const double c = terminal_columns > 0 && terminal_columns < 9e15 ? terminal_columns : 0;
    command->start(static_cast<std::int64_t>(c), piece(0, size));
}

// Feeds the first `size` bytes of the input buffer; returns how many it took.
LONGHAND_EXPORT(longhand_command_feed) std::uint32_t longhand_command_feed(std::uint32_t size) noexcept {
    return static_cast<std::uint32_t>(command->feed(piece(0, size)));
}

// Feeds the operands joined, from byte `from` on; returns how many it took.
LONGHAND_EXPORT(longhand_command_feed_operands)
std::uint32_t longhand_command_feed_operands(std::uint32_t from) noexcept {
    const std::string_view text = command->operand_text();
    if (from >= text.size()) return 0;
    return static_cast<std::uint32_t>(command->feed(text.substr(from)));
}
LONGHAND_EXPORT(longhand_command_operand_size) std::uint32_t longhand_command_operand_size() noexcept {
    return static_cast<std::uint32_t>(command->operand_text().size());
}

LONGHAND_EXPORT(longhand_command_finish) void longhand_command_finish() noexcept { command->finish(); }
LONGHAND_EXPORT(longhand_command_out) const char* longhand_command_out() noexcept { return command->out().data(); }
LONGHAND_EXPORT(longhand_command_out_size) std::uint32_t longhand_command_out_size() noexcept {
    return static_cast<std::uint32_t>(command->out().size());
}
LONGHAND_EXPORT(longhand_command_err) const char* longhand_command_err() noexcept { return command->err().data(); }
LONGHAND_EXPORT(longhand_command_err_size) std::uint32_t longhand_command_err_size() noexcept {
    return static_cast<std::uint32_t>(command->err().size());
}
LONGHAND_EXPORT(longhand_command_take) void longhand_command_take() noexcept { command->take(); }
LONGHAND_EXPORT(longhand_command_stopped) std::int32_t longhand_command_stopped() noexcept {
    return command->stopped() ? 1 : 0;
}
LONGHAND_EXPORT(longhand_command_exit_status) std::int32_t longhand_command_exit_status() noexcept {
    return command->exit_status();
}
// A front end's own failure: WHAT is the first `what_size` bytes of the
// input buffer, DETAIL the next `detail_size`.
LONGHAND_EXPORT(longhand_command_fail)
void longhand_command_fail(std::uint32_t what_size, std::uint32_t detail_size) noexcept {
    command->fail(piece(0, what_size), piece(what_size, detail_size));
}
