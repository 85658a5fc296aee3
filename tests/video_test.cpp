// The video display: the eight pixels of each video byte, the palette, the
// repaint and the switch between the picture and the text screen.
#include <gtest/gtest.h>

#include <vector>

#include "hardware/graph.h"
#include "hardware/mapper.h"
#include "platform/headless/headless.h"
#include "platform/video.h"
#include "support/machine_fixture.h"

namespace {

// Writes video bytes through the machine's own write path and compares the framebuffer with the
// colours expected. A test picks a bank with select_bank, stores with write8 or executed
// instructions, and reads a group back with row_pixels. A group's pixels depend on the byte in
// both banks, POINT (form) and COULEUR (colour), so a test fills one bank before the write it
// checks. Drawing at the write needs graphmode first; bytes stored while text is shown wait for
// redraw.
uint8_t pixel(int x, int y) { return platform::framebuffer()[y * platform::SCREEN_WIDTH + x]; }

std::vector<uint8_t> row_pixels(int x, int y) {
    return std::vector<uint8_t>(platform::framebuffer() + y * platform::SCREEN_WIDTH + x,
                                platform::framebuffer() + y * platform::SCREEN_WIDTH + x + 8);
}

class Video : public MachineTest {
  protected:
    // Port A as the ROM sets it: output register reached, bank by bit 0.
    void select_bank(bool form) {
        // The control register goes first: its bit 2 decides whether 0xA7C0 reaches the output
        // register or the direction register, and the bank bit must land in the output.
        map8(0xA7C2, 0x04);
        map8(0xA7C0, form ? 0x01 : 0x00);
    }
};

TEST_F(Video, EachWriteDrawsItsEightPixels) {
    graphmode();
    struct Case {
        const char* name;
        bool form_bank;   // the bank written
        uint16_t address; // video byte
        uint16_t other;   // what the other bank holds there
        uint16_t value;   // written
        int x, y;         // first pixel of the group
        std::vector<uint8_t> pixels;
    };
    // Address 7999 is 199 * 40 + 39, so row 199 and x 39 * 8 = 312. Form 0x81 is 10000001 and
    // colour 0x1E has foreground 1 and background 14, which gives 1, six times 14, then 1.
    const Case cases[] = {
        {"form 0x81 over colour 0x1E", true, 0, 0x1E, 0x81, 0, 0, {1, 14, 14, 14, 14, 14, 14, 1}},
        {"colour 0x70 under form 0xA5", false, 39, 0xA5, 0x70, 312, 0, {7, 0, 7, 0, 0, 7, 0, 7}},
        {"first group of row 1", true, 40, 0x4F, 0xF0, 0, 1, {4, 4, 4, 4, 15, 15, 15, 15}},
        {"last group of the screen",
         false,
         7999,
         0x0F,
         0x2C,
         312,
         199,
         {12, 12, 12, 12, 2, 2, 2, 2}},
    };
    for (const Case& c : cases) {
        // The other bank is filled first, so the last write is the one tested and it has to
        // combine its value with a byte already stored.
        select_bank(!c.form_bank);
        write8(c.address, c.other);
        select_bank(c.form_bank);
        write8(c.address, c.value);
        EXPECT_EQ(row_pixels(c.x, c.y), c.pixels) << c.name;
        EXPECT_EQ((c.form_bank ? POINT : COULEUR)[c.address], c.value) << c.name;
    }
    // Neighbours untouched.
    EXPECT_EQ(pixel(8, 0), 0);
    EXPECT_EQ(pixel(311, 199), 0);
}

TEST_F(Video, HiddenWritesAreStoredAndShownByTheRepaint) {
    select_bank(false);
    write8(100, 0x3C);
    select_bank(true);
    write8(100, 0xFF);
    write8(0x1F40, 0xFF); // past the screen: stored, never drawn
    EXPECT_EQ(POINT[100], 0xFF);
    for (int i = 0; i < platform::SCREEN_WIDTH * platform::SCREEN_HEIGHT; ++i)
        ASSERT_EQ(platform::framebuffer()[i], 0) << "the text screen is shown: nothing drawn";
    graphmode();
    redraw();
    // Byte 100: row 2, pixels 160-167, all foreground (3).
    EXPECT_EQ(row_pixels(160, 2), std::vector<uint8_t>(8, 3));
    EXPECT_EQ(pixel(159, 2), 0);
    EXPECT_EQ(POINT[8000], 0xFF);
}

TEST_F(Video, GraphModeLoadsTheMo5PaletteOnce) {
    struct Case {
        int index, red, green, blue;
    };
    const Case cases[] = {{0, 0, 0, 0},     {1, 63, 21, 21},  {2, 0, 63, 0},    {3, 63, 63, 0},
                          {4, 21, 21, 63},  {5, 63, 0, 63},   {6, 21, 63, 63},  {7, 63, 63, 63},
                          {8, 42, 42, 42},  {9, 63, 42, 42},  {10, 42, 63, 42}, {11, 63, 63, 42},
                          {12, 21, 42, 63}, {13, 63, 42, 63}, {14, 42, 63, 63}, {15, 63, 42, 21}};
    EXPECT_EQ(platform::shown(), platform::Surface::Text);
    graphmode();
    EXPECT_EQ(platform::shown(), platform::Surface::Graphics);
    for (const Case& c : cases)
        EXPECT_EQ(headless::palette_entry(c.index), (std::array<int, 3>{c.red, c.green, c.blue}))
            << "colour " << c.index;
    // Entry 3 is altered by hand so that a second palette load would show.
    rgb(3, 1, 2, 3);
    graphmode();
    EXPECT_EQ(headless::palette_entry(3), (std::array<int, 3>{1, 2, 3})) << "already shown";
    return_text();
    EXPECT_EQ(platform::shown(), platform::Surface::Text);
    // The surface is changed behind graphmode's back, so return_text, which still holds the text
    // screen to be current, must leave it alone.
    platform::show(platform::Surface::Graphics);
    return_text();
    EXPECT_EQ(platform::shown(), platform::Surface::Graphics) << "text already: nothing";
}

TEST_F(Video, ProcessorStoresDrawThroughTheWritePath) {
    graphmode();
    select_bank(false);
    write8(0, 0x47); // blue on white
    select_bank(true);
    // LDD #$F00F; STD 0 (direct, DP 0).
    poke(0x6000, {0xCC, 0xF0, 0x0F, 0xDD, 0x00});
    // LDD puts 0xF0 in A and 0x0F in B; STD then stores them at bytes 0 and 1, so a single
    // instruction has to draw two groups.
    PC = 0x6000;
    instruction_step();
    instruction_step();
    EXPECT_EQ(row_pixels(0, 0), (std::vector<uint8_t>{4, 4, 4, 4, 7, 7, 7, 7}));
    EXPECT_EQ(row_pixels(8, 0), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0}))
        << "colour 0 in byte 1: black on black";
}

} // namespace
