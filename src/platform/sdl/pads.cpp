// The SDL host's game pads: SDL's game controller API, its own mapping
// database and the mappings file asked for, pads taken as they are plugged
// in and let go as they are unplugged.
#include "platform/sdl/pads.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/host.h"

namespace platform {

namespace {

// gamecontrollerdb.txt holds a few thousand lines: far more than that is no
// mapping file.
constexpr int64_t MAPPING_FILE_LIMIT = 16 << 20;
// SDL is given the lines a slice at a time, so that a quit request is seen
// between two slices.
constexpr int MAPPING_LINES_PER_CALL = 250;

struct OpenPad {
    SDL_JoystickID id;
    SDL_GameController* controller;
    int number;
    host::PadControls controls;
};

struct Pads {
    bool open = false;
    PadSettings settings;
    host::PadBoard board;
    std::vector<OpenPad> open_pads;
    std::vector<SDL_JoystickID> unmapped; // joysticks said to have no mapping
    SDL_Joystick* test_pad = nullptr;     // the virtual pad of TEST_PAD_VARIABLE
};

// A testing aid, for the tests of the whole program: one virtual game pad
// plugged in at start, holding the buttons this variable names in SDL's
// words ("dpleft,a").
constexpr const char* TEST_PAD_VARIABLE = "KESTRANE_TEST_PAD";

Pads pads;

void say(const std::string& text) {
    std::fflush(stdout);
    std::fprintf(stderr, "Kestrane: %s\n", text.c_str());
}

host::PadControls read_controls(SDL_GameController* c) {
    host::PadControls k;
    k.dpad_up = SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_UP);
    k.dpad_down = SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    k.dpad_left = SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    k.dpad_right = SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    k.south = SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_A);
    k.east = SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_B);
    k.stick_x = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX);
    k.stick_y = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY);
    return k;
}

// A line SDL may take a mapping from: neither blank nor a comment.
bool mapping_line(const char* line, const char* end) {
    while (line < end && std::isspace(static_cast<unsigned char>(*line))) ++line;
    return line < end && *line != '#';
}

// Where the line at `at` ends, past its newline.
size_t next_line(const std::vector<char>& text, size_t at) {
    const void* newline = std::memchr(text.data() + at, '\n', text.size() - at);
    return newline ? static_cast<size_t>(static_cast<const char*>(newline) - text.data()) + 1
                   : text.size();
}

// Where each slice of the text given to SDL at once ends, the last one past
// the last mapping line taken; total counts the mapping lines.
std::vector<size_t> slice_ends(const std::vector<char>& text, int& total) {
    std::vector<size_t> ends;
    total = 0;
    for (size_t at = 0; at < text.size();) {
        const size_t next = next_line(text, at);
        if (mapping_line(text.data() + at, text.data() + next) &&
            ++total <= sdl::MAPPING_LINE_LIMIT &&
            (total % MAPPING_LINES_PER_CALL == 0 || total == sdl::MAPPING_LINE_LIMIT))
            ends.push_back(next);
        at = next;
    }
    if (total < sdl::MAPPING_LINE_LIMIT && total % MAPPING_LINES_PER_CALL != 0)
        ends.push_back(text.size());
    return ends;
}

// The mapping lines up to the limit go to SDL, the rest said to be left; a
// quit request stops them.
void add_mappings(const std::vector<char>& text, const std::string& path) {
    int total = 0;
    size_t start = 0;
    for (const size_t end : slice_ends(text, total)) {
        if (host::quit_signalled()) return;
        SDL_RWops* rw = SDL_RWFromConstMem(text.data() + start, static_cast<int>(end - start));
        if (!rw || SDL_GameControllerAddMappingsFromRW(rw, 1) < 0) {
            say("cannot take the pad mappings in " + path + ": " + SDL_GetError());
            return;
        }
        start = end;
    }
    if (total > sdl::MAPPING_LINE_LIMIT)
        say("only the first " + std::to_string(sdl::MAPPING_LINE_LIMIT) + " of the " +
            std::to_string(total) + " pad mappings in " + path + " are taken");
}

// The file is read here, never by SDL: a FIFO in its place is refused
// without waiting on it.
void add_mapping_file(const std::string& path) {
    int error = 0;
    FILE* file = open_regular_file(path.c_str(), FileAccess::Read, error);
    if (!file) {
        if (!nothing_at(path.c_str()))
            say("cannot read the pad mappings in " + path + ": " + file_error_text(error));
        return;
    }
    const int64_t size = file_size(file);
    std::vector<char> text(static_cast<size_t>(size > 0 && size <= MAPPING_FILE_LIMIT ? size : 0));
    const bool whole = size >= 0 && size <= MAPPING_FILE_LIMIT &&
                       std::fread(text.data(), 1, text.size(), file) == text.size() &&
                       !std::ferror(file);
    std::fclose(file);
    if (!whole) {
        say("cannot read the pad mappings in " + path +
            (size > MAPPING_FILE_LIMIT ? ": larger than 16 MB" : ": a read failed"));
        return;
    }
    add_mappings(text, path);
}

OpenPad* find(SDL_JoystickID id) {
    for (OpenPad& p : pads.open_pads)
        if (p.id == id) return &p;
    return nullptr;
}

