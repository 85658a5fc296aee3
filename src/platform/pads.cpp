// The pads of both hosts: a pad's controls turned into joystick contacts,
// the pads' numbers and the joystick each one plays.
#include <cstdlib>

#include "platform/host.h"

namespace platform::host {

namespace {

// A direction of the stick is held within 67.5 degrees of its axis, so that
// each of the eight 45-degree sectors closes one contact or, on a diagonal,
// two: tan 67.5 = 2.414.
bool within_sector(int64_t along, int64_t across) { return across * 1000 < along * 2414; }

} // namespace

PadState pad_contacts(const PadControls& c) {
    const int64_t x = c.stick_x, y = c.stick_y;
    bool up = false, down = false, left = false, right = false;
    if (x * x + y * y > int64_t{STICK_DEAD_ZONE} * STICK_DEAD_ZONE) {
        const int64_t ax = std::llabs(x), ay = std::llabs(y);
        const bool horizontal = within_sector(ax, ay), vertical = within_sector(ay, ax);
        left = horizontal && x < 0;
        right = horizontal && x > 0;
        up = vertical && y < 0;
        down = vertical && y > 0;
    }
    PadState s;
    s.held[PAD_UP] = c.dpad_up || up;
    s.held[PAD_DOWN] = c.dpad_down || down;
    s.held[PAD_LEFT] = c.dpad_left || left;
    s.held[PAD_RIGHT] = c.dpad_right || right;
    s.held[PAD_FIRE] = c.south || c.east;
    return s;
}

int PadBoard::plug(const std::string& name, const PadControls& controls,
                   std::deque<HostRequest>& requests) {
    size_t index = 0;
    while (index < pads_.size() && pads_[index].plugged) ++index;
    if (index == pads_.size()) pads_.emplace_back();
    Pad& pad = pads_[index];
    pad = Pad{true, name, controls, pad_contacts(controls)};
    const int number = static_cast<int>(index) + 1;
    requests.push_back({HostAction::PadPlugged, name, number, joysticks_of(number)});
    return number;
}

void PadBoard::unplug(int number, std::deque<HostRequest>& requests) {
    if (!plugged(number)) return;
    Pad& pad = pads_[static_cast<size_t>(number - 1)];
    requests.push_back({HostAction::PadGone, pad.name, number, joysticks_of(number)});
    pad = Pad{};
}

void PadBoard::set_controls(int number, const PadControls& controls) {
    if (!plugged(number)) return;
    Pad& pad = pads_[static_cast<size_t>(number - 1)];
    const PadState before = pad_contacts(pad.controls), now = pad_contacts(controls);
    pad.controls = controls;
    // Only a contact closing now is caught: one held from before opens when
    // it is let go, whatever else changed in between.
    for (int i = 0; i < PAD_CONTACTS; ++i)
        pad.caught.held[i] = pad.caught.held[i] || (now.held[i] && !before.held[i]);
}

void PadBoard::rest_all() {
    for (Pad& pad : pads_) {
        pad.controls = PadControls{};
        pad.caught = PadState{};
    }
}

void PadBoard::begin_poll() {
    for (Pad& pad : pads_) pad.caught = PadState{};
}

bool PadBoard::end_poll() {
    bool changed = false;
    for (int j = 1; j <= 2; ++j) {
        const PadState now = joystick(j);
        changed = changed || now.held != reported_[static_cast<size_t>(j - 1)].held;
        reported_[static_cast<size_t>(j - 1)] = now;
    }
    if (changed && callback_) callback_();
    return changed;
}

PadState PadBoard::held(const Pad& pad) const {
    PadState s = pad_contacts(pad.controls);
    for (int i = 0; i < PAD_CONTACTS; ++i) s.held[i] = s.held[i] || pad.caught.held[i];
    return s;
}

PadState PadBoard::joystick(int joystick) const {
    const int number = pad_of(joystick);
    return number == PAD_NONE ? PadState{} : held(pads_[static_cast<size_t>(number - 1)]);
}

int PadBoard::pad_of(int joystick) const {
    if (joystick < 1 || joystick > 2) return PAD_NONE;
    const int number = pad_of_joystick_[static_cast<size_t>(joystick - 1)];
    return plugged(number) ? number : PAD_NONE;
}

int PadBoard::joysticks_of(int number) const {
    int bits = 0;
    for (int j = 0; j < 2; ++j)
        if (number != PAD_NONE && pad_of_joystick_[static_cast<size_t>(j)] == number)
            bits |= 1 << j;
    return bits;
}

bool PadBoard::plugged(int number) const {
    return number >= 1 && number <= static_cast<int>(pads_.size()) &&
           pads_[static_cast<size_t>(number - 1)].plugged;
}

} // namespace platform::host
