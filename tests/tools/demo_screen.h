// The known text screen and picture that the window demo shows and the window
// test expects: frames, colours and accents; colour bars and a diagonal, in
// the MO5's colours (MO5_PALETTE).
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

#include "hardware/graph.h"
#include "platform/video.h"

namespace demo {

inline void put(uint8_t* cells, int column, int row, const char* text, uint8_t attribute) {
    for (int i = 0; text[i] && column + i <= platform::TEXT_COLUMNS; ++i) {
        uint8_t* cell = cells + ((row - 1) * platform::TEXT_COLUMNS + column - 1 + i) * 2;
        cell[0] = static_cast<uint8_t>(text[i]);
        cell[1] = attribute;
    }
}

// Code page 437 bytes: a double frame in yellow on blue, a single one in
// white on red, accented words, every box and block character the toolkit
// uses, and the sixteen backgrounds.
inline void fill_text(uint8_t* cells) {
    for (int i = 0; i < platform::TEXT_COLUMNS * platform::TEXT_ROWS; ++i) {
        cells[2 * i] = 0xB1; // ▒
        cells[2 * i + 1] = 0x17;
    }
    put(cells, 5, 2, "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB", 0x1E);
    put(cells, 5, 3, "\xBA D\x82marrage   \xBA", 0x1E);
    put(cells, 5, 4, "\xBA \x8Al\x8Ave \x85 \x87\x97 \xBA", 0x1E);
    put(cells, 5, 5, "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC", 0x1E);
    put(cells, 30, 2, "\xDA\xC4\xC4\xC4\xC4\xBF", 0x4F);
    put(cells, 30, 3, "\xB3\xE6OK \xB3", 0x4F);
    put(cells, 30, 4, "\xC0\xC4\xC4\xC4\xC4\xD9", 0x4F);
    put(cells, 5, 8, "\xC3\xB4\xC6\xB5\xC7\xB6\xDB\xDF\xDC\xB1\xFE\xFB\xE6\x18\x19", 0x70);
    for (int colour = 0; colour < 16; ++colour) {
        const char sample[] = {'A', 0};
        put(cells, 5 + colour, 10, sample, static_cast<uint8_t>(colour << 4 | (15 - colour)));
    }
    put(cells, 1, 25, "Kestrane \x82\x8A\x85\x87\x97", 0x0A);
}

inline void fill_picture(uint8_t* framebuffer) {
    for (int y = 0; y < platform::SCREEN_HEIGHT; ++y)
        for (int x = 0; x < platform::SCREEN_WIDTH; ++x)
            framebuffer[y * platform::SCREEN_WIDTH + x] = static_cast<uint8_t>(x / 20);
    for (int i = 0; i < platform::SCREEN_HEIGHT; ++i)
        framebuffer[i * platform::SCREEN_WIDTH + i] = static_cast<uint8_t>(i % 16);
}

// Cells the window test moves the pointer to and clicks.
inline constexpr int POINTER_COLUMN = 13, POINTER_ROW = 3;

} // namespace demo
