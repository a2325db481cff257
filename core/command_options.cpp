// The command's options, help and version, its messages and exit status.
#include <longhand/command.hpp>

#include <cstring>
#include <initializer_list>

namespace longhand::command {
namespace {

// Turns options and operands into the engine's settings, and holds its messages and exit status.
// set_option and add_operand take the arguments one at a time; start belongs after the last of
// them, since it checks options against each other and picks a width when none was given. Failures
// here and in the drawing code meet in status_, where the first one stands unless fail replaces
// it, and their text gathers in err_. take empties the output and the messages between rounds,
// which lets feed go on.
constexpr std::string_view help =
    "Usage: longhand-text [OPTION]... [TEXT]...\n"
    "Print TEXT in joined-up handwriting drawn with ASCII characters, six rows to\n"
    "a block, wrapped to a width. With no TEXT, or TEXT -, read standard input.\n"
    "Each line is a paragraph; a tab is a word gap.\n"
    "\n"
    "  -w, --width=N           wrap at N columns, 0 for none (default: the\n"
    "                          terminal's width, else $COLUMNS, else 80)\n"
    "  -l, --left              align blocks to the left (the default)\n"
    "  -c, --center            centre blocks within the width\n"
    "  -r, --right             align blocks to the right of the width\n"
    "  -p, --paragraphs        join lines into paragraphs; blank lines part them\n"
    "  -i, --letter-spacing=N  extra columns between letters (default 1)\n"
    "  -t, --tail=N            columns of stroke after each word (default 1)\n"
    "      --program           draw bytes as longhand does, naming none\n"
    "      --comment=STYLE     rows as a comment: #, //, --, ;, /* or <!--\n"
    "      --format=FORMAT     text (the default) or svg\n"
    "      --ink=COLOUR        the SVG's letters (default #1f1d1a)\n"
    "      --background=COLOUR the SVG's background, or none (default #fdfcf8)\n"
    "      --missing=MODE      characters without a glyph: warn (the default),\n"
    "                          ignore, or error (exit status 1)\n"
    "      --limit=BYTES       the most output of one paragraph, 0 for none\n"
    "                          (default 67108864)\n"
    "  -h, --help              print this help and exit\n"
    "      --version           print the version and exit\n"
    "\n"
    "Exit status: 0 on success, 1 on a failure (input, output, memory, the limit,\n"
    "a width too narrow, a character not drawn with --missing=error), 2 on a\n"
    "usage error.\n";

constexpr std::string_view version = "longhand-text " LONGHAND_VERSION_STRING "\n";
// A fixed line, so that err can still report the failure when err_ cannot grow.
constexpr std::string_view oom_line = "longhand-text: out of memory\n";
constexpr std::string_view try_line = "Try 'longhand-text --help' for more information.\n";

// A whole number of decimal digits, nothing else, at most `max`.
bool parse_number(std::string_view s, std::uint64_t max, std::uint64_t& out) noexcept {
    if (s.empty()) return false;
    std::uint64_t n = 0;
    for (const char c : s) {
        if (c < '0' || c > '9') return false;
        const auto d = static_cast<std::uint64_t>(c - '0');
        // Tests before multiplying, so n never wraps or passes max. With max 2147483647 and n at
        // 214748364, a next digit 7 gives (max - 7) / 10 = 214748364 and is taken; 8 gives
        // 214748363 and is refused. max must be at least 9, or max - d would wrap.
        if (n > (max - d) / 10) return false;
        n = n * 10 + d;
    }
    // Written only on success: a refused number leaves the caller's setting as it was.
    out = n;
    return true;
}

}  // namespace

std::string_view help_text() noexcept { return help; }
std::string_view version_text() noexcept { return version; }

engine::engine() noexcept = default;
engine::~engine() = default;

// When oom_ is set, err_ may end in half a message, so the fixed line is shown in place of all of
// it.
std::string_view engine::err() const noexcept { return oom_ ? oom_line : err_.view(); }

// A character without a glyph counts only once finish has run, and only under --missing=error;
// until then the status stays 0 and the drawing goes on. A real failure comes first.
int engine::exit_status() const noexcept {
    if (status_ != 0) return status_;
    return finished_ && missing_ == missing_mode::error && any_missing_ ? 1 : 0;
}

// Drops what has been handed out, so call it only once the output and err have been used. feed
// stops while direct_ holds rows or out_ has reached out_high_water, and goes on after this.
// direct_ is only a view of rows kept elsewhere, so there is nothing to free. status_ stays, so a
// failure outlasts the call.
void engine::take() noexcept {
    out_.clear_and_shrink(4 * out_high_water);
    direct_ = {};
    err_.clear();
    oom_ = false;
}

// Returns false when err_ could not take the whole line; oom_ then makes err show the fixed line.
// status_ is left alone, so a warning can pass through here without becoming a failure.
bool engine::message(std::initializer_list<std::string_view> parts) noexcept {
    bool ok = err_.append("longhand-text: ");
    for (const std::string_view p : parts) ok = ok && err_.append(p);
    ok = ok && err_.append("\n");
    if (!ok) oom_ = true;
    return ok;
}

void engine::usage_error(std::initializer_list<std::string_view> parts) noexcept {
    if (status_ != 0) return;
    status_ = 2;
    // The hint follows only a message that was stored whole.
    if (message(parts) && !err_.append(try_line)) oom_ = true;
}

void engine::error(std::initializer_list<std::string_view> parts) noexcept {
    if (status_ != 0) return;
    status_ = 1;
    message(parts);
}

void engine::fail(std::string_view what, std::string_view detail) noexcept {
    status_ = 0;  // a write error after a warning or a failure still says why
    error({what, ": ", detail});
}

void engine::out_of_memory() noexcept {
    if (status_ != 0) return;
    status_ = 1;
    // oom_ is needed only if even this short line does not fit; otherwise earlier warnings stay
    // readable ahead of it.
    oom_ = !err_.append(oom_line);
}

void engine::unknown_option(std::string_view as_typed) noexcept {
    usage_error({"unknown option '", as_typed, "'"});
}

void engine::missing_value(std::string_view as_typed) noexcept {
    usage_error({"option '", as_typed, "' needs a value"});
}

void engine::unexpected_value(std::string_view as_typed) noexcept {
    usage_error({"option '", as_typed, "' takes no value"});
}

// Takes the long name without its dashes. False means the option was refused, and a later option
// overrides an earlier one of the same kind.
bool engine::set_option(std::string_view name, std::string_view value) noexcept {
    const auto number = [&](std::string_view what, std::int32_t& into) {
        std::uint64_t n = 0;
        if (!parse_number(value, static_cast<std::uint64_t>(max_setting), n)) {
            usage_error({"invalid ", what, " '", value, "': expected a whole number from 0 to 2147483647"});
            return false;
        }
        into = static_cast<std::int32_t>(n);
        return true;
    };
    // An empty value counts as no value at all, so only a non-empty one is refused.
    const auto flag = [&](auto&& set) {
        if (!value.empty()) {
            char typed[32] = "--";
            // Two dashes and at most 29 bytes of the name make 31, within the 32 of typed.
            const std::size_t n = name.size() < 29 ? name.size() : 29;
            std::memcpy(typed + 2, name.data(), n);
            unexpected_value(std::string_view(typed, n + 2));
            return false;
        }
        set();
        return true;
    };
    const auto colour = [&](std::string_view what, char* into, bool none_allowed) {
        if (none_allowed && value == "none") {
            // A background of none is kept as an empty string.
            into[0] = '\0';
            return true;
        }
        // Ink of "none" would be a picture of nothing.
        if (!valid_colour(value) || value == "none") {
            usage_error({"invalid colour '", value, "' for --", what,
                        none_allowed ? ": expected #rgb, #rrggbb, a colour name or none"
                                     : ": expected #rgb, #rrggbb or a colour name"});
            return false;
        }
        std::memcpy(into, value.data(), value.size());  // valid_colour bounds it to 32
        into[value.size()] = '\0';
        return true;
    };
    // After a usage error the remaining options are refused silently, so only the first is
    // reported.
    if (status_ == 2) return false;
    if (name == "width") {
        // Marks the width as chosen even when it is 0, which start could not tell from a width
        // never set.
        width_given_ = true;
        return number("width", look_.width);
    }
    if (name == "letter-spacing") return number("letter spacing", look_.letter_spacing);
    if (name == "tail") return number("tail length", look_.tail_length);
    if (name == "left") return flag([&] { align_ = alignment::left; });
    if (name == "center") return flag([&] { align_ = alignment::center; });
    if (name == "right") return flag([&] { align_ = alignment::right; });
    if (name == "paragraphs") return flag([&] { paragraphs_ = true; });
    if (name == "program") return flag([&] { look_.repertoire = repertoire::program; });
    if (name == "help") return flag([&] { help_ = true; });
    if (name == "version") return flag([&] { version_ = true; });
    if (name == "comment") {
        if (!find_comment_style(value, comment_)) {
            usage_error({"invalid comment style '", value, "': expected one of ", comment_style_names, " or none"});
            return false;
        }
        return true;
    }
    if (name == "format") {
        if (value == "text") format_ = output_format::text;
        else if (value == "svg") format_ = output_format::svg;
        else {
            usage_error({"invalid format '", value, "': expected text or svg"});
            return false;
        }
        return true;
    }
    if (name == "missing") {
        if (value == "warn") missing_ = missing_mode::warn;
        else if (value == "ignore") missing_ = missing_mode::ignore;
        else if (value == "error") missing_ = missing_mode::error;
        else {
            usage_error({"invalid missing mode '", value, "': expected warn, ignore or error"});
            return false;
        }
        return true;
    }
    if (name == "ink") return colour("ink", ink_, false);
    if (name == "background") return colour("background", background_, true);
    if (name == "limit") {
        // The largest 64-bit value is the bound, and 0 switches off the checks in emit.
        if (!parse_number(value, static_cast<std::uint64_t>(-1), look_.output_limit)) {
            usage_error({"invalid limit '", value, "': expected a number of bytes, 0 for none"});
            return false;
        }
        return true;
    }
    usage_error({"unknown option '--", name, "'"});
    return false;
}

void engine::add_operand(std::string_view arg) noexcept {
    // Only the first operand is compared: a lone dash means standard input, while a dash followed
    // by more operands is text.
    if (operand_count_ == 0) operand_is_dash_ = arg == "-";
    // The count decides on the space, not the size of operands_, so an empty first operand still
    // gets one after it: "" and "b" give " b".
    if (!((operand_count_ == 0 || operands_.append(" ")) && operands_.append(arg))) out_of_memory();
    ++operand_count_;
}

bool engine::reads_standard_input() const noexcept {
    return operand_count_ == 0 || (operand_count_ == 1 && operand_is_dash_);
}

void engine::start(std::int64_t terminal_columns, std::string_view columns_env) noexcept {
    // Checked here because the two options may come in either order.
    if (status_ == 0 && comment_ != comment_style::none && format_ == output_format::svg) {
        usage_error({"--comment and --format=svg cannot be used together"});
    }
    if (width_given_) return;
    std::uint64_t n = 0;
    if (terminal_columns > 0 && terminal_columns <= max_setting) {
        look_.width = static_cast<std::int32_t>(terminal_columns);
    } else if (parse_number(columns_env, static_cast<std::uint64_t>(max_setting), n) && n > 0) {
        look_.width = static_cast<std::int32_t>(n);
    } else {
        look_.width = default_width;
    }
}

}  // namespace longhand::command
