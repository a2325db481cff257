// The longhand-text command as a library: every rule of the command (option
// checks and their messages, help and version, paragraphs, wrapping width,
// alignment, comments, SVG, warnings, limits, exit status) lives here, so
// that the C++ program, the Python module and the npm bin give the same
// bytes. A front end only splits its command line, asks the terminal's
// width, and moves bytes.
//
//   longhand::command::engine e;
//   // For each option parsed, by its long name (see option_table); a flag
//   // passes an empty value. Parser failures have their own calls.
//   if (!e.set_option("width", "40")) -> write e.err(), exit e.exit_status() (2)
//   e.unknown_option("--frob");            // also: missing_value, unexpected_value
//   if (e.wants_help()) -> write help_text() to stdout, exit 0 (wants_version: version_text())
//   for each operand: e.add_operand(arg);
//   e.start(terminal_columns, columns_env);  // 0 / "" when unknown or unset
//   if (e.stopped()) -> write e.err(), exit e.exit_status()   (options that clash)
//   if (e.reads_standard_input())
//       while read chunk: while (!chunk.empty() && !e.stopped()) {
//           chunk.remove_prefix(e.feed(chunk)); write e.out() to stdout, e.err() to stderr; e.take(); }
//   else the same loop over e.operand_text();
//   e.finish(); write e.out(), e.err(); e.take(); exit e.exit_status()
//   // A read or write error: e.fail("write error", strerror(errno)), write e.err(), exit 1.
//
// out() and err() are the bytes for standard output and standard error
// since the last take(); they stay small (feed returns once out() passes
// out_high_water), so that memory stays flat over a long input: one
// paragraph's rows at most, and --limit bounds those; with a width, a line
// longer than long_line goes out block by block. With --format=svg the
// picture is written by finish(), so all rows are held until then. After a
// failure stopped() is true, feed consumes nothing, and exit_status() is 1
// (or 2 for a usage error). Nothing here throws, allocates more than it
// needs, or touches a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string_view>

#include <longhand/output.hpp>
#include <longhand/render.hpp>

namespace longhand::command {

inline constexpr std::string_view program_name = "longhand-text";
// The default of --limit: the most bytes of rows for one paragraph.
inline constexpr std::uint64_t default_limit = std::uint64_t{64} << 20;
// The width without -w, a terminal or COLUMNS.
inline constexpr std::int32_t default_width = 80;
// feed() returns once this much output is waiting.
inline constexpr std::size_t out_high_water = 64 * 1024;
// With a width, a line longer than this is drawn block by block as it
// arrives: the blocks that later text can no longer change go out, and only
// the text of the last one is kept.
inline constexpr std::size_t long_line = 64 * 1024;

// The options, for building a parser: long name, short letter ('\0' for
// none), and whether it takes a value.
struct option_info {
    std::string_view name;
    char letter;
    bool takes_value;
};
inline constexpr option_info option_table[] = {
    {"width", 'w', true},      {"left", 'l', false},       {"center", 'c', false},
    {"right", 'r', false},     {"paragraphs", 'p', false}, {"letter-spacing", 'i', true},
    {"tail", 't', true},       {"program", '\0', false},   {"comment", '\0', true},
    {"format", '\0', true},    {"ink", '\0', true},        {"background", '\0', true},
    {"missing", '\0', true},   {"limit", '\0', true},      {"help", 'h', false},
    {"version", '\0', false},
};

// What --help and --version print, each ending in a newline.
[[nodiscard]] std::string_view help_text() noexcept;
[[nodiscard]] std::string_view version_text() noexcept;

enum class alignment : std::uint8_t { left, center, right };
enum class output_format : std::uint8_t { text, svg };
enum class missing_mode : std::uint8_t { warn, ignore, error };

// Growable bytes in memory obtained without exceptions.
class bytes {
public:
    [[nodiscard]] std::string_view view() const noexcept { return {data_.get(), size_}; }
    [[nodiscard]] std::size_t size() const noexcept { return size_; }
    // False when memory ran out; what was held stays.
    [[nodiscard]] bool append(std::string_view s) noexcept;
    [[nodiscard]] bool append(char c, std::size_t count) noexcept;
    // Room for n (above 0) more bytes, for the caller to fill; null when out of memory.
    [[nodiscard]] char* extend(std::size_t n) noexcept;
    void clear() noexcept { size_ = 0; }
    // Drops the first n bytes (n at most size()).
    void erase_front(std::size_t n) noexcept;
    // Clears and gives the memory back when it grew past `keep` bytes.
    void clear_and_shrink(std::size_t keep) noexcept;

private:
    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

class engine {
public:
    engine() noexcept;
    engine(const engine&) = delete;
    engine& operator=(const engine&) = delete;
    ~engine();

