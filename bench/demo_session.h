// The machine started on the demo ROM for a benchmark, clean, in a folder of
// its own (removed at the end) with a tape in the player, booted to its
// monitor's prompt; and the workloads the benchmarks run on it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "cassette/k7.h"
#include "cpu/cpu.h"
#include "frontend/frame_loop.h"
#include "hardware/mapper.h"
#include "machine/machine.h"
#include "platform/headless/headless.h"
#include "platform/lifecycle.h"
#include "quiet_start.h"
#include "ui/toolbox.h"

// Frames from power on to the monitor's prompt, with some to spare.
inline constexpr int DEMO_BOOT_FRAMES = 100;

class DemoSession {
  public:
    explicit DemoSession(const std::string& name, const std::vector<unsigned char>& tape = {})
        : dir_(std::filesystem::temp_directory_path() /
               ("kestrane-bench-" + name + "-" + std::to_string(getpid()))) {
        namespace fs = std::filesystem;
        fs::create_directories(dir_);
        fs::copy_file(DEMO_ROM, dir_ / "mo5.rom", fs::copy_options::overwrite_existing);
        write_file("IN.K7", tape);
        fs::current_path(dir_);
        // A clean machine and host, whatever an earlier session left.
        new_machine();
        reset_frontend_session();
        headless::reset();
        ui::reset_toolbox();
        headless::record_slot_levels(false);
        if (start_machine_quietly() != 0) return;
        enter_emulation();
        for (int i = 0; i < DEMO_BOOT_FRAMES; ++i) run_frame();
        started_ = true;
    }
    ~DemoSession() {
        close_cassettes();
        platform::shutdown();
        std::filesystem::current_path(std::filesystem::temp_directory_path());
        std::filesystem::remove_all(dir_);
    }
    DemoSession(const DemoSession&) = delete;
    DemoSession& operator=(const DemoSession&) = delete;

    bool started() const { return started_; }
    void write_file(const std::string& name, const std::vector<unsigned char>& bytes) const {
        FILE* f = std::fopen((dir_ / name).c_str(), "wb");
        if (!f) return;
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }

  private:
    std::filesystem::path dir_;
    bool started_ = false;
};

// Puts a program into RAM and runs it from its first byte.
inline void run_program(uint16_t at, const std::vector<uint8_t>& code) {
    for (size_t i = 0; i < code.size(); ++i) map8(static_cast<uint16_t>(at + i), code[i]);
    PC = at;
}

// LDA #'K' / JSR $C003 (write a character) / BRA back: the screen fills and
// scrolls both video banks for ever.
inline const std::vector<uint8_t> PRINTING_PROGRAM = {0x86, 0x4B, 0xBD, 0xC0, 0x03, 0x20, 0xF9};
inline constexpr uint16_t PROGRAM_AT = 0x3000;
