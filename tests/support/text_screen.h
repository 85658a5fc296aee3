// What the toolkit's tests share: the headless text screen read back as
// UTF-8 (so that expectations are written as the screen shows them), a
// snapshot of its 4000 bytes, and a fixture with a fresh host and toolkit.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// A code page 437 byte as the UTF-8 of its glyph (0 and 255 as spaces).
std::string glyph_utf8(uint8_t code);
// count cells of a row from a column, as UTF-8 (cells past column 80 are not read).
std::string cells_text(int column, int row, int count);
// A glyph (UTF-8) count times.
std::string repeated(const char* glyph, int count);
// A whole row (80 cells) as UTF-8.
std::string row_utf8(int row);
// The foreground and background of a cell.
int foreground_at(int column, int row);
int background_at(int column, int row);
// All 4000 bytes of the text screen.
std::vector<uint8_t> screen_bytes();
// Fills the screen with a pattern no toolkit drawing makes: every cell's
// character and attribute differ from its neighbours', so any cell changed
// and not put back shows.
void fill_patterned_screen();

// A dialog seen while it runs: the screen is copied when pump at_pump comes
// (by a scripted call of the headless host), whatever is waiting for input
// then; restore_snapshot puts the copy back on the screen so that the readers
// above see the dialog as it was. False when no copy was taken.
void snapshot_screen_at(uint64_t at_pump);
bool restore_snapshot();
// The text cursor as the snapshot found it.
struct CursorSeen {
    bool visible = false;
    uint8_t start_line = 0, end_line = 0;
    int column = 0, row = 0;
};
CursorSeen snapshot_cursor();

// A fresh headless host with the window and bar sessions started.
class ToolkitTest : public ::testing::Test {
  protected:
    void SetUp() override;
};
