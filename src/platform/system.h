// What the host tells of the system it runs on: the local date and time (the
// toolkit's clock, file dates, the screenshots' names) and the free memory
// (the banner, the file selector). Shared by the POSIX hosts
// (platform/terminal.cpp).
#pragma once

#include <cstdint>

namespace platform {

// Bytes of memory available to the program (MemAvailable of /proc/meminfo);
// 0 when it cannot be told.
int64_t free_memory_bytes();

// The local date and time (month and day from 1, four-digit year).
struct DateTime {
    int year, month, day, hour, minute, second;
};
DateTime local_time();

} // namespace platform
