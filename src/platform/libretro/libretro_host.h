// The libretro host: every host service (platform/*.h) over what a libretro
// frontend gives, for the core's entry points (core.cpp) to drive. The
// frontend owns the loop: the host never waits, sleeps, opens a window or
// starts a thread. Its keys come from the frontend's keyboard callback and
// are delivered at the machine's next event pump, routed as the desktop
// routes them (platform::host::KeyRouter: a key pressed and let go between
// two pumps is still seen down for a frame); its two pads are the frontend's
// first two ports; its slot clock advances one tick per frame the core runs,
// and the slots of that tick become samples at a fixed output rate.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/host.h"

namespace libretro_host {

// The rate of the samples the host makes of the machine's slots.
inline constexpr int AUDIO_RATE = 44100;
// The frame rate the desktop program paces at: one frame a tick of the slot
// clock, 200 slots.
inline constexpr double FRAME_RATE = platform::SLOT_RATE / platform::SLOTS_PER_TICK;

// Everything back to the start state: screen, palette, keys held and
// waiting, pads at rest, the clock stopped and its samples' count at 0.
void reset();

// ---- Keys ----

// A press or release of a PC key (set-1 key code, 0x80 added for the grey
// keys), with the character it types (0 for none, and for a release) and
// whether Shift was held; delivered at the next pump. A press of a key held
// already is the frontend's repeat, and dropped. The keys that the desktop
// takes for itself (Escape, F1-F12, Pause, Home, Page Up and Down,
// Shift+Insert) never reach the machine: the frontend has its own.
void queue_key(uint8_t code, bool pressed, char32_t character, bool shift);
// A character that came without a key of its own (a layout's key the PC
// keyboard lacks, a composed character): a tap of it, pressed at the next
// pump and let go at the one after.
void queue_character(char32_t character);
// The PC key code that plays a character arriving with no key.
inline constexpr uint8_t CHARACTER_ONLY_KEY = 0x7F;

// ---- Pads ----

// What a joystick's pad (1 or 2) holds, from the next pump on; plugged
// false: no pad on that joystick.
void set_pad(int joystick, bool plugged, const platform::host::PadControls& controls);

// ---- Picture and sound ----

// The 16 palette entries as the frontend's 0x00RRGGBB.
std::array<uint32_t, 16> palette();
// One tick of the slot clock: its 200 slots played from the machine's
// source (silence while the clock is stopped) and appended as stereo
// samples at AUDIO_RATE; exactly as many samples as the ticks so far make at
// that rate, so that none is lost or made twice however long it runs.
void play_tick(std::vector<int16_t>& stereo);
// The ticks played since reset, and the samples (each a left-right pair)
// made of them.
uint64_t ticks_played();
uint64_t samples_made();

} // namespace libretro_host
