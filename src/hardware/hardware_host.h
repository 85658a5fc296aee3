// What the hardware layer keeps beside the machine record: the page table
// (a cache derived from the record), whether the picture is on the host's
// screen, the speaker's level between two sound events, the sound switch,
// how the machine wired its chips, what the pads hold and whether the
// joystick cells show it, and the keys pressed since the function keys' last
// look. None of it is saved with a state.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

// What a machine connects to a 6821's ports. A hook left null is a port
// with nothing on it.
struct PiaHooks {
    // A write to port A's output register: the byte written, before the
    // direction register masks it.
    void (*port_a_written)(uint16_t value) = nullptr;
    // Port A's cell after a write, with the input lines that drive it over
    // what the chip put there.
    uint16_t (*port_a_cell)(uint16_t cell) = nullptr;
    // A write to port B's output register: the register as it now stands.
    void (*port_b_written)(uint16_t out) = nullptr;
    // Port B's output register once the devices on its lines have answered
    // the write.
    uint16_t (*port_b_answer)(uint16_t out) = nullptr;
};

// The hooks of the MO5's two 6821s.
struct PiaWiring {
    PiaHooks system, game;
};

// A joystick's contacts held by its pad, in the key map's order: up, down,
// left, right, fire.
using JoystickContacts = std::array<bool, 5>;
inline constexpr int JOYSTICK_FIRE = 4;
// Told of every write the bus takes for the video memory and from 0xA000 up,
// with the byte the processor put on it: the debugger's watchpoints, while
// they look, since a cell there need not show what was written.
using BusObserver = void (*)(uint16_t address, uint16_t value);

// The key-map file of the working folder.
inline constexpr const char* REMAP_FILE = "remap.key";

struct HardwareHost {
    // Where each 4 KB page's cells are; rebuilt by map_pages from the record.
    std::array<uint16_t*, 16> MAPPER{};
    bool graphics = false;          // the graphics screen is shown
    int speaker = 0;                // the host's slot clock's alone
    std::atomic<bool> muted{false}; // read by the slot clock's thread
    PiaWiring wiring;
    BusObserver observer = nullptr;
    // What the pads playing joystick 1 and 2 hold, as the machine last gave
    // it; the joystick cells last computed show a contact a pad held.
    std::array<JoystickContacts, 2> pads{};
    bool pad_contacts_shown = false;
    // The keys pressed since the frame last looked at its function keys.
    std::array<bool, 256> pressed_since_look{};
    // The key-map file the key map is read from: "remap.key" unless a host
    // named another.
    std::string key_map_file = REMAP_FILE;
};

inline HardwareHost hardware_host;

// Everything in it as at program start (no page mapped, text screen, sound
// on, nothing wired, nobody observing): the chips' resets then rebuild what is derived.
inline void reset_hardware_host() {
    HardwareHost& h = hardware_host;
    h.MAPPER.fill(nullptr);
    h.graphics = false;
    h.speaker = 0;
    h.muted = false;
    h.wiring = PiaWiring{};
    h.observer = nullptr;
    h.pads = {};
    h.pad_contacts_shown = false;
    h.pressed_since_look.fill(false);
    h.key_map_file = REMAP_FILE;
}
