// Host services, and only those: everything the emulator needs from the
// machine it runs on. Two implementations exist: platform/sdl (the program)
// and platform/headless (tests, benchmarks); the terminal services below are
// shared by both (platform/terminal.cpp).
#pragma once

#include <cstdint>

namespace platform {

// ---- Terminal (the console banner before any window) ----

// Waits for one key: read raw, without echo, when stdin is a terminal;
// otherwise takes one byte or end of file and goes on.
void wait_for_key();

// Bytes of memory available to the program (MemAvailable of /proc/meminfo);
// 0 when it cannot be told.
int64_t free_memory_bytes();

} // namespace platform
