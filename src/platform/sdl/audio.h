// The SDL host's sound and frame clock, opened and closed with the window.
#pragma once

#include <cstdint>

namespace platform::sdl {

// Opens the audio device, paused. Without one the clock runs muted.
void open_audio();
void close_audio();
// The clock and the sound stopped, the device left open for the process's
// end to close.
void stop_audio();

// The window's side of a wait for the frame clock: the picture is then worth
// showing at every refresh (window.cpp).
void clock_waited();
// Sleeps until the monotonic deadline, handling the window's events as they
// come (keys reach the machine's table before the next frame runs); returns
// at the deadline or on a quit request.
void handle_events_until(int64_t deadline);

} // namespace platform::sdl
