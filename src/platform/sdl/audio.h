// The SDL host's sound and frame clock, opened and closed with the window.
#pragma once

namespace platform::sdl {

// Opens the audio device, paused. Without one the clock runs muted.
void open_audio();
void close_audio();

// The window's side of a wait for the frame clock: the picture is then worth
// showing at every refresh (window.cpp).
void clock_waited();

} // namespace platform::sdl