void take_pad(int device, std::deque<HostRequest>& requests) {
    if (!SDL_IsGameController(device)) {
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device);
        for (SDL_JoystickID said : pads.unmapped)
            if (said == id) return;
        pads.unmapped.push_back(id);
        const char* name = SDL_JoystickNameForIndex(device);
        say(std::string(name ? name : "a joystick") +
            " is no game pad SDL knows: a line for it in gamecontrollerdb.txt would map it");
        return;
    }
    if (find(SDL_JoystickGetDeviceInstanceID(device))) return; // found at start already
    SDL_GameController* controller = SDL_GameControllerOpen(device);
    if (!controller) {
        say(std::string("cannot open a game pad: ") + SDL_GetError());
        return;
    }
    const char* name = SDL_GameControllerName(controller);
    OpenPad pad{SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller)), controller, 0,
                read_controls(controller)};
    pad.number = pads.board.plug(name ? name : "game pad", pad.controls, requests);
    pads.open_pads.push_back(pad);
}

void let_go(SDL_JoystickID id, std::deque<HostRequest>& requests) {
    for (size_t i = 0; i < pads.open_pads.size(); ++i) {
        if (pads.open_pads[i].id != id) continue;
        pads.board.unplug(pads.open_pads[i].number, requests);
        SDL_GameControllerClose(pads.open_pads[i].controller);
        pads.open_pads.erase(pads.open_pads.begin() + static_cast<std::ptrdiff_t>(i));
        return;
    }
}

void set_button(host::PadControls& k, Uint8 button, bool down) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: k.dpad_up = down; break;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: k.dpad_down = down; break;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: k.dpad_left = down; break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: k.dpad_right = down; break;
    case SDL_CONTROLLER_BUTTON_A: k.south = down; break;
    case SDL_CONTROLLER_BUTTON_B: k.east = down; break;
    default: break;
    }
}

void attach_test_pad(const std::string& held) {
    const int device = SDL_JoystickAttachVirtual(
        SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    pads.test_pad = device < 0 ? nullptr : SDL_JoystickOpen(device);
    if (!pads.test_pad) {
        say(std::string("cannot attach the test pad: ") + SDL_GetError());
        return;
    }
    size_t start = 0;
    while (start <= held.size()) {
        const size_t end = std::min(held.find(',', start), held.size());
        const SDL_GameControllerButton button =
            SDL_GameControllerGetButtonFromString(held.substr(start, end - start).c_str());
        if (button != SDL_CONTROLLER_BUTTON_INVALID)
            SDL_JoystickSetVirtualButton(pads.test_pad, button, 1);
        start = end + 1;
    }
}

} // namespace

void set_pad_settings(const PadSettings& settings) {
    pads.settings = settings;
    pads.board.choose(settings.pad_of_joystick);
}

PadState pad_state(int joystick) { return pads.board.joystick(joystick); }

int joystick_pad(int joystick) { return pads.board.pad_of(joystick); }

void set_pad_callback(PadCallback callback) { pads.board.set_callback(callback); }

namespace sdl {

void open_pads(std::deque<HostRequest>& requests) {
    if (pads.open) return;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        say(std::string("no game pads: ") + SDL_GetError());
        return;
    }
    pads.open = true;
    // SDL has read the file this variable names, if any, at its start.
    const char* asked = SDL_getenv("SDL_GAMECONTROLLERCONFIG_FILE");
    if ((!asked || !*asked) && !pads.settings.mapping_file.empty())
        add_mapping_file(pads.settings.mapping_file);
    pads.board.forget_pads();
    if (const char* held = SDL_getenv(TEST_PAD_VARIABLE)) attach_test_pad(held);
    // SDL also announces these pads as plugged in: they are taken once.
    for (int device = 0; device < SDL_NumJoysticks(); ++device) take_pad(device, requests);
}

void close_pads() {
    if (!pads.open) return;
    for (OpenPad& p : pads.open_pads) SDL_GameControllerClose(p.controller);
    pads.open_pads.clear();
    pads.unmapped.clear();
    if (pads.test_pad) SDL_JoystickClose(pads.test_pad);
    pads.test_pad = nullptr;
    pads.board.forget_pads();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    pads.open = false;
}

bool pad_event(const SDL_Event& event, std::deque<HostRequest>& requests) {
    switch (event.type) {
    case SDL_JOYDEVICEADDED:
        // A game pad comes again as a controller: only the others are said here.
        if (pads.open && !SDL_IsGameController(event.jdevice.which))
            take_pad(event.jdevice.which, requests);
        return true;
    case SDL_CONTROLLERDEVICEADDED:
        if (pads.open) take_pad(event.cdevice.which, requests);
        return true;
    case SDL_CONTROLLERDEVICEREMOVED: let_go(event.cdevice.which, requests); return true;
    case SDL_CONTROLLERDEVICEREMAPPED:
        if (OpenPad* p = find(event.cdevice.which)) {
            p->controls = read_controls(p->controller);
            pads.board.set_controls(p->number, p->controls);
        }
        return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        if (OpenPad* p = find(event.cbutton.which)) {
            set_button(p->controls, event.cbutton.button, event.cbutton.state == SDL_PRESSED);
            pads.board.set_controls(p->number, p->controls);
        }
        return true;
    case SDL_CONTROLLERAXISMOTION:
        if (OpenPad* p = find(event.caxis.which)) {
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
                p->controls.stick_x = event.caxis.value;
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
                p->controls.stick_y = event.caxis.value;
            pads.board.set_controls(p->number, p->controls);
        }
        return true;
    default: return false;
    }
}

void pads_focus(bool focused) {
    if (!focused) {
        pads.board.rest_all();
        for (OpenPad& p : pads.open_pads) p.controls = host::PadControls{};
        return;
    }
    for (OpenPad& p : pads.open_pads) {
        p.controls = read_controls(p.controller);
        pads.board.set_controls(p.number, p.controls);
    }
}

void begin_pad_poll() { pads.board.begin_poll(); }

void end_pad_poll() { pads.board.end_poll(); }

} // namespace sdl

} // namespace platform
