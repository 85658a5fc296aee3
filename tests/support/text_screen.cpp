/*
 * Reads the headless text screen back as UTF-8 and colours, and keeps one copy of it for later.
 * Each screen byte is looked up in a table split from a single UTF-8 string. The copy is made by a
 * call queued on the headless host, so a test arms it first, runs the dialog, then restores the
 * cells and reads them as if live. The copy and its cursor are shared state: arming again drops
 * the earlier ones.
 */
#include "support/text_screen.h"

#include <algorithm>

#include "platform/headless/headless.h"
#include "platform/lifecycle.h"
#include "platform/video.h"
#include "ui/bar.h"
#include "ui/toolbox.h"
#include "ui/windows.h"

namespace {

// The glyphs of code page 437, in order, as UTF-8.
constexpr const char* CP437_GLYPHS =
    " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"
    " !\"#$%&'()*+,-./"
    "0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~⌂"
    "ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»"
    "░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
    "αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■ ";

std::vector<std::string> split_glyphs() {
    std::vector<std::string> glyphs;
    const std::string all = CP437_GLYPHS;
    for (size_t i = 0; i < all.size();) {
        const unsigned char lead = static_cast<unsigned char>(all[i]);
        // The lead byte tells how many bytes the glyph takes: 0xC3 (é) shifted by 5 is 6, so 2;
        // 0xE2 (█) shifted by 4 is 14, so 3.
        const size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : 4;
        glyphs.push_back(all.substr(i, length));
        i += length;
    }
    return glyphs;
}

// Empty means that no copy has been taken since the last arming.
std::vector<uint8_t> snapshot;
CursorSeen snapshot_cursor_seen;

void take_snapshot() {
    snapshot = screen_bytes();
    CursorSeen& cursor = snapshot_cursor_seen;
    cursor.visible = headless::cursor_visible();
    headless::cursor_shape(cursor.start_line, cursor.end_line);
    platform::cursor(cursor.column, cursor.row);
}

} // namespace

void snapshot_screen_at(uint64_t at_pump) {
    snapshot.clear();
    snapshot_cursor_seen = CursorSeen{};
    headless::queue_call(take_snapshot, at_pump);
}

CursorSeen snapshot_cursor() { return snapshot_cursor_seen; }

bool restore_snapshot() {
    if (snapshot.empty()) return false;
    // Only the cells go back; the cursor stays as it is and is read through snapshot_cursor().
    std::copy(snapshot.begin(), snapshot.end(), platform::text_cells());
    return true;
}

std::string glyph_utf8(uint8_t code) {
    static const std::vector<std::string> glyphs = split_glyphs();
    return code < glyphs.size() ? glyphs[code] : "?";
}

std::string cells_text(int column, int row, int count) {
    const std::string row_bytes = headless::row_text(row);
    std::string text;
    // Columns count from 1; those outside the row are skipped, so the text can hold fewer than
    // count glyphs.
    for (int c = column; c < column + count && c <= platform::TEXT_COLUMNS; ++c)
        if (c >= 1) text += glyph_utf8(static_cast<uint8_t>(row_bytes[static_cast<size_t>(c - 1)]));
    return text;
}

std::string repeated(const char* glyph, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += glyph;
    return text;
}

std::string row_utf8(int row) { return cells_text(1, row, platform::TEXT_COLUMNS); }

int foreground_at(int column, int row) { return headless::attribute_at(column, row) & 0x0F; }
int background_at(int column, int row) { return headless::attribute_at(column, row) >> 4; }

std::vector<uint8_t> screen_bytes() {
    const uint8_t* cells = platform::text_cells();
    return std::vector<uint8_t>(cells, cells + ui::CELL_BYTES);
}

void fill_patterned_screen() {
    uint8_t* cells = platform::text_cells();
    // Characters repeat every 26 cells and attributes every 111 (0x10 to 0x7E). One row down is 80
    // cells on, so cell 0 is 'A' on 0x10 and the cell below it 'C' on 0x60.
    for (int i = 0; i < ui::CELL_BYTES / 2; ++i) {
        cells[2 * i] = static_cast<uint8_t>('A' + i % 26);
        cells[2 * i + 1] = static_cast<uint8_t>(0x10 + i % 0x6F);
    }
}

void ToolkitTest::SetUp() {
    headless::reset();
    ui::reset_toolbox();
    // A failed init ends SetUp here, before any window or bar session starts.
    ASSERT_TRUE(platform::init());
    ui::Set_Display();
    ui::Init_Window_Session();
    ui::Init_Bar_Session();
}
