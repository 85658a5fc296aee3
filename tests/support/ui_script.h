// The toolkit's second half driven on the headless screen: a fresh screen
// and element sessions, keys and mouse presses scripted in the order they
// are written, and the cells read back as code page 437 text.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

namespace ui_script {

// An extended key (0 then scan) in the lists given to keys().
inline constexpr int EXTENDED = 0x100;
inline constexpr int extended(int scan_code) { return EXTENDED | scan_code; }

// A fresh host and toolkit: every session initialised, the screen filled
// with '.' on blue so that whatever an element draws stands out.
void start_toolkit();

// Script events, each delivered some pumps after the one written before it
// so that an element polling keys and mouse sees them one at a time.
class Script {
  public:
    Script();
    // Keys (DOS codes, or extended(scan)) in this order.
    Script& keys(std::initializer_list<int> codes);
    // UTF-8 text typed character by character, as the host's text input.
    Script& text(const std::string& utf8);
    // The pointer moved to a cell, a button pressed there, then released.
    Script& click(int column, int row, int buttons = 1);
    // A press short enough for a single poll of the buttons to see it.
    Script& tap(int column, int row, int buttons = 1);
    // A press and its release in one pump, as `xdotool click` gives them
    // between two polls of the host; clicks 2 makes it the second click of a
    // double click.
    Script& instant_click(int column, int row, int clicks = 1);
    // Two instant clicks at one place, the second counted as a double click.
    Script& double_click(int column, int row);
    // A gap of this many pumps before the next event.
    Script& pause(uint64_t pumps);
    // The pump of the last event written.
    uint64_t at() const { return at_; }

  private:
    uint64_t at_;
};

// The cells (x, y) to (x + count - 1, y) as code page 437 bytes.
std::string cells(int x, int y, int count);
// The same for text written in UTF-8, for comparison with cells().
std::string cp(const std::string& utf8);

} // namespace ui_script
