// The window test's subject: the SDL host showing a known text screen, then a
// known picture, and reporting on standard output what arrives: the pointer
// cell, clicks and DOS keys on the text screen, key codes on the picture.
#include <cstdio>

#include "platform/input.h"
#include "platform/lifecycle.h"
#include "platform/text_input.h"
#include "platform/video.h"
#include "tools/demo_screen.h"

namespace {

void report(const char* format, int a, int b = 0, int c = 0) {
    std::printf(format, a, b, c);
    std::fflush(stdout);
}

void on_key(uint8_t code, bool pressed) { report("key %02x %d\n", code, pressed ? 1 : 0); }

// The text screen with the pointer: until Tab is typed.
void text_phase() {
    demo::fill_text(platform::text_cells());
    platform::set_cursor_shape(0x20, 0x00);
    platform::reset_mouse();
    platform::show_mouse();
    platform::show(platform::Surface::Text);
    report("ready text %d\n", platform::mouse_present());
    int last_column = 0, last_row = 0, last_buttons = 0;
    while (!platform::quit_requested()) {
        platform::wait_for_input(10);
        int column, row, buttons;
        platform::mouse_state(column, row, buttons);
        if (platform::mouse_present() && (column != last_column || row != last_row))
            report("pointer %d %d\n", column, row);
        if (buttons && !last_buttons) report("click %d %d %d\n", column, row, buttons);
        last_column = column, last_row = row, last_buttons = buttons;
        while (platform::key_waiting() && !platform::quit_requested()) {
            const int key = platform::read_key();
            report("dos %d\n", key);
            if (key == 9) return;
        }
    }
}

void picture_phase() {
    for (int i = 0; i < 16; ++i)
        platform::set_palette_entry(i, MO5_PALETTE[i].red, MO5_PALETTE[i].green,
                                    MO5_PALETTE[i].blue);
    demo::fill_picture(platform::framebuffer());
    platform::show(platform::Surface::Graphics);
    platform::set_key_callback(on_key);
    report("ready picture %d\n", 1);
    while (!platform::quit_requested()) platform::wait_for_input(10);
}

} // namespace

int main() {
    if (!platform::init()) return 1;
    text_phase();
    if (!platform::quit_requested()) picture_phase();
    report("quit %d\n", 0);
    platform::shutdown();
    return 0;
}
