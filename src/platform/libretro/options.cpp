// The core's options for the frontend's menu, in one table from which both
// the v2 definitions and the legacy variables are made.
#include "platform/libretro/options.h"

#include <array>
#include <cstring>
#include <string>

namespace {

// The table and read_options share these keys, so an option is read under the same name it was
// declared with.
constexpr const char* KEYBOARD = "kestrane_keyboard";
constexpr const char* FAST_LOAD = "kestrane_fast_load";
constexpr const char* PROTECTED_K7 = "kestrane_protected_k7";
constexpr const char* SOUND = "kestrane_sound";

// The first string of each entry is what a definition names as its category; the null entry ends
// the list.
retro_core_option_v2_category CATEGORIES[] = {
    {"input", "Input", "How the keyboard plays the MO5's."},
    {"cassette", "Cassette", "How the tape in the player is read."},
    {"audio", "Audio", "The MO5's one-bit sound."},
    {nullptr, nullptr, nullptr},
};

// The first value of each is its default, as the legacy variables take it.
retro_core_option_v2_definition DEFINITIONS[] = {
    {KEYBOARD,
     "Keyboard mode",
     nullptr,
     "By key position: each MO5 key is played by the PC key in its place on a US keyboard (its "
     "AZERTY letters where a US keyboard has QWERTY). By character: the character a PC key types "
     "plays the MO5 key that makes it, SHIFT or CNT pressed or let go for it.",
     nullptr,
     "input",
     {{"position", "By key position"}, {"character", "By character"}, {nullptr, nullptr}},
     "position"},
    {FAST_LOAD,
     "Fast tape loading",
     nullptr,
     "While the MO5 reads the tape, the frontend runs as fast as it can, and at its own speed "
     "again once the reading stops.",
     nullptr,
     "cassette",
     {{"enabled", nullptr}, {"disabled", nullptr}, {nullptr, nullptr}},
     "enabled"},
    {PROTECTED_K7,
     "Protected cassette reading",
     nullptr,
     "The tape played as a timed signal to the ROM's own bit reader, for programs that load "
     "themselves with their own reader. Off: the ROM's tape routines read the bytes straight "
     "from the tape.",
     nullptr,
     "cassette",
     {{"disabled", nullptr}, {"enabled", nullptr}, {nullptr, nullptr}},
     "disabled"},
    {SOUND,
     "Sound",
     nullptr,
     "The speaker's sound, or silence.",
     nullptr,
     "audio",
     {{"enabled", nullptr}, {"disabled", nullptr}, {nullptr, nullptr}},
     "enabled"},
    {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, {{nullptr, nullptr}}, nullptr},
};

retro_core_options_v2 OPTIONS = {CATEGORIES, DEFINITIONS};

// The legacy variables, for a frontend before the v2 options: they must
// outlive the call that gives them.
constexpr size_t OPTION_COUNT = sizeof DEFINITIONS / sizeof DEFINITIONS[0] - 1;
// Holds the characters that legacy_variables points to; changing a text afterwards can leave its
// pointer dangling.
std::array<std::string, OPTION_COUNT> legacy_texts;
// One entry more than the options, for the null pair that ends the list.
std::array<retro_variable, OPTION_COUNT + 1> legacy_variables{};

// What the frontend holds for a key; null when it gives nothing.
const char* value_of(retro_environment_t environment, const char* key) {
    retro_variable variable{key, nullptr};
    // A true answer can still leave the value null, which is() takes as no match.
    if (!environment(RETRO_ENVIRONMENT_GET_VARIABLE, &variable)) return nullptr;
    return variable.value;
}

// Null equals nothing, so an option without a value fails every test.
bool is(const char* value, const char* expected) {
    return value && std::strcmp(value, expected) == 0;
}

} // namespace

void declare_options(retro_environment_t environment) {
    unsigned version = 0;
    // A frontend that does not know the question counts as version 0 and gets the legacy
    // variables.
    if (!environment(RETRO_ENVIRONMENT_GET_CORE_OPTIONS_VERSION, &version)) version = 0;
    if (version >= 2) {
        environment(RETRO_ENVIRONMENT_SET_CORE_OPTIONS_V2, &OPTIONS);
        return;
    }
    // "Description; first|second|...", the default first.
    for (size_t n = 0; n < OPTION_COUNT; ++n) {
        const retro_core_option_v2_definition& d = DEFINITIONS[n];
        std::string& text = legacy_texts[n];
        // The sound option becomes "Sound; enabled|disabled": the description, then the values up
        // to the null one, with a bar before each but the first.
        text = std::string(d.desc) + "; ";
        for (size_t v = 0; d.values[v].value; ++v)
            text += (v ? "|" : "") + std::string(d.values[v].value);
        // The pointer is taken only once the text is complete, since appending may move its
        // characters.
        legacy_variables[n] = {d.key, text.c_str()};
    }
    legacy_variables[OPTION_COUNT] = {nullptr, nullptr};
    environment(RETRO_ENVIRONMENT_SET_VARIABLES, legacy_variables.data());
}

// Each test names the value that is not the default, so a missing or unknown value falls back to
// the default. With null for all four, by_character and protected_k7 come out false, fast_load and
// sound true. A change of default in the table needs the matching test turned round here.
CoreOptions read_options(retro_environment_t environment) {
    CoreOptions options;
    options.by_character = is(value_of(environment, KEYBOARD), "character");
    options.fast_load = !is(value_of(environment, FAST_LOAD), "disabled");
    options.protected_k7 = is(value_of(environment, PROTECTED_K7), "enabled");
    options.sound = !is(value_of(environment, SOUND), "disabled");
    return options;
}
