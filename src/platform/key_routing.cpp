// Key routing of both hosts: the emulated keyboard's callback or the text
// screen's DOS queue, the host's own keys, and the quick tap held over a poll.
#include "platform/host.h"
#include "util/utf8.h"

namespace platform::host {

namespace {

constexpr uint8_t KEY_ENTER = 0x1C;
constexpr uint8_t KEY_KEYPAD_ENTER = 0x9C;
constexpr char32_t FIRST_TYPED = 0x20;

bool full_screen_key(const KeyEvent& event) {
    return event.pressed && (event.modifiers & (MOD_ALT | MOD_RIGHT_ALT)) &&
           (event.code == KEY_ENTER || event.code == KEY_KEYPAD_ENTER);
}

// The request a press of the host's own keys makes, if it is one.
bool host_action(const KeyEvent& event, HostAction& action) {
    if (!event.pressed) return false;
    switch (event.code) {
    case KEY_F9: action = HostAction::SaveState; return true;
    case KEY_F10: action = HostAction::LoadState; return true;
    case KEY_F11: action = HostAction::Sound; return true;
    case KEY_F12: action = HostAction::Screenshot; return true;
    case KEY_PAGE_UP: action = HostAction::NextSlot; return true;
    case KEY_PAGE_DOWN: action = HostAction::PreviousSlot; return true;
    case KEY_HOME: action = HostAction::Rewind; return true;
    case KEY_PAUSE: action = HostAction::Pause; return true;
    case KEY_INSERT: action = HostAction::Paste; return (event.modifiers & MOD_SHIFT) != 0;
    case KEY_F4:
        action = (event.modifiers & MOD_SHIFT) ? HostAction::KeyboardMode : HostAction::Guide;
        return true;
    default: return false;
    }
}

} // namespace

KeyRoute KeyRouter::route(const KeyEvent& event) {
    if (event.pressed && !event.repeat) ++presses_;
    if (event.code == 0) return KeyRoute::Taken;
    if (!event.pressed && kept_[event.code]) {
        // A key held for its action says when it is let go, wherever the
        // keys go by then; a tap is held over a poll as the MO5's keys are,
        // so that it acts for a frame.
        if (event.code == KEY_HOME) {
            if (pressed_in_poll_[event.code]) return KeyRoute::NextPoll;
            HostRequest released{HostAction::Rewind, {}};
            released.pressed = false;
            requests_.push_back(released);
        }
        kept_[event.code] = false;
        return KeyRoute::Taken;
    }
    if (full_screen_key(event)) {
        kept_[event.code] = true;
        return event.repeat ? KeyRoute::Taken : KeyRoute::FullScreen;
    }
    HostAction action;
    if (listening() && host_action(event, action)) {
        kept_[event.code] = true;
        if (!event.repeat) requests_.push_back(HostRequest{action, {}});
        if (action == HostAction::Rewind) pressed_in_poll_[event.code] = true;
        return KeyRoute::Taken;
    }
    if (listening()) {
        if (event.repeat) return KeyRoute::Taken;
        if (!event.pressed && pressed_in_poll_[event.code]) return KeyRoute::NextPoll;
        if (event.pressed) pressed_in_poll_[event.code] = true;
        if (callback_)
            callback_(event.code, event.pressed);
        else
            character_callback_(event.code, event.pressed, event.pressed ? event.character : 0);
        return KeyRoute::Taken;
    }
    // The text screen welcomes the host's repeats.
    if (event.pressed && event.dos != NO_DOS_KEY) queue_.push(event.dos);
    return KeyRoute::Taken;
}

void KeyRouter::text(const std::string& utf8, unsigned modifiers) {
    if (listening() || (modifiers & (MOD_ALT | MOD_CTRL))) return;
    // Below the space a code point would read as a key (Tab, Enter, Escape).
    for (char32_t character : code_points(utf8))
        if (character >= FIRST_TYPED) queue_.push_character(character);
}

void KeyRouter::dos_code(int code) {
    if (!listening()) queue_.push(code);
}

} // namespace platform::host

namespace platform {

bool host_takes_key(uint8_t code, bool shift) {
    host::KeyEvent press;
    press.code = code;
    press.pressed = true;
    press.modifiers = shift ? unsigned{host::MOD_SHIFT} : 0u;
    HostAction action;
    return host::host_action(press, action);
}

} // namespace platform
