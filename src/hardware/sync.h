// The frame timer and the one-bit sound: sample buffers filled by port B
// writes during a frame and played during the next, one slot per period of
// the host's slot clock, which also gives the frame clock tick.
#pragma once

#include <array>
#include <cstdint>

// A slot per 100 cycles; cl is 16-bit, so whatever runs between two frames
// (the debugger's runs included) finds its slot below 656.
inline constexpr int SOUND_SLOTS = 656;
// Slots a frame fills and the swap clears; the one after them is played
// again and again when no swap comes.
inline constexpr int FRAME_SLOTS = 200;
inline constexpr int LAST_PLAYED_SLOT = 201;

// Sample bytes: the speaker level to set, or no change.
inline constexpr uint8_t SAMPLE_LOW = 0x00;
inline constexpr uint8_t SAMPLE_HIGH = 0x02;
inline constexpr uint8_t SAMPLE_NONE = 0x10;

extern std::array<uint8_t, SOUND_SLOTS> B1, B2;

// Nonzero (-1) while the timer and the sound run (between SYNC_Set and
// SYNC_Unset).
extern int16_t rtsound;
// The buffer the frame in progress stores into, and the one being played.
extern uint8_t* BSTORE;
extern uint8_t* BPLAY;
// Which buffer BSTORE is: 1 = B1, 2 = B2.
extern uint16_t instore;
// Play position in BPLAY, 0..201.
extern uint16_t rtclock;

// The sound step of a port B write: the speaker level of ORB bit 0 goes into
// the slot of the current cycle count.
void store_sound_sample(uint16_t orb);

// Starts the slot clock and the sound: playback from an empty B2, storing
// into B1.
void SYNC_Set();
// Stops them; tick stands still until the next SYNC_Set.
void SYNC_Unset();
// At the end of a frame: the frame just stored is played from its first slot,
// and the other buffer is emptied for storing. The argument is not used.
void SWAP_SOUND(uint16_t cycles);
// One slot of playback, on the host's slot-clock thread: the speaker level (0 or 1).
int echant();
// The speaker level echant last set.
int speaker_level();

// Sound off (F11): the slots play silence while the buffers go on as before,
// so that sound comes back in step.
void set_sound_muted(bool muted);
bool sound_muted();

// The clock stopped, the buffers as at program start, sound on.
void reset_sync();
