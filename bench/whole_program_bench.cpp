// One workload, the sieve and CRC ROM of bench/sieve_crc.asm, run by the
// processor alone and as the whole program at full speed, one after the other
// in one run: the core in 20 000-cycle frames of instruction steps (as
// cpu_bench), the frame loop on the headless host in this process, and the
// program itself (build/kestrane --full-speed) on the SDL host, on SDL's dummy
// video driver and in a window (on DISPLAY, or under xvfb-run when there is
// none). The program is watched from outside through the byte its frame
// interrupt writes to tape every 256th frame. Prints emulated MHz for each
// and each whole program's share of the core's speed.
//
// Usage: whole_program_bench [SECONDS]   (each measurement; 3 by default)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "cassette/k7.h"
#include "cpu/cpu.h"
#include "hardware/mapper.h"
#include "machine/machine.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The frames between two of the workload's tape bytes.
constexpr int64_t FRAMES_PER_TAPE_BYTE = 256;
// What the workload leaves in RAM once it has been round its loop.
constexpr uint16_t PRIMES = 0x2004;
constexpr uint16_t CRCOUT = 0x2006;
constexpr uint16_t PRIMES_BELOW_1000 = 168;
constexpr uint16_t CRC_OF_DIGITS = 0x29B1; // CRC-16/CCITT-FALSE of "123456789"
// Before each measurement: the caches, the branch predictors and the
// program's start-up are behind.
constexpr double WARM_UP_SECONDS = 0.5;
// The program's start (SDL, the window) before its first tape byte.
constexpr double START_LIMIT_SECONDS = 20;
constexpr int POLL_INTERVAL_US = 200;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The results the workload keeps in RAM: a run that went astray shows here.
bool workload_results_hold() {
    return read16(PRIMES) == PRIMES_BELOW_1000 && read16(CRCOUT) == CRC_OF_DIGITS;
}

// The start-up's allocation lines would go into the report.
template <typename Step> auto without_stdout(Step step) {
    std::fflush(stdout);
    const int saved = dup(1);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    const auto result = step();
    std::fflush(stdout);
    dup2(saved, 1);
    close(null);
    close(saved);
    return result;
}

// The processor alone: the ROM from its reset vector, instruction steps only.
std::optional<double> core_alone(double seconds) {
    if (POINT.empty() && !without_stdout(setup_mem)) return std::nullopt;
    reset_mem();
    reset_cpu_state();
    setup_6809();
    setup_index();
    if (!load_rom_file(SIEVE_CRC_ROM)) return std::nullopt;
    PC = reset_vector();
    int64_t cycles = 0;
    Clock::time_point start = Clock::now();
    bool warm = false;
    for (;;) {
        cl = 0;
        while (cl < FRAME_CYCLES) instruction_step();
        cycles += cl;
        const double elapsed = seconds_since(start);
        if (!warm && elapsed >= WARM_UP_SECONDS) {
            warm = true;
            cycles = 0;
            start = Clock::now();
        } else if (warm && elapsed >= seconds) {
            if (!workload_results_hold()) return std::nullopt;
            return static_cast<double>(cycles) / elapsed / 1e6;
        }
    }
}

// The machine started in a directory of its own with the ROM as mo5.rom.
bool boot_headless(const fs::path& dir) {
    fs::create_directories(dir);
    fs::copy_file(SIEVE_CRC_ROM, dir / "mo5.rom", fs::copy_options::overwrite_existing);
    fs::current_path(dir);
    headless::record_slot_levels(false);
    if (without_stdout([] { return start_machine(); }) != 0) return false;
    start_full_speed = true;
    enter_emulation();
    return true;
}

int64_t tape_size(const fs::path& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
}

// The whole program on the headless host: run_frame as full_speed runs it.
std::optional<double> headless_program(double seconds) {
    const fs::path dir =
        fs::temp_directory_path() / ("kestrane-bench-headless-" + std::to_string(getpid()));
    std::optional<double> mhz;
    if (boot_headless(dir)) {
        Clock::time_point start = Clock::now();
        while (seconds_since(start) < WARM_UP_SECONDS) run_frame();
        int64_t frames = 0;
        const int64_t tape_before = tape_size(dir / OUT_K7);
        start = Clock::now();
        bool running = true;
        while (running && seconds_since(start) < seconds) {
            running = run_frame();
            ++frames;
        }
        const double elapsed = seconds_since(start);
        // The frames ran the workload and its interrupt: the results are in
        // RAM and the tape grew by a byte every 256 frames.
        const int64_t tape_bytes = tape_size(dir / OUT_K7) - tape_before;
        const bool interrupts_ran = tape_bytes >= frames / FRAMES_PER_TAPE_BYTE - 1 &&
                                    tape_bytes <= frames / FRAMES_PER_TAPE_BYTE + 1;
        if (running && interrupts_ran && workload_results_hold())
            mhz = static_cast<double>(frames) * FRAME_CYCLES / elapsed / 1e6;
        close_cassettes();
        platform::shutdown();
    }
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(dir);
    return mhz;
}

