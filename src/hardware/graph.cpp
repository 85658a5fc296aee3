// The video display: video writes stored in their bank and drawn as eight
// pixels of the framebuffer, full repaints, and the mode switches.
#include "hardware/graph.h"

#include <cstring>

#include "hardware/hardware_host.h"
#include "hardware/mapper.h"
#include "platform/video.h"

namespace {

// For each form byte, its eight pixels as a byte mask (0xFF = foreground) in
// framebuffer order: a group is then drawn with one 8-byte store.
std::array<uint64_t, 256> make_expansion() {
    std::array<uint64_t, 256> table{};
    for (int form = 0; form < 256; ++form) {
        uint8_t bytes[8];
        for (int j = 0; j < 8; ++j) bytes[j] = (form & (0x80 >> j)) ? 0xFF : 0x00;
        std::memcpy(&table[form], bytes, 8);
    }
    return table;
}
const std::array<uint64_t, 256> EXPANSION = make_expansion();

constexpr uint64_t EVERY_BYTE = 0x0101010101010101u;

// Group n is row n / 40, pixels 8 (n mod 40) on: framebuffer bytes 8n to
// 8n + 7. A set form bit takes the foreground (colour bits 4-7).
inline void draw_group(uint16_t n, uint16_t form, uint16_t colour) {
    const uint64_t mask = EXPANSION[form & 0xFF];
    const uint64_t fore = ((colour >> 4) & 0x0F) * EVERY_BYTE, back = (colour & 0x0F) * EVERY_BYTE;
    const uint64_t pixels = (fore & mask) | (back & ~mask);
    std::memcpy(platform::framebuffer() + 8 * n, &pixels, 8);
}

} // namespace

void fdraw(uint16_t n, uint16_t v) {
    if (hardware_host.observer) hardware_host.observer(n, v);
    // The drawing follows ORA bit 0; the page table follows the last port A
    // write. The two agree while DDRA bit 0 is an output, as it is from start.
    uint16_t form, colour;
    if (ORA & 1) {
        POINT[n] = form = v;
        colour = COULEUR[n];
    } else {
        COULEUR[n] = colour = v;
        form = POINT[n];
    }
    // Hidden behind the text screen, the byte waits for the next redraw.
    if (hardware_host.graphics) draw_group(n, form, colour);
}

void redraw() {
    for (uint16_t n = 0; n < 8000; ++n) draw_group(n, POINT[n], COULEUR[n]);
}

void graphmode() {
    if (hardware_host.graphics) return;
    hardware_host.graphics = true;
    platform::show(platform::Surface::Graphics);
    for (int k = 0; k < 16; ++k)
        rgb(k, MO5_PALETTE[k].red, MO5_PALETTE[k].green, MO5_PALETTE[k].blue);
}

void return_text() {
    if (!hardware_host.graphics) return;
    hardware_host.graphics = false;
    platform::show(platform::Surface::Text);
}

void rgb(int index, int red, int green, int blue) {
    platform::set_palette_entry(index, red, green, blue);
}

bool graphics_shown() { return hardware_host.graphics; }

void reset_graph() { hardware_host.graphics = false; }