    // One option by its long name, its value as typed (empty for a flag).
    // False on a bad value or name: a usage error, its message in err().
    bool set_option(std::string_view name, std::string_view value) noexcept;
    // Usage errors the parser finds, each with the option as typed
    // ("--frob", "-Z", "--width", "-w").
    void unknown_option(std::string_view as_typed) noexcept;
    void missing_value(std::string_view as_typed) noexcept;
    void unexpected_value(std::string_view as_typed) noexcept;  // a flag given "=value"
    [[nodiscard]] bool wants_help() const noexcept { return help_; }
    [[nodiscard]] bool wants_version() const noexcept { return version_; }

    // A TEXT argument; the text is the arguments joined by single spaces.
    void add_operand(std::string_view arg) noexcept;
    // No TEXT arguments, or just "-".
    [[nodiscard]] bool reads_standard_input() const noexcept;

    // Settles the width: -w when given, else the terminal's columns when above
    // 0, else COLUMNS when it is a whole number above 0, else default_width.
    void start(std::int64_t terminal_columns, std::string_view columns_env) noexcept;
    [[nodiscard]] std::int32_t width() const noexcept { return look_.width; }

    // Takes input bytes: returns how many it consumed (all of them, unless
    // out() passed out_high_water or the engine stopped).
    std::size_t feed(std::string_view input) noexcept;
    // The operands joined, for the front end to feed like standard input.
    [[nodiscard]] std::string_view operand_text() const noexcept { return operands_.view(); }
    // The end of input: the last paragraph, the SVG, the comment's closing
    // line, the final status.
    void finish() noexcept;

    [[nodiscard]] std::string_view out() const noexcept { return direct_.empty() ? out_.view() : direct_; }
    [[nodiscard]] std::string_view err() const noexcept;
    // The caller has written out() and err().
    void take() noexcept;
    // A failure (usage, limit, memory) stopped the command.
    [[nodiscard]] bool stopped() const noexcept { return status_ != 0; }
    // 0, 1 (a failure, or a character not drawn with --missing=error), or
    // 2 (a usage error).
    [[nodiscard]] int exit_status() const noexcept;
    // For a front end's own failures (a read or write error): the line
    // "longhand-text: WHAT: DETAIL" into err(), and status 1.
    void fail(std::string_view what, std::string_view detail) noexcept;

private:
    bool message(std::initializer_list<std::string_view> parts) noexcept;
    void usage_error(std::initializer_list<std::string_view> parts) noexcept;
    void error(std::initializer_list<std::string_view> parts) noexcept;
    void out_of_memory() noexcept;
    void end_line(std::string_view line) noexcept;
    void paragraph(std::string_view text) noexcept;
    void emit(std::string_view rows) noexcept;
    void warn_missing(std::u32string_view missing) noexcept;
    void cut_long_line() noexcept;

    settings look_{1, 1, repertoire::full, 0, default_limit};
    bool width_given_ = false;
    alignment align_ = alignment::left;
    bool paragraphs_ = false;
    comment_style comment_ = comment_style::none;
    output_format format_ = output_format::text;
    missing_mode missing_ = missing_mode::warn;
    char ink_[33] = "#1f1d1a";
    char background_[33] = "#fdfcf8";
    bool help_ = false;
    bool version_ = false;

    bytes operands_;
    std::size_t operand_count_ = 0;
    bool operand_is_dash_ = false;

    bytes line_;        // the input line not yet ended
    bytes para_;        // -p: the lines of the paragraph so far
    bool para_open_ = false;
    lettering rows_;
    bytes out_;
    std::string_view direct_;  // out() when it is rows_ as they are, not copied
    bytes scratch_;
    std::uint64_t lines_ended_ = 0;
    std::size_t cut_at_ = long_line;  // the next size of line_ to try cut_long_line at
    lettering probe_;
    bytes starts_;  // cut_long_line's word starts, as std::size_t
    bytes err_;
    bytes svg_rows_;
    bool comment_opened_ = false;
    bool hazard_warned_[3] = {};
    std::unique_ptr<std::uint64_t[]> warned_;  // one bit per code point
    bool any_missing_ = false;
    std::uint64_t paragraph_number_ = 0;
    int status_ = 0;
    bool oom_ = false;
    bool finished_ = false;
};

}  // namespace longhand::command
