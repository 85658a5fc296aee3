// Terminal services of the host: standard input read raw for the banner's
// key wait (each host waits in its own way), the free memory and the date.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "platform/console.h"
#include "platform/host.h"
#include "platform/system.h"

namespace platform::host {

bool input_is_terminal() { return isatty(STDIN_FILENO) == 1; }

namespace {

// One terminal, so one raw state at a time.
termios saved_terminal{};

} // namespace

RawTerminal::RawTerminal() {
    if (!input_is_terminal() || tcgetattr(STDIN_FILENO, &saved_terminal) != 0) return;
    termios raw = saved_terminal;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    raw_ = tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
}

RawTerminal::~RawTerminal() {
    if (raw_) tcsetattr(STDIN_FILENO, TCSANOW, &saved_terminal);
}

bool RawTerminal::key_typed(int timeout_ms) {
    if (!raw_ || ended_) return false;
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (poll(&input, 1, timeout_ms) <= 0) return false;
    unsigned char byte;
    const ssize_t n = read(STDIN_FILENO, &byte, 1);
    // A terminal that hung up reads as its end: no key will ever come.
    if (n <= 0 && !(n < 0 && errno == EINTR)) ended_ = true;
    return n == 1;
}

void end_prompt_line() {
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace platform::host

namespace platform {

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
