// What the machine asks of the user on the text screen, in one look (a window
// with a title bar and a black shadow, black on light grey): a message to
// acknowledge, a yes/no question, a file to choose, a line of text; and the
// start of every element's session. Texts are code page 437 bytes.
#pragma once

#include <string>

namespace ui {

// Notes the display and starts every element's session: no window open, and
// no bar, menu, list, selection box or scheduler defined.
void start_sessions();

// Shows a message and waits for its OK.
void show_message(const std::string& title, const std::string& message);

// Asks a yes/no question: true for Oui.
bool confirm(const std::string& title, const std::string& question);

// Runs the file selector on the files matching the pattern (* and ?, without
// regard to case), from the folder given (the working folder when empty),
// the user walking into other folders as they wish: true when a file was
// chosen and confirmed, its own name (as the directory spells it) then in
// name, with its folder's path unless it lies in the working folder.
bool choose_file(const std::string& pattern, std::string& name, const std::string& folder = "");

// Asks for a line of text in a window with the title: the prompt, then a
// field of up to max_length characters (as many as the window holds). True
// after Enter, typed then holding what was typed (empty when nothing was);
// false when it was left by Escape or the window was closed.
bool ask_text(const std::string& title, const std::string& prompt, int max_length,
              std::string& typed);

} // namespace ui
