// The SDL host's game pads, opened and closed with the window: SDL's game
// controller events turned into the pads' controls (platform/host.h's
// PadBoard numbers them and gives each its joystick).
#pragma once

#include <SDL.h>
#include <deque>

#include "platform/input.h"

namespace platform::sdl {

// The mapping lines of gamecontrollerdb.txt that are taken, the first ones:
// the community's whole file, for every system, holds some two thousand.
// SDL searches its whole list for each mapping it adds, so that a far
// longer file would hold the start for minutes.
inline constexpr int MAPPING_LINE_LIMIT = 5000;

// Opens SDL's game controllers with the extra mappings asked for, and every
// pad plugged in already, each pushed as a request. Without them the program
// runs on the keypad alone.
void open_pads(std::deque<HostRequest>& requests);
void close_pads();
// Takes a pad's event (plugged, unplugged, a button, an axis); false when the
// event is no pad's. A plug or an unplug is pushed as a request.
bool pad_event(const SDL_Event& event, std::deque<HostRequest>& requests);
// The window lost the focus (every pad at rest: SDL sends nothing more) or
// got it back (the pads read again).
void pads_focus(bool focused);
// Around each poll of the event queue: at its end, the pad callback when what
// a joystick's pad holds changed.
void begin_pad_poll();
void end_pad_poll();

} // namespace platform::sdl
