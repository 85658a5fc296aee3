/*
 * Puts the emulator's global state back to its start for each test and runs its entry points
 * in-process with their console output captured. The two argv builders point into the strings of
 * words, which must therefore stay unchanged until the call returns.
 */
#include "support/machine_fixture.h"
#include "frontend/program.h"
#include "frontend/session.h"

#include "cassette/k7.h"
#include "debugger/desass.h"
#include "debugger/reset.h"
#include "hardware/graph.h"
#include "hardware/keyb.h"
#include "hardware/sync.h"
#include "machine/machine.h"
#include "machine/sound_clock.h"
#include "platform/headless/headless.h"
#include "record/record.h"
#include "ui/toolbox.h"

void reset_machine() {
    reset_debugger();
    new_machine();
    reset_frontend_session();
    setup_desass();
    headless::reset();
    ui::reset_toolbox();
}

int start_machine_quietly() {
    // GoogleTest allows one stdout capture at a time, so a test must not hold its own around this
    // call.
    testing::internal::CaptureStdout();
    const int status = start_machine();
    testing::internal::GetCapturedStdout();
    return status;
}

MainResult run_main(std::vector<std::string> words) {
    words.insert(words.begin(), "kestrane");
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    // The closing null follows the C convention for argv and is not counted in the size passed on.
    argv.push_back(nullptr);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = kestrane_main(static_cast<int>(words.size()), argv.data());
    testing::internal::GetCapturedStdout();
    MainResult r{status, testing::internal::GetCapturedStderr()};
    SYNC_Unset();
    return r;
}

Parsed parse(const std::vector<std::string>& args) {
    std::vector<std::string> words = {"kestrane"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    Parsed p;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    p.status = parse_command_line(static_cast<int>(words.size()), argv.data(), p.options);
    p.out = testing::internal::GetCapturedStdout();
    p.err = testing::internal::GetCapturedStderr();
    return p;
}

void poke(uint16_t address, std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) {
        // The top four address bits pick a 4 KB page and the rest the cell: 0xEFFE is cell 0xFFE
        // of page 0xE. Looking the page up per byte lets a run cross pages.
        MAPPER[address >> 12][address & 0xFFF] = b;
        ++address;
    }
}
