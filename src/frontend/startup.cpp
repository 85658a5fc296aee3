// Start-up of the program and the resets of the emulated machine.
#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "cassette/k7.h"
#include "cpu/cpu.h"
#include "debugger/desass.h"
#include "debugger/symbols.h"
#include "debugger/trace.h"
#include "frontend/command_line.h"
#include "frontend/control.h"
#include "frontend/control_menu.h"
#include "frontend/frame_loop.h"
#include "frontend/host_keys.h"
#include "frontend/keyboard_guide.h"
#include "frontend/program.h"
#include "frontend/settings.h"
#include "frontend/user_state.h"
#include "frontend/working_folder.h"
#include "hardware/mapper.h"
#include "hardware/sync.h"
#include "machine/content.h"
#include "machine/keyboard_mode.h"
#include "machine/machine.h"
#include "machine/typein.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/lifecycle.h"
#include "platform/system.h"
#include "platform/video.h"
#include "ui/loadbox.h"
#include "ui/toolbox.h"
#include "util/paths.h"

std::string print_banner(bool key_prompt) {
    std::string text = "Kestrane -  Emulateur de Thomson MO5 - " + std::string(VERSION) + "\n";
    text += "Emulation : the Kestrane developers, MC6809 core and MO5 hardware\n";
    text += "Interface : the Kestrane developers, text-mode windowing toolkit\n";
    text += "\nSystem information :";
    const int kb = static_cast<int>(platform::free_memory_bytes() >> 10);
    text += "\nMEMORY    : " + std::to_string(kb) + " Ko";
    if (kb < 400) text += "\n WARNING :NOT ENOUGH MEMORY! You need a minimum of 470Ko!\n";
    text += "\nEmulator Version : " + std::string(VERSION);
    text += "\n\nEmulation : see the README of the Kestrane sources";
    text += "\nInterface : see the README of the Kestrane sources";
    text += "\n\nRemember : [ESC] Activate menu";
    text += "\n           [F1] Full Emulator Speed";
    text += "\n           [F2] Exact Emulator Speed";
    text += "\n           [F3] Debug Mode";
    text += "\n           [F5] Normal K7";
    text += "\n           [F6] Protected K7";
    text += "\n           [F7] Warm reset";
    text += "\n           [F8] Cold reset";
    // The keys the window adds to the MO5's, after the summary the Thomson
    // user knows.
    text += "\n           [F4] Keyboard guide  [Shift+F4] By character  [Alt+Enter] Fullscreen";
    text += "\n           [F9] Save state  [F10] Load state  [PgUp/PgDn] Slot  [F11] Sound";
    text += "\n           [F12] Screenshot  [Home] Rewind  [Pause] Pause  [Shift+Ins] Paste";
    text += key_prompt ? "\n\nHit any key to start!" : "\n";
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
    return text;
}

namespace {

// What the user can do about a ROM that would not load, after the line the
// Thomson user knows.
void say_rom_missing(const char* rom_path, int error) {
    std::fflush(stdout);
    std::fputs("ROM introuvable !!!\n", stderr);
    std::fprintf(stderr,
                 "Kestrane looked for %s (%s). Put an MO5 ROM image there: Kestrane's demo ROM "
                 "(%s) or your own 16 384-byte image; or name one with --rom FILE.\n",
                 absolute_path(rom_path).c_str(), platform::file_error_text(error),
                 demo_rom_hint().c_str());
}

// A copy that takes long is said, once; a quit request stops it, and the
// window's events are seen meanwhile (closing it is such a request).
class TapeCopyWatch {
  public:
    explicit TapeCopyWatch(const char* tape)
        : tape_(tape), start_(Clock::now()), pumped_(start_ - PUMP_EVERY) {}
    bool operator()(uint64_t copied) {
        const Clock::time_point now = Clock::now();
        if (now - pumped_ >= PUMP_EVERY) {
            platform::pump_events();
            pumped_ = now;
        }
        if (!told_ && now - start_ >= std::chrono::seconds(1)) {
            told_ = true;
            std::error_code ec;
            const uintmax_t size = std::filesystem::file_size(tape_, ec);
            std::fflush(stdout);
            std::fprintf(stderr, "Copying %s (%.0f MB) to %s; Ctrl+C stops the copy\n", tape_,
                         static_cast<double>(ec ? copied : size) / 1e6, IN_K7);
        }
        return !platform::quit_requested();
    }

