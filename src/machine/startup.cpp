// Start-up of the program and the resets of the emulated machine.
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "cassette/k7.h"
#include "cpu/cpu.h"
#include "debugger/desass.h"
#include "hardware/mapper.h"
#include "machine/command_line.h"
#include "machine/control_menu.h"
#include "machine/machine.h"
#include "machine/typein.h"
#include "machine/working_folder.h"
#include "platform/platform.h"
#include "ui/loadbox.h"

// Brings the program from its command line to the running emulation and down again, and resets the
// emulated processor. kestrane_main reads the options, chooses the working folder, calls
// start_machine, then puts in the tape and the text to type before full_speed runs. start_machine
// goes in a fixed order: memory, processor, ROM, host, menu, reset, trap sites, cassettes. Each
// failure there returns its own exit code, which kestrane_main passes on after shutting the
// platform down.
void print_banner(bool key_prompt) {
    std::printf("Kestrane -  Emulateur de Thomson MO5 - %s\n", VERSION);
    std::printf("Emulation : the Kestrane developers, MC6809 core and MO5 hardware\n");
    std::printf("Interface : the Kestrane developers, text-mode windowing toolkit\n");
    std::printf("\nSystem information :");
    const int kb = static_cast<int>(platform::free_memory_bytes() >> 10);
    std::printf("\nMEMORY    : %i Ko", kb);
    if (kb < 400) std::printf("\n WARNING :NOT ENOUGH MEMORY! You need a minimum of 470Ko!\n");
    std::printf("\nEmulator Version : %s", VERSION);
    std::printf("\n\nEmulation : see the README of the Kestrane sources");
    std::printf("\nInterface : see the README of the Kestrane sources");
    std::printf("\n\nRemember : [ESC] Activate menu");
    std::printf("\n           [F1] Full Emulator Speed");
    std::printf("\n           [F2] Exact Emulator Speed");
    std::printf("\n           [F3] Debug Mode");
    std::printf("\n           [F5] Normal K7");
    std::printf("\n           [F6] Protected K7");
    std::printf("\n           [F7] Warm reset");
    std::printf("\n           [F8] Cold reset");
    std::printf(key_prompt ? "\n\nHit any key to start!" : "\n");
    // The prompt ends without a newline, so it could stay in the buffer while the program waits
    // for the key.
    std::fflush(stdout);
}

bool load_rom() { return load_rom_file(ROM_FILE); }

bool load_rom_file(const char* path) {
    int64_t size = 0;
    int error = 0;
    return load_rom_file(path, size, error);
}

// The file is read into a local image and copied to MAPPER only once the read has succeeded, so a
// failed load leaves the pages as they were. A file of the wrong length still loads and returns
// true; the caller learns of it from size, as start_machine does for its warning.
bool load_rom_file(const char* path, int64_t& size, int& error) {
    // Only a regular file is an image: a FIFO would hang the start and a
    // directory would pass for a ROM of 0xFF bytes.
    error = 0;
    FILE* f = platform::open_regular_file(path, platform::FileAccess::Read, error);
    if (!f) return false;
    struct stat st;
    size = fstat(fileno(f), &st) == 0 ? st.st_size : 0;
    std::array<unsigned char, ROM_SIZE> image;
    image.fill(0xFF); // past the end of a short file, the end-of-file value's low byte
    const size_t got = std::fread(image.data(), 1, image.size(), f);
    // A short count alone is no failure, since a short file is accepted; only the stream's error
    // flag tells a failed read from the end of the file.
    const bool failed = got < image.size() && std::ferror(f);
    // Taken before fclose, which may change errno. EIO stands in for an errno of 0, so that a
    // failed read never returns false with error at 0.
    if (failed) error = errno ? errno : EIO;
    std::fclose(f);
    if (failed) return false;
    // Four pages of 4096 bytes from 12 * 4096 = 0xC000 up: page 13, at 0xD000, gets image bytes
    // 4096 to 8191.
    for (int page = 12; page < 16; ++page)
        for (int i = 0; i < 4096; ++i) MAPPER[page][i] = image[(page - 12) * 4096 + i];
    return true;
}

// Patches the ROM in memory, not the file. ROM is indexed from 0xC000, so a site at 0xC100 changes
// bytes 0x100 and 0x101.
void write_trap_sites() {
    for (uint16_t site : TRAP_SITES) {
        ROM[site - 0xC000] = 0x02;
        ROM[site + 1 - 0xC000] = 0x39;
    }
}

uint16_t reset_vector() { return read16(VECTOR_RESET); }

// The start address comes out of the ROM itself, so the image must be loaded before this runs.
void power_on_reset() {
    PC = reset_vector();
    DP = 0;
    S = 0x8000;
    CC = 0;
    map8(0x2200, 0);
}