bool on_path(const char* program) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string rest = path;
    size_t at = 0;
    while (at <= rest.size()) {
        const size_t end = std::min(rest.find(':', at), rest.size());
        const fs::path candidate = fs::path(rest.substr(at, end - at)) / program;
        if (access(candidate.c_str(), X_OK) == 0) return true;
        at = end + 1;
    }
    return false;
}

enum class Display {
    None,   // SDL's dummy video driver
    Window, // an X window on DISPLAY, or on a server of xvfb-run's own
};

// The program on the SDL host, timed by its tape: from the first tape byte
// after the warm-up to the first one after the measurement's length.
std::optional<double> sdl_program(double seconds, Display display) {
    const fs::path dir =
        fs::temp_directory_path() / ("kestrane-bench-sdl-" + std::to_string(getpid()));
    fs::create_directories(dir);
    fs::copy_file(SIEVE_CRC_ROM, dir / "mo5.rom", fs::copy_options::overwrite_existing);
    const fs::path tape = dir / OUT_K7;
    const bool own_server = display == Display::Window && !std::getenv("DISPLAY");
    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        if (display == Display::None) setenv("SDL_VIDEODRIVER", "dummy", 1);
        if (display == Display::Window) unsetenv("SDL_VIDEODRIVER");
        // Its own process group: xvfb-run's server goes with the program.
        setpgid(0, 0);
        const std::string dir_text = dir.string();
        std::vector<const char*> args;
        if (own_server) {
            for (const char* arg : {"xvfb-run", "-a", "-s", "-screen 0 1024x768x24"})
                args.push_back(arg);
        }
        for (const char* arg : {KESTRANE_BINARY, "--no-wait", "--full-speed", "--dir"})
            args.push_back(arg);
        args.push_back(dir_text.c_str());
        args.push_back(nullptr);
        execvp(args[0], const_cast<char* const*>(args.data()));
        _exit(127);
    }
    std::optional<double> mhz;
    if (child > 0) {
        setpgid(child, child);
        const Clock::time_point launched = Clock::now();
        // The size seen last, and when it was first seen.
        int64_t size = -1;
        Clock::time_point changed = launched;
        const auto watch = [&] {
            const int64_t now_size = tape_size(tape);
            if (now_size != size) {
                size = now_size;
                changed = Clock::now();
                return true;
            }
            return false;
        };
        const auto wait_change = [&](double limit) {
            const Clock::time_point from = Clock::now();
            while (seconds_since(from) < limit) {
                if (watch()) return true;
                if (waitpid(child, nullptr, WNOHANG) == child) return false;
                usleep(POLL_INTERVAL_US);
            }
            return false;
        };
        bool ok = true;
        // Running: the tape has its first byte.
        while (ok && size <= 0) ok = wait_change(START_LIMIT_SECONDS);
        const Clock::time_point running = Clock::now();
        while (ok && seconds_since(running) < WARM_UP_SECONDS)
            ok = wait_change(START_LIMIT_SECONDS);
        const int64_t first_size = size;
        const Clock::time_point first = changed;
        while (ok && seconds_since(first) < seconds) ok = wait_change(START_LIMIT_SECONDS);
        if (ok) {
            const double elapsed = std::chrono::duration<double>(changed - first).count();
            const double frames = static_cast<double>(size - first_size) * FRAMES_PER_TAPE_BYTE;
            mhz = frames * FRAME_CYCLES / elapsed / 1e6;
        }
        kill(-child, SIGTERM);
        waitpid(child, nullptr, 0);
    }
    fs::remove_all(dir);
    return mhz;
}

void report(const char* name, std::optional<double> mhz, std::optional<double> core) {
    if (!mhz) {
        std::printf("%-26s did not run\n", name);
        return;
    }
    std::printf("%-26s %8.1f emulated MHz", name, *mhz);
    if (core) std::printf("   %5.1f %% of the core", 100 * *mhz / *core);
    std::printf("\n");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[]) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 3.0;
    if (seconds <= 0) {
        std::fprintf(stderr, "Usage: %s [SECONDS]\n", argv[0]);
        return 2;
    }
    std::printf("bench/sieve_crc.asm, %.1f s each\n", seconds);
    const std::optional<double> core = core_alone(seconds);
    report("core alone", core, std::nullopt);
    report("headless program", headless_program(seconds), core);
    report("SDL program, no window", sdl_program(seconds, Display::None), core);
    if (std::getenv("DISPLAY") || on_path("xvfb-run"))
        report("SDL program, window", sdl_program(seconds, Display::Window), core);
    else
        std::printf("SDL program, window       skipped: no DISPLAY and no xvfb-run\n");
    return core ? 0 : 1;
}
