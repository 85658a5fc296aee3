// One workload, the sieve and CRC ROM of bench/sieve_crc.asm, run by the
// processor alone and as the whole program at full speed, in one run: the
// core in 20 000-cycle runs of instructions (as cpu_bench), the frame
// loop on the headless host, and the program itself (build/kestrane
// --full-speed) on the SDL host, on SDL's dummy video driver and in a window
// (on DISPLAY, or under xvfb-run when there is none). The program is watched
// from outside through the byte its frame interrupt writes to tape every 16th
// frame. The four take turns, a slice each, round after round, so that a
// change in the host's load falls on all of them alike; each way's figure
// and each program's share of the core are the medians over the rounds.
//
// Usage: whole_program_bench [SLICE_SECONDS [ROUNDS]]   (1 s, 5 rounds)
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
#include "frontend/frame_loop.h"
#include "hardware/mapper.h"
#include "machine/machine.h"
#include "platform/headless/headless.h"
#include "platform/lifecycle.h"
#include "quiet_start.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The frames between two of the workload's tape bytes.
constexpr int64_t FRAMES_PER_TAPE_BYTE = 16;
// What the workload leaves in RAM once it has been round its loop.
constexpr uint16_t PRIMES = 0x2004;
constexpr uint16_t CRCOUT = 0x2006;
constexpr uint16_t PRIMES_BELOW_1000 = 168;
constexpr uint16_t CRC_OF_DIGITS = 0x29B1; // CRC-16/CCITT-FALSE of "123456789"
// Before the rounds: the caches, the branch predictors and the program's
// start-up are behind.
constexpr double WARM_UP_SECONDS = 0.5;
// The program's start (SDL, the window) before its first tape byte, and the
// longest wait for a tape byte once it runs.
constexpr double START_LIMIT_SECONDS = 20;
constexpr int POLL_INTERVAL_US = 100;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

int64_t tape_size(const fs::path& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
}

// The results the workload keeps in RAM: a run that went astray shows here.
bool workload_results_hold() {
    return read16(PRIMES) == PRIMES_BELOW_1000 && read16(CRCOUT) == CRC_OF_DIGITS;
}

fs::path work_dir(const char* name) {
    const fs::path dir = fs::temp_directory_path() /
                         ("kestrane-bench-" + std::string(name) + "-" + std::to_string(getpid()));
    fs::create_directories(dir);
    fs::copy_file(SIEVE_CRC_ROM, dir / "mo5.rom", fs::copy_options::overwrite_existing);
    return dir;
}

// The machine of this process, on the headless host at full speed. The core
// alone runs the same machine by runs of instructions only: no frame loop, so no
// interrupt, no sound swap, no host.
class InProcess {
  public:
    bool start() {
        dir_ = work_dir("headless");
        fs::current_path(dir_);
        headless::record_slot_levels(false);
        if (start_machine_quietly() != 0) return false;
        start_full_speed = true;
        enter_emulation();
        core(WARM_UP_SECONDS);
        program(WARM_UP_SECONDS);
        return true;
    }

    std::optional<double> core(double seconds) {
        const uint16_t frame_start = cl;
        int64_t cycles = 0;
        const Clock::time_point start = Clock::now();
        double elapsed = 0;
        do {
            cl = 0;
            run_to_cycle(FRAME_CYCLES);
            cycles += cl;
            elapsed = seconds_since(start);
        } while (elapsed < seconds);
        cl = frame_start; // where the frame loop left its frame
        if (!workload_results_hold()) return std::nullopt;
        return static_cast<double>(cycles) / elapsed / 1e6;
    }

    std::optional<double> program(double seconds) {
        const int64_t tape_before = tape_size(dir_ / OUT_K7);
        int64_t frames = 0;
        const Clock::time_point start = Clock::now();
        double elapsed = 0;
        do {
            if (!run_frame()) return std::nullopt;
            ++frames;
            elapsed = seconds_since(start);
        } while (elapsed < seconds);
        // The frames ran the workload and its interrupt: the results are in
        // RAM and the tape grew by a byte every 16 frames.
        const int64_t tape_bytes = tape_size(dir_ / OUT_K7) - tape_before;
        const int64_t expected = frames / FRAMES_PER_TAPE_BYTE;
        if (tape_bytes < expected - 1 || tape_bytes > expected + 1 || !workload_results_hold())
            return std::nullopt;
        return static_cast<double>(frames) * FRAME_CYCLES / elapsed / 1e6;
    }

    ~InProcess() {
        close_cassettes();
        platform::shutdown();
        fs::current_path(fs::temp_directory_path());
        if (!dir_.empty()) fs::remove_all(dir_);
    }

  private:
    fs::path dir_;
};

bool on_path(const char* program) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    const std::string paths = path;
    size_t at = 0;
    while (at <= paths.size()) {
        const size_t end = std::min(paths.find(':', at), paths.size());
        const fs::path candidate = fs::path(paths.substr(at, end - at)) / program;
        if (access(candidate.c_str(), X_OK) == 0) return true;
        at = end + 1;
    }
    return false;
}

enum class Display {
    None,   // SDL's dummy video driver
    Window, // an X window on DISPLAY, or on a server of xvfb-run's own
};

