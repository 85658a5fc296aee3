// The frame loop of the program's own hosts (the desktop window, the
// headless host of the tests): the emulation entered and left for the text
// screen, frame after frame of the machine with the loop's part at each
// frame's end, and the emulator's own keys.
#pragma once

#include <cstdint>

#include "frontend/session.h"

// PC key codes of the emulator's own keys.
inline constexpr uint8_t KEY_ESC = 0x01;
inline constexpr uint8_t KEY_F1 = 0x3B;
inline constexpr uint8_t KEY_F2 = 0x3C;
inline constexpr uint8_t KEY_F3 = 0x3D;
inline constexpr uint8_t KEY_F5 = 0x3F;
inline constexpr uint8_t KEY_F6 = 0x40;
inline constexpr uint8_t KEY_F7 = 0x41;
inline constexpr uint8_t KEY_F8 = 0x42;

// The speed enter_emulation starts at: exact unless the command line asked
// for full speed.
inline bool& start_full_speed = frontend_session.loop.start_full_speed;
// Frames the picture is shown ahead of the machine's own time, so that what
// a key does shows that many frames sooner (--run-ahead; 0, the default,
// shows the machine's own frame). Frames not waited for (full speed) are
// shown as they come.
inline int& run_ahead = frontend_session.loop.run_ahead;
inline constexpr int RUN_AHEAD_MAX = 3;

// The emulation runs as
//     enter_emulation();
//     while (run_frame()) {}
// which is full_speed(). Tests drive the two halves themselves.
//
// enter_emulation: the key map ("remap.key"), the graphics screen, the key
// events to the keyboard, a full repaint, cl = 0, the clock and the sound
// started, exact speed (or full speed, start_full_speed).
void enter_emulation();
// The control socket served, a stop shown, a pause waited through; then one
// frame of the machine (run_mo5_frame, machine/frame.h) with at its end the
// frames run ahead for the picture, one event pump, the host's requests,
// type-in, the function keys, the exact-speed wait and the title; or, while
// Home is held, a frame of going back. False when the program is to end
// (the control menu's Quit, or the host asked to quit): the clock, the keys
// and the screen are then handed back to the host.
bool run_frame();
// The debugger's console on the text screen, with the reason of the stop
// that brought it, if any, and back to the picture.
void show_stop();
// The function keys, once: held keys act in every frame they are held, and
// a key tapped since the last frame acts once in this one; Escape runs the
// control menu on the text screen and comes back to the picture unless Quit
// was chosen. Escape while typing stops the typing and nothing else, until
// it is let go.
void clavier();
// Runs the emulation until the menu's Quit or a quit request, then returns.
void full_speed();
