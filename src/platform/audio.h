// The MO5's sound and its frame clock: a slot clock that takes the speaker
// level of each slot period from the machine and plays it, and the frame
// ticks counted from those periods. A host provides all of it (the SDL host
// by the host's time in platform/sdl/audio.cpp, the headless one by a
// virtual clock); the slot arithmetic, the playout by time and the
// resampler are shared (platform/host.h).
#pragma once

#include <cstdint>

namespace platform {

// The MO5 sound slot rate: the PC timer's 1 193 181 / 119 Hz.
inline constexpr double SLOT_RATE = 1193181.0 / 119.0;
// Slots per tick of the frame clock.
inline constexpr int SLOTS_PER_TICK = 200;

// Called once per slot period while the clock runs; returns the speaker level
// (0 or 1) for that slot. Each slot is played from what the machine has in
// play at its time: the SDL host calls it by time, batch by batch, when the
// audio device asks for sound and in lock_audio; the headless host as its
// clock passes the slots. Never two calls at once.
using SlotSource = int (*)();
// Starts the slot clock: tick advances every 200 slot periods of host time,
// and the audio output plays one slot per period. Without an audio device
// (SDL's dummy driver is none) the clock runs muted with the same timing, and
// the source is not called.
void start_slot_clock(SlotSource source);
// Stops the clock and the sound; tick stands still until the next start.
void stop_slot_clock();
// The frame clock: advances about 50.13 times a second while the clock runs.
uint16_t tick();
// Sleeps until tick differs from last (returns at once when it does already,
// or when the clock is stopped, since tick would then never change, or once
// quit is requested). The SDL host handles the window's events that come
// meanwhile as pump_events does, without waking up for nothing: a key pressed
// reaches the key callback before the next frame.
void wait_for_tick_change(uint16_t last);
// The host's "interrupts off" around a change the SlotSource must see whole:
// no call of it runs between the two, and every slot due before the change
// has been played from what it changes.
void lock_audio();
void unlock_audio();

} // namespace platform
