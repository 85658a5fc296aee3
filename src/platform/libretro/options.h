// The core's options, as the frontend shows them in its menu: how the PC
// keyboard plays the MO5's, fast tape loading, the protected cassette mode
// and the sound. Declared through the v2 options interface (the legacy
// variables for an older frontend) and read back whenever the frontend says
// one changed.
#pragma once

#include <libretro.h>

struct CoreOptions {
    bool by_character = false; // the PC keys play the MO5 keys by character, not by position
    bool fast_load = true;     // the frontend fast-forwards while the tape is read
    bool protected_k7 = false; // the tape played as a signal to the ROM's own reader
    bool sound = true;
    bool operator==(const CoreOptions& o) const {
        return by_character == o.by_character && fast_load == o.fast_load &&
               protected_k7 == o.protected_k7 && sound == o.sound;
    }
    bool operator!=(const CoreOptions& o) const { return !(*this == o); }
};

// Tells the frontend the options, their values and their defaults.
void declare_options(retro_environment_t environment);
// The values the frontend holds now; an option it does not give keeps its
// default.
CoreOptions read_options(retro_environment_t environment);
