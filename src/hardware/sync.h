// The frame timer and the one-bit sound: sample buffers filled by port B
// writes during a frame and played during the next, one slot per period of
// the host's slot clock, which also gives the frame clock tick.
#pragma once

#include <array>
#include <cstdint>

#include "record/record.h"

// Slots a frame fills and the swap clears; the one after them is played
// again and again when no swap comes.
inline constexpr int FRAME_SLOTS = 200;
inline constexpr int LAST_PLAYED_SLOT = 201;

// Sample bytes: the speaker level to set, or no change.
inline constexpr uint8_t SAMPLE_LOW = 0x00;
inline constexpr uint8_t SAMPLE_HIGH = 0x02;
inline constexpr uint8_t SAMPLE_NONE = 0x10;

inline std::array<uint8_t, SOUND_SLOTS>& B1 = MO5.sound.B1;
inline std::array<uint8_t, SOUND_SLOTS>& B2 = MO5.sound.B2;

// Nonzero (-1) while the timer and the sound run (between SYNC_Set and
// SYNC_Unset, machine/sound_clock.h).
inline int16_t& rtsound = MO5.sound.rtsound;
// Which buffer BSTORE is: 1 = B1, 2 = B2 (the other is BPLAY).
inline uint16_t& instore = MO5.sound.instore;
// Play position in BPLAY, 0..201.
inline uint16_t& rtclock = MO5.sound.rtclock;

// The buffer the frame in progress stores into, and the one being played:
// chosen by instore, the record holding no pointer.
inline uint8_t* BSTORE() { return instore == 2 ? B2.data() : B1.data(); }
inline uint8_t* BPLAY() { return instore == 2 ? B1.data() : B2.data(); }

// The sound step of a port B write: the speaker level of ORB bit 0 goes into
// the slot of the write's cycle in the frame (below 65 536, so below
// SOUND_SLOTS slots).
void store_sound_sample(uint16_t orb, uint16_t cycle);

// The buffers' moves that the machine's sound clock (machine/sound_clock.h) makes:
// playback to start from an empty B2, storing into B1; the buffer just
// stored played from its first slot (with the host's slot clock held off);
// the buffer to store into emptied.
void restart_sound_buffers();
void swap_sound_buffers();
void clear_store_buffer();
// One slot of playback, on the host's slot-clock thread: the speaker level (0 or 1).
int echant();
// The speaker level echant last set.
int speaker_level();

// Sound off (F11): the slots play silence while the buffers go on as before,
// so that sound comes back in step.
void set_sound_muted(bool muted);
bool sound_muted();

// The buffers as at program start, sound on (the machine stops the clock
// first).
void reset_sync();