// The program on the SDL host in a process group of its own, stopped between
// its slices, timed by its tape.
class Child {
  public:
    bool start(Display display) {
        dir_ = work_dir(display == Display::None ? "sdl" : "window");
        tape_ = dir_ / OUT_K7;
        const bool own_server = display == Display::Window && !std::getenv("DISPLAY");
        pid_ = fork();
        if (pid_ == 0) {
            const int null = open("/dev/null", O_RDWR);
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
            setenv("SDL_AUDIODRIVER", "dummy", 0);
            if (display == Display::None) setenv("SDL_VIDEODRIVER", "dummy", 1);
            if (display == Display::Window) unsetenv("SDL_VIDEODRIVER");
            // The group takes xvfb-run's server along with the program.
            setpgid(0, 0);
            const std::string dir_text = dir_.string();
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
        if (pid_ < 0) return false;
        setpgid(pid_, pid_);
        // Running once its tape has a byte; then warmed up.
        while (size_ <= 0)
            if (!next_byte()) return false;
        const Clock::time_point running = Clock::now();
        while (seconds_since(running) < WARM_UP_SECONDS)
            if (!next_byte()) return false;
        kill(-pid_, SIGSTOP);
        return true;
    }

    // From the first tape byte after it goes on to the first one after the
    // slice's length.
    std::optional<double> slice(double seconds) {
        if (pid_ <= 0) return std::nullopt;
        kill(-pid_, SIGCONT);
        std::optional<double> mhz;
        if (next_byte()) {
            const int64_t first_size = size_;
            const Clock::time_point first = changed_;
            bool ok = true;
            while (ok && seconds_since(first) < seconds) ok = next_byte();
            if (ok) {
                const double elapsed = std::chrono::duration<double>(changed_ - first).count();
                const double frames =
                    static_cast<double>(size_ - first_size) * FRAMES_PER_TAPE_BYTE;
                mhz = frames * FRAME_CYCLES / elapsed / 1e6;
            }
        }
        kill(-pid_, SIGSTOP);
        return mhz;
    }

    ~Child() {
        if (pid_ > 0) {
            kill(-pid_, SIGTERM);
            kill(-pid_, SIGCONT);
            waitpid(pid_, nullptr, 0);
        }
        if (!dir_.empty()) fs::remove_all(dir_);
    }

  private:
    // Waits for the tape to grow; false when the program ended or stalled.
    bool next_byte() {
        const Clock::time_point from = Clock::now();
        while (seconds_since(from) < START_LIMIT_SECONDS) {
            const int64_t now_size = tape_size(tape_);
            if (now_size != size_) {
                size_ = now_size;
                changed_ = Clock::now();
                if (size_ > 0) return true;
            }
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = -1;
                return false;
            }
            usleep(POLL_INTERVAL_US);
        }
        return false;
    }

    fs::path dir_, tape_;
    pid_t pid_ = -1;
    int64_t size_ = -1;
    Clock::time_point changed_;
};

struct Way {
    explicit Way(const char* way_name) : name(way_name) {}

    const char* name;
    std::vector<double> mhz, share;
    bool failed = false;

    void add(std::optional<double> value, std::optional<double> core) {
        if (!value) {
            failed = true;
            return;
        }
        mhz.push_back(*value);
        if (core) share.push_back(100 * *value / *core);
    }

    void report(bool is_core) const {
        if (failed || mhz.empty()) {
            std::printf("%-24s did not run\n", name);
            return;
        }
        std::printf("%-24s %7.1f emulated MHz", name, median(mhz));
        if (!is_core && !share.empty()) std::printf("   %5.1f %% of the core", median(share));
        std::printf("   (%.1f to %.1f)\n", *std::min_element(mhz.begin(), mhz.end()),
                    *std::max_element(mhz.begin(), mhz.end()));
    }
};

} // namespace

int main(int argc, char* argv[]) {
    const double slice = argc > 1 ? std::atof(argv[1]) : 1.0;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    if (slice <= 0 || rounds <= 0) {
        std::fprintf(stderr, "Usage: %s [SLICE_SECONDS [ROUNDS]]\n", argv[0]);
        return 2;
    }
    const bool window = std::getenv("DISPLAY") || on_path("xvfb-run");
    // The programs first: forked before this process has a machine of its own.
    Child sdl, in_window;
    const bool sdl_started = sdl.start(Display::None);
    const bool window_started = window && in_window.start(Display::Window);
    InProcess machine;
    if (!machine.start()) {
        std::fprintf(stderr, "cannot start the machine on %s\n", SIEVE_CRC_ROM);
        return 1;
    }
    Way core("core alone"), headless("headless program"), no_window("SDL program, no window"),
        windowed("SDL program, window");
    for (int round = 0; round < rounds; ++round) {
        const std::optional<double> core_mhz = machine.core(slice);
        core.add(core_mhz, std::nullopt);
        headless.add(machine.program(slice), core_mhz);
        if (sdl_started) no_window.add(sdl.slice(slice), core_mhz);
        if (window_started) windowed.add(in_window.slice(slice), core_mhz);
    }
    std::printf("bench/sieve_crc.asm, medians of %d rounds of %.1f s slices\n", rounds, slice);
    core.report(true);
    headless.report(false);
    if (sdl_started)
        no_window.report(false);
    else
        std::printf("%-24s did not start\n", no_window.name);
    if (!window)
        std::printf("%-24s skipped: no DISPLAY and no xvfb-run\n", windowed.name);
    else if (window_started)
        windowed.report(false);
    else
        std::printf("%-24s did not start\n", windowed.name);
    return core.failed ? 1 : 0;
}
