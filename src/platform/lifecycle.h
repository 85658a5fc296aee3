// The life of the host: opening and closing it, the pump of its events and
// the user's request to end. A host provides all of it (the SDL host in
// platform/sdl/window.cpp, the headless one in platform/headless/); the
// signals that ask to end are shared (platform/signals.cpp).
#pragma once

namespace platform {

// Opens the display, the font, the audio and the input devices. False, with
// a message already printed on standard error, when the program cannot run.
bool init();
// Closes everything init opened. Safe to call more than once.
void shutdown();
// For a program about to end: the window closed and the sound stopped at
// once, and what the end of the process closes by itself (the connections
// to the display and to the sound server) left to it, so that no busy
// server holds the exit. Nothing of the host is to be used afterwards.
void shutdown_at_exit();

// Handles every pending host event: key presses and releases go to the key
// callback, text keys to the key queue, mouse moves and clicks to the mouse
// state; the picture is presented when a display refresh is due and it
// changed. Called once per emulated frame by the frame loop and while the
// text screen waits; the SDL host reads its queue at most once a millisecond.
void pump_events();
// Sleeps until a host event comes (key, mouse, window) or the time is up, then
// pumps events: for loops that wait for a key or a button without spinning.
void wait_for_input(int max_milliseconds);
// True once the user has asked the program to end: the window was closed, or
// SIGINT, SIGTERM or SIGHUP came.
bool quit_requested();

} // namespace platform
