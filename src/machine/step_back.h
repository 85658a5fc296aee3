// Steps back: the instructions the user steps one by one (the debugger's s,
// the control socket's step) taken back again. Each step keeps the state
// it leaves in a history of the rewind's kind, where a state costs only the
// blocks an instruction changed; a step back puts the state before the last
// steps back whole (registers, memory, the frame's cycle count, the tape's
// position), the keys held now staying held. Anything but a step that
// changes the machine (frames run, a register or memory written, a state
// loaded) starts the history afresh from there.
#pragma once

#include <cstddef>
#include <cstdint>

// Steps taken back at most, and the memory their states may take.
inline constexpr uint64_t STEP_BACK_LIMIT = 100'000;
inline constexpr size_t STEP_BACK_MEMORY = size_t{32} << 20;

// One instruction, as the debugger's step, its state kept for a step back.
void step_instruction();
// Up to count steps back; the steps gone back, 0 when none can be (no step
// kept, or the machine changed since the last).
int step_back(int count);
// The steps that can be taken back now.
int steps_kept();
// Nothing kept: as at program start.
void forget_steps();