  private:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds PUMP_EVERY{50};
    const char* tape_;
    Clock::time_point start_, pumped_;
    bool told_ = false;
};

// The banner as the terminal shows it, on the window's text screen, the
// cursor after the prompt.
void show_banner(const std::string& banner, bool explain_keyboard) {
    ui::New_Screen(' ', ui::LIGHT_GREY, ui::BLACK);
    int row = 1;
    size_t start = 0;
    for (; row <= ui::ROWS && start <= banner.size(); ++row) {
        const size_t end = std::min(banner.find('\n', start), banner.size());
        ui::Print(1, row, ui::cp437(banner.substr(start, end - start)), ui::LIGHT_GREY, ui::BLACK);
        if (end == banner.size()) {
            platform::set_cursor(static_cast<int>(end - start) + 1, row);
            break;
        }
        start = end + 1;
    }
    // Under the banner, for the window alone: the terminal's text stays the
    // banner the Thomson user knows.
    if (explain_keyboard)
        ui::Print(1, ui::ROWS, ui::cp437(KEYBOARD_EXPLAINED_BANNER), ui::LIGHT_GREY, ui::BLACK);
    platform::show(platform::Surface::Text);
    platform::set_title("Kestrane - hit any key to start");
}

void say_usage_error(const std::string& text) {
    std::fflush(stdout);
    std::fprintf(stderr, "kestrane: %s\nTry 'kestrane --help' for more information.\n",
                 text.c_str());
}

// The symbols of --symbols: the lines that could not be read are said, the
// first few of them; a file that cannot be read at all stops the start.
constexpr size_t SYMBOL_WARNINGS_SHOWN = 10;
bool read_symbol_file(const std::string& path) {
    std::vector<std::string> warnings;
    std::string error;
    if (!load_symbols(path, warnings, error)) {
        say_usage_error(error);
        return false;
    }
    std::fflush(stdout);
    for (size_t i = 0; i < warnings.size() && i < SYMBOL_WARNINGS_SHOWN; ++i)
        std::fprintf(stderr, "kestrane: %s: skipped\n", warnings[i].c_str());
    if (warnings.size() > SYMBOL_WARNINGS_SHOWN)
        std::fprintf(stderr, "kestrane: %zu more lines of %s skipped\n",
                     warnings.size() - SYMBOL_WARNINGS_SHOWN, path.c_str());
    if (symbol_count() == 0) std::fprintf(stderr, "kestrane: %s holds no symbol\n", path.c_str());
    return true;
}

// The free ROM, known by a text of its own that no other ROM holds.
bool free_rom_loaded() {
    static constexpr char MARK[] = "Kestrane : red";
    constexpr size_t LENGTH = sizeof MARK - 1;
    for (uint32_t at = 0xC000; at + LENGTH <= 0x10000; ++at) {
        size_t i = 0;
        while (i < LENGTH && read8(static_cast<uint16_t>(at + i)) == static_cast<uint8_t>(MARK[i]))
            ++i;
        if (i == LENGTH) return true;
    }
    return false;
}

// --autorun: the ROM's command that loads the tape's first file and runs it,
// typed once the machine has started: the free ROM's own, or the one the
// user gave for theirs. False, with the reason said, when there is none.
bool type_autorun(const Options& options) {
    std::string command = options.autorun_command;
    if (command.empty() && free_rom_loaded()) command = "L";
    std::fflush(stdout);
    if (command.empty()) {
        std::fprintf(stderr, "kestrane: --autorun needs the command that loads and runs a tape "
                             "on this ROM: give it with autorun-command (RUN\"\" for BASIC, "
                             "LOADM\"\",,R for machine code); the tape waits for it\n");
        return false;
    }
    if (const int skipped = type_text_after(command + "\n", TYPE_START_FRAMES))
        std::fprintf(stderr,
                     "kestrane: %d character%s of the autorun command the MO5 keyboard "
                     "cannot type skipped\n",
                     skipped, skipped == 1 ? "" : "s");
    return true;
}

} // namespace

