// The machine's memory as the frontend reads and writes it (its cheats and
// achievements): the 32 KB of user RAM (0x2000-0x9FFF) and the two video
// banks, as bytes. The machine keeps a 16-bit cell per byte, so the frontend
// gets a copy, brought up to date after every frame and after a state load
// or a reset; a byte the frontend changed in the copy is written into the
// machine before the next frame.
#pragma once

#include <libretro.h>

#include <array>
#include <cstddef>
#include <cstdint>

class MemoryView {
  public:
    static constexpr size_t RAM_SIZE = 0x8000;  // 0x2000-0x9FFF
    static constexpr size_t BANK_SIZE = 0x2000; // each video bank, at 0x0000-0x1FFF
    static constexpr uint16_t RAM_START = 0x2000;

    // The copy made again from the machine.
    void refresh();
    // The bytes the frontend changed since the last refresh, into the
    // machine (the picture drawn again when a video byte changed).
    void write_back();

    uint8_t* system_ram() { return bytes_.data(); }
    // Both video banks, the form bank (POINT) then the colour bank (COULEUR).
    uint8_t* video_ram() { return bytes_.data() + RAM_SIZE; }
    static constexpr size_t VIDEO_SIZE = 2 * BANK_SIZE;
    // The memory map: the RAM at its address as the system RAM, each video
    // bank at 0x0000 in an address space of its own (the processor sees one
    // or the other there, as port A chooses). Valid while the view lives.
    const retro_memory_map* map();

  private:
    std::array<uint8_t, RAM_SIZE + VIDEO_SIZE> bytes_{};
    std::array<uint8_t, RAM_SIZE + VIDEO_SIZE> given_{}; // as last refreshed
    std::array<retro_memory_descriptor, 3> descriptors_{};
    retro_memory_map map_{};
};
