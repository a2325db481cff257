// Type a message and watch it drawn in longhand, wrapped to the terminal's
// width. Backspace takes back a character; Escape or Ctrl-D ends the program.
//
// <curses.h> comes first on purpose: its macros are defined by the time the
// library's header is read.
#include <curses.h>

#include <longhand/render.hpp>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

constexpr int escape = 27;
constexpr int ctrl_d = 4;

// The message's rows from the top of the screen, and a status line at the foot.
void show(const std::string& typed, longhand::lettering& out) {
    erase();
    longhand::settings s;
    s.repertoire = longhand::repertoire::full;
    s.width = std::max(COLS, 1);
    const longhand::render_status status = longhand::render_text(typed, s, longhand::layout::message, out);
    char foot[96];
    if (status == longhand::render_status::ok) {
        std::string_view rows = out.text();
        for (int y = 0; y < LINES - 1 && !rows.empty(); ++y) {
            const std::size_t end = rows.find('\n');
            const std::string_view row = rows.substr(0, end);
            mvaddnstr(y, 0, row.data(), static_cast<int>(std::min<std::size_t>(row.size(), static_cast<std::size_t>(COLS))));
            rows.remove_prefix(std::min(rows.size(), end + 1));
        }
        std::snprintf(foot, sizeof foot, "%zu characters without a glyph; Escape ends", out.missing().size());
    } else if (status == longhand::render_status::too_narrow) {
        std::snprintf(foot, sizeof foot, "the terminal is too narrow for a letter");
    } else {
        std::snprintf(foot, sizeof foot, "out of memory");
    }
    mvaddstr(LINES - 1, 0, foot);
    refresh();
}

// Takes back the last character: a UTF-8 lead byte with its continuation bytes.
void take_back(std::string& typed) {
    while (!typed.empty() && (static_cast<unsigned char>(typed.back()) & 0xC0) == 0x80) typed.pop_back();
    if (!typed.empty()) typed.pop_back();
}

}  // namespace

int main() {
    if (initscr() == nullptr) return 1;
    cbreak();
    noecho();
    keypad(stdscr, TRUE);
    std::string typed;
    longhand::lettering out;  // reused: its memory is kept between keys
    show(typed, out);
    for (int c = getch(); c != ERR && c != escape && c != ctrl_d; c = getch()) {
        if (c == KEY_BACKSPACE || c == 127 || c == '\b') {
            take_back(typed);
        } else if (c == '\n' || (c >= ' ' && c < 256)) {
            typed += static_cast<char>(c);
        }
        show(typed, out);
    }
    endwin();
    return 0;
}