int start_machine(const char* rom_path, const char* tape) {
    if (!setup_mem()) return EXIT_NO_MEMORY;
    setup_6809();
    setup_desass();
    wire_machine();
    int64_t rom_size = 0;
    int rom_error = 0;
    if (!load_rom_file(rom_path, rom_size, rom_error)) {
        say_rom_missing(rom_path, rom_error);
        return EXIT_NO_ROM;
    }
    std::fflush(stdout);
    if (rom_size != ROM_SIZE) {
        std::fprintf(stderr,
                     "Warning: %s has %lld bytes, not the 16 384 of an MO5 ROM image (%s)\n",
                     absolute_path(rom_path).c_str(), static_cast<long long>(rom_size),
                     rom_size < ROM_SIZE ? "past its end the ROM reads 0xFF"
                                         : "the bytes past 16 384 are not loaded");
    }
    if (!platform::init()) return EXIT_NO_HOST;
    // The menu is drawn once, on the host's text screen, and kept under the
    // cover window until Escape.
    ui::Use_loadbox_Time(0);
    Prepare();
    open_cover_window();
    power_on_reset();
    write_trap_sites();
    // A file-size limit then fails the write (EFBIG), which is reported,
    // instead of killing the program.
    std::signal(SIGXFSZ, SIG_IGN);
    // The tape goes into the player before OUT.K7 is emptied: the tape may be
    // OUT.K7 itself, the last run's output.
    if (tape) {
        const K7CopyStatus copied = insert_k7(tape, TapeCopyWatch(tape));
        std::fflush(stdout);
        if (copied == K7CopyStatus::Cancelled) {
            std::fprintf(stderr, "Copy of %s stopped: %s is as it was\n", tape, IN_K7);
            return START_QUIT;
        }
        if (copied == K7CopyStatus::Copied)
            remember_tape(tape);
        else
            std::fprintf(stderr, "Cannot copy %s to IN.K7: the player keeps IN.K7 as it was\n",
                         tape);
    }
    // The last session's tape is kept before the start empties OUT.K7; when
    // it cannot be, OUT.K7 is left alone and the program stops.
    std::string kept;
    if (const int keep_error = keep_last_output(kept)) {
        std::printf("Cannot create OUT.K7\n");
        std::fflush(stdout);
        std::fprintf(stderr,
                     "kestrane: cannot keep the last session's %s under a new name (%s): it is "
                     "left as it was\n",
                     absolute_path(OUT_K7).c_str(), std::strerror(keep_error));
        return EXIT_NO_OUT_K7;
    }
    if (!kept.empty()) {
        std::fflush(stdout);
        std::fprintf(stderr, "The last session's %s is kept as %s\n", OUT_K7, kept.c_str());
    }
    int out_error = 0;
    if (!open_cassettes(out_error)) {
        std::printf("Cannot create OUT.K7\n");
        std::fflush(stdout);
        std::fprintf(stderr, "kestrane: cannot create %s: %s\n", absolute_path(OUT_K7).c_str(),
                     platform::file_error_text(out_error));
        return EXIT_NO_OUT_K7;
    }
    K7bit = 0;
    K7pos = 0;
    return 0;
}

