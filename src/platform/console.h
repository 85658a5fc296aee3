// The console: the debugger's DOS-style console, written on the text
// screen's cells, and the terminal the program is started from, of which the
// banner asks a key before any window. The console is shared
// (platform/console.cpp, on platform/video.h's cells); the terminal's wait is
// each host's (the SDL host also takes the key in its window, the headless
// one follows its script), over the raw terminal of platform/terminal.cpp.
#pragma once

namespace platform {

// ---- Text console of the debugger (on the text screen) ----

void console_clear();
// Cursor to (column, row), counted from 1.
void console_goto(int column, int row);
void console_color(int foreground);
void console_print(const char* format, ...) __attribute__((format(printf, 1, 2)));

// ---- Terminal (the console banner before any window) ----

// True when standard input is a terminal: someone there can press the key
// the banner asks for (the headless host: when its script says so).
bool stdin_is_terminal();
// When standard input is a terminal, waits for one key: typed on the
// terminal (read raw, without echo) or, once init has opened the window,
// pressed in the window, the key itself going nowhere else; ends as well
// once quit is requested (the window closed, SIGINT, SIGTERM, SIGHUP). Goes on at
// once when standard input is not a terminal (a pipe that never writes holds
// nothing). Then ends the prompt's line on standard output.
void wait_for_key();

} // namespace platform
