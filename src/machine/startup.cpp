// Start-up of the program and the resets of the emulated machine.
#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "cassette/k7.h"
#include "cpu/cpu.h"
#include "debugger/desass.h"
#include "hardware/mapper.h"
#include "machine/control_menu.h"
#include "machine/machine.h"
#include "platform/platform.h"
#include "ui/loadbox.h"

void print_banner() {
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
    std::printf("\n\nHit any key to start!");
    std::fflush(stdout);
}

bool load_rom() { return load_rom_file(ROM_FILE); }

bool load_rom_file(const char* path) {
    // Only a regular file is an image: a FIFO would hang the start and a
    // directory would pass for a ROM of 0xFF bytes.
    int error = 0;
    FILE* f = platform::open_regular_file(path, platform::FileAccess::Read, error);
    if (!f) return false;
    std::array<unsigned char, 16384> image;
    image.fill(0xFF); // past the end of a short file, the end-of-file value's low byte
    const size_t got = std::fread(image.data(), 1, image.size(), f);
    const bool failed = got < image.size() && std::ferror(f);
    std::fclose(f);
    if (failed) return false;
    for (int page = 12; page < 16; ++page)
        for (int i = 0; i < 4096; ++i) MAPPER[page][i] = image[(page - 12) * 4096 + i];
    return true;
}

void write_trap_sites() {
    for (uint16_t site : {0xF1AF, 0xF18B, 0xF168}) {
        ROM[site - 0xC000] = 0x02;
        ROM[site + 1 - 0xC000] = 0x39;
    }
}

uint16_t reset_vector() { return read16(0xFFFE); }

void power_on_reset() {
    PC = reset_vector();
    DP = 0;
    S = 0x8000;
    CC = 0;
    map8(0x2200, 0);
}

void warm_reset() { PC = reset_vector(); }

void cold_reset() {
    // The ROM takes the cold-start path when this byte is 0.
    map8(0x2200, 0);
    warm_reset();
}

int start_machine() {
    if (!setup_mem()) return EXIT_NO_MEMORY;
    setup_6809();
    setup_index();
    setup_desass();
    if (!load_rom()) {
        std::fflush(stdout);
        std::fputs("ROM introuvable !!!\n", stderr);
        return EXIT_NO_ROM;
    }
    std::fflush(stdout);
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
    return 0;
}

int kestrane_main() {
    print_banner();
    platform::wait_for_key();
    if (int status = start_machine()) {
        platform::shutdown();
        return status;
    }
    std::fflush(stdout);
    full_speed();
    // Quit or a quit request: the files are closed, OUT.K7 flushed with them.
    close_cassettes();
    platform::shutdown();
    return cassette_output_failed() ? EXIT_TAPE_NOT_WRITTEN : 0;
}