int kestrane_main(int argc, char* argv[]) {
    note_start_folder();
    Options options;
    if (std::optional<int> status = parse_command_line(argc, argv, options)) return *status;
    // Whatever was opened closed again, the trace and OUT.K7 flushed with it.
    const auto end = [](int status) {
        close_cassettes();
        stop_trace();
        close_control();
        platform::shutdown_at_exit();
        return status;
    };
    std::string error;
    if (!options.symbols.empty() && !read_symbol_file(options.symbols)) return EXIT_USAGE;
    // Before the trace's first line.
    if (options.disassembly != Disassembly::Default)
        choose_syntax(options.disassembly == Disassembly::Motorola ? Syntax::Motorola
                                                                   : Syntax::Original);
    if (!options.control.empty() && !open_control(options.control, error)) {
        say_usage_error("cannot listen at " + options.control + ": " + error);
        return end(EXIT_USAGE);
    }
    if (!options.trace.empty() && !start_trace(options.trace, error)) {
        say_usage_error(error);
        return end(EXIT_USAGE);
    }
    if (!options.dir.empty()) {
        if (const int chdir_error = platform::change_folder(options.dir.c_str())) {
            std::fprintf(stderr, "kestrane: cannot work in the folder '%s': %s\n",
                         options.dir.c_str(), std::strerror(chdir_error));
            return end(EXIT_USAGE);
        }
    }
    // Only someone at a terminal can press the key: without one (a pipe, the
    // desktop menu) nothing waits, and nothing asks for it.
    const bool key_wait = !options.no_wait && platform::stdin_is_terminal();
    // Shift+F4's last choice, unless the settings or the command line say.
    const bool first = first_start();
    use_state_file(state_file_path());
    const bool by_character = options.keyboard_given ? options.keyboard_by_character
                                                     : remembered_keyboard_mode() == "character";
    const std::string banner = print_banner(key_wait);
    platform::set_window_settings(
        {options.full_screen, options.scale, options.notices == NoticePlace::Top});
    place_notices(options.notices);
    set_screenshot_folder(options.screenshots);
    keep_slots_per_tape(options.slots_per_tape);
    platform::set_pad_settings({options.pads, pad_mappings_path()});
    if (key_wait) {
        // The window opens at once and shows the banner: the key is pressed
        // there or on the terminal. Closed meanwhile, it ends the program
        // before any file is touched.
        if (!platform::init()) return end(EXIT_NO_HOST);
        show_banner(banner, keyboard_to_explain(first, by_character, options.keyboard_given));
        platform::wait_for_key();
        if (platform::quit_requested()) return end(0);
    }
    if (options.rom.empty() && options.dir.empty()) enter_user_folder_if_needed();
    if (int status = start_machine(options.rom.empty() ? ROM_FILE : options.rom.c_str(),
                                   options.tape.empty() ? nullptr : options.tape.c_str()))
        return end(status == START_QUIT ? 0 : status);
    // The cartridge first: a binary then runs after the cold start it enters.
    for (const auto& [path, kind] : {std::pair{options.cartridge, ContentKind::Cartridge},
                                     std::pair{options.load, ContentKind::Binary}}) {
        if (path.empty()) continue;
        const ContentStatus loaded = load_content_file(path, kind);
        if (!loaded.done) {
            std::fprintf(stderr, "kestrane: %s\n", loaded.message.c_str());
            return end(EXIT_USAGE);
        }
    }
    if (options.autorun && !options.tape.empty()) type_autorun(options);
    if (!options.type.empty()) {
        int skipped = 0;
        std::fflush(stdout);
        if (!type_file(options.type.c_str(), skipped, error))
            std::fprintf(stderr, "Cannot type %s: %s\n", options.type.c_str(), error.c_str());
        else if (skipped > 0)
            std::fprintf(stderr, "%s: %d character%s the MO5 keyboard cannot type skipped\n",
                         options.type.c_str(), skipped, skipped == 1 ? "" : "s");
    }
    std::fflush(stdout);
    start_full_speed = options.full_speed;
    frontend_session.loop.joystick_keys = options.joystick_keys;
    run_ahead = options.run_ahead;
    fast_load = !options.no_fast_load;
    if (options.sound_off) set_sound_muted(true);
    if (by_character) set_keyboard_mode(KeyboardMode::Character);
    if (keyboard_to_explain(first, by_character, options.keyboard_given))
        notice(keyboard_explained_title(), keyboard_explained_picture());
    if (first) mark_started();
    full_speed();
    // Quit or a quit request: OUT.K7's last flush may fail too.
    end(0);
    return cassette_output_failed() ? EXIT_TAPE_NOT_WRITTEN : 0;
}
