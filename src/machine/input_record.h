// Input recording and replay: every input the machine receives, as the
// input arbiter (machine/arbiter.h) hands it to the keyboard and the
// joysticks (keys down and up, the answers computed again, the pads'
// contacts, the table retaken), each with the point of the machine's time
// it came at (the frame, its stage and its cycle), after the state the
// recording started from. A replay puts that state in and hands the same
// inputs at the same points, the live sources held off the machine; at the
// recording's end it compares the machine record with the digest the file
// holds. A key pressed on the PC keyboard during a replay stops it: the
// machine goes on from there by hand.
//
// The file: "KESTRANE-INPUT", a version byte, the start state's length and
// bytes (machine/savestate.h), the inputs, an end mark with the point and
// the record's digest, and an FNV-1a digest of all the bytes before it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Starts recording into path (replaced at the end, never half-written over
// an older file): the machine's state now is the start. False, with the
// reason, when the file cannot be written.
bool start_input_recording(const std::string& path, std::string& error);
// Writes the end mark and the file; false, with the reason, when it cannot.
bool stop_input_recording(std::string& error);
bool recording_input();

// Reads a recording and starts its replay: its start state put in. False,
// with the file's fault named, when the file is not one, is damaged or cut
// short, or its state is refused; the machine is then untouched.
bool start_replay(const std::string& path, std::string& error);
// The inputs due at the machine's point now, handed to the machine; at the
// recording's end the replay ends, its verdict taken by replay_verdict.
void replay_due();
bool replaying();
// The replay ended by hand: the live sources take the machine over again.
void stop_replay();
// Once a replay reached its end: "identical" or the fault, once; empty
// otherwise.
std::string replay_verdict();

// The machine record's digest, the sound's play position and the speed
// chosen left out (the host's, not the machine's).
uint64_t machine_digest();

// ---- For the arbiter ----
// Each input the arbiter hands the machine, while recording; while a
// replay runs, the arbiter hands none of its own (false: held off).
bool input_reaches_machine();
void record_key(uint8_t code, bool held);
void record_refresh();
void record_pads(const std::vector<uint8_t>& contacts);
void record_table(const std::vector<uint8_t>& held_codes);