// Only PC changes: the other registers and the byte at 0x2200 stay as they are, which is what sets
// this apart from cold_reset.
void warm_reset() { PC = reset_vector(); }

void cold_reset() {
    // The ROM takes the cold-start path when this byte is 0.
    map8(0x2200, 0);
    warm_reset();
}

namespace {

// What the user can do about a ROM that would not load, after the line the
// Thomson user knows.
void say_rom_missing(const char* rom_path, int error) {
    // What stdout still holds, such as the banner, comes out before the error text on stderr.
    std::fflush(stdout);
    std::fputs("ROM introuvable !!!\n", stderr);
    std::fprintf(stderr,
                 "Kestrane looked for %s (%s). Put an MO5 ROM image there: Kestrane's demo ROM "
                 "(%s) or your own 16 384-byte image; or name one with --rom FILE.\n",
                 absolute_path(rom_path).c_str(), platform::file_error_text(error),
                 demo_rom_hint().c_str());
}

} // namespace

int start_machine(const char* rom_path) {
    if (!setup_mem()) return EXIT_NO_MEMORY;
    setup_6809();
    set_trap_handler(perif);
    setup_desass();
    int64_t rom_size = 0;
    int rom_error = 0;
    if (!load_rom_file(rom_path, rom_size, rom_error)) {
        say_rom_missing(rom_path, rom_error);
        return EXIT_NO_ROM;
    }
    std::fflush(stdout);
    // A wrong size is only a warning: the start goes on with the padded or cut image.
    if (rom_size != ROM_SIZE) {
        std::fprintf(stderr,
                     "Warning: %s has %lld bytes, not the 16 384 of an MO5 ROM image (%s)\n",
                     absolute_path(rom_path).c_str(), static_cast<long long>(rom_size),
                     rom_size < ROM_SIZE ? "past its end the ROM reads 0xFF"
                                         : "the bytes past 16 384 are not loaded");
    }
    // Reached only with a ROM loaded, so a missing one is reported before the host is set up.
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
    if (!open_cassettes()) {
        std::printf("Cannot create OUT.K7\n");
        return EXIT_NO_OUT_K7;
    }
    K7bit = 0;
    K7pos = 0;
    return 0;
}

int kestrane_main(int argc, char* argv[]) {
    Options options;
    // A status returned here ends the program with that code; no status means the options are
    // filled and the start goes on.
    if (std::optional<int> status = parse_command_line(argc, argv, options)) return *status;
    // Relative names opened from here on start from this folder, so the change comes before the
    // ROM and the cassettes are opened.
    if (!options.dir.empty() && chdir(options.dir.c_str()) != 0) {
        std::fprintf(stderr, "kestrane: cannot work in the folder '%s': %s\n", options.dir.c_str(),
                     std::strerror(errno));
        return EXIT_USAGE;
    }
    print_banner(!options.no_wait);
    if (!options.no_wait) platform::wait_for_key();
    // A ROM or a folder named by the user keeps the working folder as it is.
    if (options.rom.empty() && options.dir.empty()) enter_user_folder_if_needed();
    platform::set_window_settings({options.full_screen, options.scale});
    // shutdown also runs when start_machine failed before platform::init, for instance on a
    // missing ROM, so it must cope with a host that was never started.
    if (int status = start_machine(options.rom.empty() ? ROM_FILE : options.rom.c_str())) {
        platform::shutdown();
        return status;
    }
    // Comes after start_machine has opened the cassettes. A failed copy is reported and the
    // machine still runs, as it does when the text to type cannot be read below.
    if (!options.tape.empty() && insert_k7(options.tape.c_str()) != K7CopyStatus::Copied) {
        std::fflush(stdout);
        std::fprintf(stderr, "Cannot copy %s to IN.K7: the player keeps IN.K7 as it was\n",
                     options.tape.c_str());
    }
    if (!options.type.empty()) {
        int skipped = 0;
        std::string error;
        std::fflush(stdout);
        if (!type_file(options.type.c_str(), skipped, error))
            std::fprintf(stderr, "Cannot type %s: %s\n", options.type.c_str(), error.c_str());
        else if (skipped > 0)
            std::fprintf(stderr, "%s: %d character%s the MO5 keyboard cannot type skipped\n",
                         options.type.c_str(), skipped, skipped == 1 ? "" : "s");
    }
    std::fflush(stdout);
    // Set before full_speed, which returns only when the run is over.
    start_full_speed = options.full_speed;
    full_speed();
    // Quit or a quit request: the files are closed, OUT.K7 flushed with them.
    close_cassettes();
    platform::shutdown();
    // Asked after close_cassettes, because the last bytes of OUT.K7 are written at the close and
    // may fail only then.
    return cassette_output_failed() ? EXIT_TAPE_NOT_WRITTEN : 0;
}
