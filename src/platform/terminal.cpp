// Terminal services of the host: the banner's key wait, the free memory and
// the date.
#include <cstdio>
#include <cstring>
#include <ctime>
#include <termios.h>
#include <unistd.h>

#include "platform/platform.h"

namespace platform {

void wait_for_key() {
    std::fflush(stdout);
    // Only someone at a terminal can press a key: a pipe or a file, even one
    // that never writes, must not hold the start.
    if (isatty(STDIN_FILENO)) {
        termios saved{};
        if (tcgetattr(STDIN_FILENO, &saved) == 0) {
            termios raw = saved;
            raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
            raw.c_cc[VMIN] = 1;
            raw.c_cc[VTIME] = 0;
            tcsetattr(STDIN_FILENO, TCSANOW, &raw);
            unsigned char byte;
            [[maybe_unused]] ssize_t n = read(STDIN_FILENO, &byte, 1);
            tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        }
    }
    // The key is not echoed: what follows the prompt starts on a line of its own.
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

int64_t free_memory_bytes() {
    FILE* f = std::fopen("/proc/meminfo", "r");
    if (!f) return 0;
    char line[256];
    int64_t kb = 0;
    while (std::fgets(line, sizeof line, f)) {
        long long value;
        if (std::sscanf(line, "MemAvailable: %lld kB", &value) == 1) {
            kb = value;
            break;
        }
    }
    std::fclose(f);
    return kb * 1024;
}

DateTime local_time() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
            parts.tm_hour,        parts.tm_min,     parts.tm_sec};
}

} // namespace platform
