// Pause, sound, screenshots, paste, dropped tapes, pads plugged in and
// unplugged, and the window's title: what the host's own keys, the window
// and the pads ask of the running machine.
#include "frontend/host_keys.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "cassette/k7.h"
#include "frontend/keyboard_guide.h"
#include "frontend/session.h"
#include "frontend/user_state.h"
#include "frontend/working_folder.h"
#include "hardware/graph.h"
#include "hardware/sync.h"
#include "machine/content.h"
#include "machine/keyboard_mode.h"
#include "machine/machine.h"
#include "machine/rewind.h"
#include "machine/savestate.h"
#include "machine/sound_clock.h"
#include "machine/typein.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/system.h"
#include "platform/video.h"
#include "ui/cp437.h"
#include "util/paths.h"

namespace {

using Clock = std::chrono::steady_clock;

// The title changes at most this often; a notice stays this long.
constexpr auto TITLE_INTERVAL = std::chrono::milliseconds(250);
// This applies separately to the title's notice and to the message over the picture. Each keeps
// its own end time, counted from the moment it was set.
constexpr auto NOTICE_TIME = std::chrono::seconds(4);
// Screenshots taken within the same second: -1, -2, ... up to this.
constexpr int SCREENSHOT_ATTEMPTS = 1000;

// A reference into frontend_session, so the functions here share one state, and reset_host_keys
// can restore the defaults by assigning through it.
HostKeysHost& keys = frontend_session.keys;

// A message over the picture for a few seconds, the newest taking the place.
void flash(const std::string& text) {
    // Nothing reaches the host yet. refresh_overlay sends the text at the next refresh_title, and
    // stops including it once flash_until has passed.
    keys.flash = text;
    keys.flash_until = Clock::now() + NOTICE_TIME;
}

} // namespace

// One text for both places. The two-text form is for messages that need line breaks over the
// picture.
void notice(const std::string& text) { notice(text, text); }

// Only stores the texts. Callers that want them shown at once follow with refresh_title(true),
// otherwise the title takes the notice at its next turn.
void notice(const std::string& text, const std::string& over_picture) {
    keys.notice = text;
    keys.notice_until = Clock::now() + NOTICE_TIME;
    flash(over_picture);
}

namespace {

ShownModes modes_now() {
    ShownModes modes;
    // exact at 0 is full speed; any other value counts as exact speed.
    modes.full_speed = exact == 0;
    modes.muted = sound_muted();
    modes.protected_k7 = strictK7 == 1;
    modes.typing = typing();
    modes.by_character = keyboard_mode() == KeyboardMode::Character;
    // Loading counts only under exact speed. With full speed chosen, the flag stays false even
    // while a tape loads fast, so no second speed is announced.
    modes.loading = loading_at_full_speed() && !modes.full_speed;
    return modes;
}

// The modes that changed since the last look, said over the picture (the
// title tells them for as long as they last).
void watch_modes() {
    const ShownModes now = modes_now();
    const ShownModes before = keys.modes;
    keys.modes = now;
    // The first look only records the modes. Without this, settings made before the start would
    // differ from the defaults in keys.modes and be announced as changes.
    if (!keys.modes_seen) {
        keys.modes_seen = true;
        return;
    }
    std::string changed;
    // Adds one mode's text only when it changed, joined to what is there already: full speed and
    // mute switched between two looks give "full speed - sound off".
    const auto say = [&](bool was, bool is, const char* on, const char* off) {
        if (was == is) return;
        if (!changed.empty()) changed += " - ";
        changed += is ? on : off;
    };
    say(before.full_speed, now.full_speed, "full speed", "exact speed");
    say(before.muted, now.muted, "sound off", "sound on");
    say(before.protected_k7, now.protected_k7, "protected cassette", "normal cassette");
    say(before.by_character, now.by_character, "keyboard by character", "keyboard by key position");
    // Typing and loading are told when they begin, never when they end. The fixed false and true
    // make say take its first text, so the empty second one is never used.
    if (now.typing && !before.typing)
        say(false, true,
            now.full_speed ? "typing (Escape stops)" : "typing at full speed (Escape stops)", "");
    if (now.loading && !before.loading) say(false, true, "loading at full speed", "");
    // Replaces a flash that notice set just before, but keys.notice is untouched, so the title
    // still shows that message.
    if (!changed.empty()) flash(changed);
}

// The lines over the picture: the newest message while it lasts, and for as
// long as the machine is paused, that it is.
void refresh_overlay() {
    std::string lines;
    // With notices placed in the title only, the flash is left out here. The paused and rewinding
    // lines below go over the picture in either case.
    if (keys.notices != NoticePlace::Title && !keys.flash.empty() &&
        Clock::now() < keys.flash_until) {
        // Line by line: the code page has no line end.
        for (size_t start = 0; start <= keys.flash.size();) {
            const size_t end = std::min(keys.flash.find('\n', start), keys.flash.size());
            if (start > 0) lines += '\n';
            lines += ui::cp437(keys.flash.substr(start, end - start));
            start = end + 1;
        }
    }
    if (keys.paused) lines += std::string(lines.empty() ? "" : "\n") + "paused - Pause goes on";
    if (rewinding()) lines += std::string(lines.empty() ? "" : "\n") + "rewinding - let Home go";
    // The host is called only when the text differs from the last one sent. A flash that has run
    // out changes the text too, which is how it gets taken off the picture.
    if (lines == keys.overlay) return;
    keys.overlay = lines;
    platform::set_overlay_text(lines);
}

// Bytes read of the tape in the player, in percent; -1 for no or an empty tape.
int percent_read() {
    // The title leaves the percentage out when this gives -1, so a failed position or size reads
    // the same as an empty tape.
    if (!K7in) return -1;
    const int64_t size = platform::file_size(K7in);
    // Also keeps the division below from dividing by zero.
    if (size <= 0) return -1;
    const long at = std::ftell(K7in);
    if (at < 0) return -1;
    // Widened before multiplying, because long may have 32 bits, and a position above 21,474,836
    // times 100 would overflow it. Position 500 of 2000 gives 25; a position past the end is held
    // at 100.
    const long long percent = static_cast<long long>(at) * 100 / size;
    return static_cast<int>(percent > 100 ? 100 : percent);
}

// Looks at the last three characters and wants at least one before them: "a.K7" passes, a bare
// ".k7" does not.
bool is_k7_name(const std::string& name) {
    if (name.size() < 4) return false;
    const std::string end = name.substr(name.size() - 3);
    return end[0] == '.' && (end[1] == 'k' || end[1] == 'K') && (end[2] == '7');
}

void paste(const std::string& text) {
    // type_text returns how many characters it had to leave out. Only those are reported; a paste
    // that fits the keyboard entirely gives no message here.
    const int skipped = type_text(text);
    if (skipped > 0) {
        std::fprintf(stderr, "Kestrane: %d character%s the MO5 keyboard cannot type skipped\n",
                     skipped, skipped == 1 ? "" : "s");
        notice(std::to_string(skipped) + (skipped == 1 ? " character" : " characters") +
               " skipped");
    }
}

// Bit 0 is joystick 1 and bit 1 is joystick 2, so 3 is both. Callers check for 0 first, since 0
// would come out as joystick 2.
std::string joysticks_text(int bits) {
    if (bits == 3) return "joysticks 1 and 2";
    return bits == 1 ? "joystick 1" : "joystick 2";
}

// A pad's name comes from the device: nothing in it may steer the terminal.
std::string printable(const std::string& name) {
    std::string text = name;
    // The cast matters where char is signed: the bytes of an accented UTF-8 letter would be
    // negative, fall below 0x20 and turn into question marks.
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return text;
}

// A pad plugged in or unplugged: which joysticks it plays, or played, in the
// title and on standard output.
void pad_news(const platform::HostRequest& request) {
    const std::string pad =
        "pad " + std::to_string(request.pad) + " (" + printable(request.text) + ")";
    std::string text;
    // The joysticks field is read according to the action: those the pad plays now when plugged
    // in, those it used to play when unplugged, which go back to the keypad.
    if (request.action == platform::HostAction::PadPlugged) {
        text = request.joysticks ? pad + " plays " + joysticks_text(request.joysticks)
                                 : pad + " plugged in, no joystick for it";
    } else {
        text = pad + " unplugged";
        if (request.joysticks) text += ": " + joysticks_text(request.joysticks) + " on the keypad";
    }
    std::printf("Kestrane: %s\n", text.c_str());
    // Standard output may be buffered when it is not a terminal, so the line is pushed out at
    // once.
    std::fflush(stdout);
    notice(text);
    refresh_title(true);
}

void screenshot() {
    std::string name, error;
    // On failure, error already begins with the name that was tried, so neither message adds it
    // again.
    if (take_screenshot(name, error)) {
        notice("screenshot " + name);
    } else {
        std::fprintf(stderr, "Kestrane cannot write the screenshot %s\n", error.c_str());
        notice("no screenshot: " + error);
    }
}

} // namespace

std::string window_title(const TitleState& state) {
    std::string title = "Kestrane";
    // One speed or state is told, the first that holds: a paused machine says paused even if full
    // speed is chosen. title_state sets loading only under exact speed, so those two do not
    // compete.
    title += state.paused       ? " - paused"
             : state.rewinding  ? " - rewinding"
             : state.loading    ? " - loading at full speed"
             : state.full_speed ? " - full speed"
                                : " - exact speed";
    if (state.muted) title += " - sound off";
    title += state.protected_k7 ? " - protected cassette" : " - normal cassette";
    if (state.tape.empty()) {
        title += " - no tape";
    } else {
        title += " - " + state.tape;
        if (state.percent_read >= 0) title += " " + std::to_string(state.percent_read) + " %";
    }
    // Index 0 is joystick 1. A joystick played from the keypad alone is PAD_NONE and takes no room
    // in the title.
    for (size_t j = 0; j < state.pads.size(); ++j)
        if (state.pads[j] != platform::PAD_NONE)
            title +=
                " - joystick " + std::to_string(j + 1) + ": pad " + std::to_string(state.pads[j]);
    if (state.slot >= 0) {
        // Indexed by the value of SlotHolds, so the texts must keep the enum's order: Nothing,
        // State, NoState. choose_slot has a second table with the same tie.
        static constexpr const char* HOLDS[] = {" empty", " holds a state", " holds no state"};
        title +=
            " - slot " + std::to_string(state.slot) + HOLDS[static_cast<int>(state.slot_holds)];
    }
    if (state.by_character) title += " - keyboard by character";
    if (state.typing) title += " - typing (Escape stops)";
    if (!state.notice.empty()) title += " - " + state.notice;
    return title;
}

TitleState title_state() {
    TitleState state;
    state.paused = keys.paused;
    state.rewinding = rewinding();
    state.full_speed = exact == 0;
    state.loading = loading_at_full_speed() && !state.full_speed;
    state.muted = sound_muted();
    state.protected_k7 = strictK7 == 1;
    state.typing = typing();
    state.by_character = keyboard_mode() == KeyboardMode::Character;
    if (K7in) state.tape = tape_name();
    state.percent_read = percent_read();
    state.pads = {platform::joystick_pad(1), platform::joystick_pad(2)};
    // The slot stays out of the title until one was chosen, saved or loaded. From then on its file
    // is looked at for each title built, so the text follows the file as it is now.
    if (keys.slot_shown) {
        state.slot = keys.slot;
        state.slot_holds = what_slot_holds(keys.slot);
    }
    // An expired notice is not erased, only no longer passed on; the next title without it then
    // differs from the last and is sent.
    if (!keys.notice.empty() && Clock::now() < keys.notice_until) state.notice = keys.notice;
    return state;
}

void refresh_title(bool now) {
    // The order counts: a mode change found here sets the flash that refresh_overlay shows in the
    // same call. Both run on every call, before the time limit, so only the title is held back.
    watch_modes();
    refresh_overlay();
    const Clock::time_point at = Clock::now();
    if (!now && at - keys.last_title < TITLE_INTERVAL) return;
    // Set even if the title turns out unchanged, so building it, with its look at the tape and the
    // slot's file, is limited to about four times a second unless now is true.
    keys.last_title = at;
    const std::string title = window_title(title_state());
    if (title == keys.title) return;
    keys.title = title;
    platform::set_title(title);
}

// Attempt 0 has no suffix, attempt 2 ends in "-2.png". Names sort by time because the fields run
// from year to second and are filled with zeros.
std::string screenshot_name(const platform::DateTime& t, int attempt) {
    char name[64];
    std::snprintf(name, sizeof name, "kestrane-%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    std::string result = name;
    if (attempt > 0) result += "-" + std::to_string(attempt);
    return result + ".png";
}

int write_screenshot(const char* path) {
    // The colours the host shows: 6-bit intensities scaled as v x 255 / 63.
    std::array<uint32_t, 16> colours{};
    for (size_t i = 0; i < colours.size(); ++i) {
        const Colour& c = MO5_PALETTE[i];
        // Top byte full, then red, green and blue from high to low. The division is whole: 63
        // gives 255, 32 gives 129, 0 stays 0.
        colours[i] = 0xFF000000u | static_cast<uint32_t>(c.red * 255 / 63) << 16 |
                     static_cast<uint32_t>(c.green * 255 / 63) << 8 |
                     static_cast<uint32_t>(c.blue * 255 / 63);
    }
    return platform::write_png(path, platform::framebuffer(), colours.data());
}

std::string screenshot_folder() {
    if (!keys.screenshots.empty()) return keys.screenshots;
    if (in_user_folder()) {
        const std::string pictures = pictures_folder();
        // Without a known pictures folder this falls through to the working folder instead of
        // giving an empty path.
        if (!pictures.empty()) return pictures;
    }
    // take_screenshot compares with exactly this text to leave the folder out of the name it
    // reports.
    return ".";
}

void set_screenshot_folder(const std::string& folder) { keys.screenshots = folder; }

void keep_slots_per_tape(bool per_tape) { keys.slots_per_tape = per_tape; }

std::string slot_file(int slot) {
    // Without a tape there is no name to build from, so the common slot files are used even with
    // slots kept per tape. Taking the tape out or changing it therefore changes which files the
    // same slot numbers mean.
    if (!keys.slots_per_tape || !K7in || tape_name().empty()) return state_slot_file(slot);
    // The tape's name without its extension, made safe for a file name of
    // the working folder.
    std::string stem = tape_name();
    // Only the last extension goes, and a name that merely begins with a dot is kept whole. "My
    // game.k7" in slot 3 becomes "My game", then "My_game", then "kestrane-My_game-3.sav"; slot 0
    // has no number.
    if (const size_t dot = stem.rfind('.'); dot != std::string::npos && dot > 0) stem.resize(dot);
    if (stem.size() > 64) stem.resize(64);
    // Works byte by byte, and the cast is required because isalnum is undefined for negative
    // values. Path separators and dots become underscores, so the result stays a plain name in the
    // working folder.
    for (char& c : stem)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') c = '_';
    return "kestrane-" + stem + (slot == 0 ? "" : "-" + std::to_string(slot)) + ".sav";
}

bool take_screenshot(std::string& name, std::string& error) {
    // Read once, so that every attempt carries the same second and only the suffix changes.
    const platform::DateTime time = platform::local_time();
    const std::string folder = screenshot_folder();
    for (int attempt = 0; attempt < SCREENSHOT_ATTEMPTS; ++attempt) {
        name = screenshot_name(time, attempt);
        if (folder != ".") name = folder + "/" + name;
        const int result = write_screenshot(name.c_str());
        if (result == 0) return true;
        // Only a taken name is worth another attempt. Any other error, such as a folder that
        // cannot be written, ends the search with its reason.
        if (result != EEXIST) {
            error = name + ": " + std::strerror(result);
            return false;
        }
    }
    error = name + ": every name of this second is taken";
    return false;
}

bool drop_file(const std::string& path) {
    const std::string name = path.empty() ? "what was dropped" : base_name(path);
    // Binaries and cartridges are handled before tapes, and their result is returned as well: true
    // means that something was loaded, not necessarily a tape.
    if (content_kind(name) != ContentKind::None) {
        const ContentStatus loaded = load_content_file(path, content_kind(name), name);
        std::fprintf(stderr, "Kestrane: %s\n", loaded.message.c_str());
        notice(loaded.done ? loaded.message : "refused " + loaded.message);
        refresh_title(true);
        return loaded.done;
    }
    if (!is_k7_name(name)) {
        std::fprintf(stderr,
                     "Kestrane takes .k7 tapes, .bin binaries and .m5 or .rom cartridges: %s is "
                     "none of them\n",
                     name.c_str());
        notice("refused " + name + " (not a tape, a binary or a cartridge)");
        refresh_title(true);
        return false;
    }
    // insert_k7 copies the dropped file to IN_K7, which is why reading the source and writing the
    // destination fail separately, each with its own message.
    const K7CopyStatus status = insert_k7(path.c_str());
    bool inserted = false;
    switch (status) {
    case K7CopyStatus::Copied:
        notice("tape inserted");
        inserted = true;
        // Remembered only after the copy succeeded, so a failed drop leaves the remembered tape
        // alone.
        remember_tape(path);
        break;
    case K7CopyStatus::SourceUnreadable:
        std::fprintf(stderr, "Kestrane cannot read the tape %s\n", path.c_str());
        notice("cannot read " + name);
        break;
    case K7CopyStatus::DestinationUnwritable:
        std::fprintf(stderr, "Kestrane cannot write %s to put %s in the player\n", IN_K7,
                     name.c_str());
        notice(std::string("cannot write ") + IN_K7);
        break;
    case K7CopyStatus::Cancelled: break; // no progress call here: never
    }
    refresh_title(true);
    return inserted;
}

void state_file(bool saving) {
    // The name is worked out before the save or load, so the messages name the file that was
    // really used.
    const std::string file = slot_file(keys.slot);
    const StateStatus status = saving ? save_state(file.c_str()) : load_state(file.c_str());
    const std::string message =
        "slot " + std::to_string(keys.slot) + ": " + state_message(status, saving, file.c_str());
    std::fprintf(stderr, "Kestrane: %s\n", message.c_str());
    // Set before the title is refreshed, and on failure too, so the title tells the slot that was
    // tried.
    keys.slot_shown = true;
    notice(message);
    refresh_title(true);
}

void choose_slot(int step) {
    // The second remainder is for steps below zero, since % keeps the sign in C++. With ten slots,
    // 0 - 1 gives -1, then 9; 9 + 1 gives 0.
    keys.slot = ((keys.slot + step) % STATE_SLOTS + STATE_SLOTS) % STATE_SLOTS;
    keys.slot_shown = true;
    const std::string file = slot_file(keys.slot);
    static constexpr const char* HOLDS[] = {"is empty", "holds a state", "holds no state"};
    notice("slot " + std::to_string(keys.slot) + " (" + file + ") " +
           HOLDS[static_cast<int>(what_slot_holds(keys.slot))]);
    refresh_title(true);
}

int current_slot() { return keys.slot; }

SlotHolds what_slot_holds(int slot) {
    switch (look_at_state(slot_file(slot).c_str())) {
    case StateStatus::Done:
    // A state made with another tape still counts as a state. Every status not named here is told
    // as a file that holds no state.
    case StateStatus::OtherTape: return SlotHolds::State;
    case StateStatus::Missing: return SlotHolds::Nothing;
    default: return SlotHolds::NoState;
    }
}

void set_paused(bool paused) {
    // Asking for the state already held does nothing, so SYNC_Unset and SYNC_Set are called only
    // on a real change.
    if (paused == keys.paused) return;
    keys.paused = paused;
    if (paused)
        SYNC_Unset();
    else
        SYNC_Set();
    refresh_title(true);
}

bool emulation_paused() { return keys.paused; }

void take_host_requests() {
    platform::HostRequest request;
    // Empties the queue in order of arrival, so a slot change followed by a save in the same frame
    // saves to the new slot.
    while (platform::next_host_request(request)) {
        switch (request.action) {
        case platform::HostAction::SaveState: state_file(true); break;
        case platform::HostAction::LoadState: state_file(false); break;
        case platform::HostAction::NextSlot: choose_slot(1); break;
        case platform::HostAction::PreviousSlot: choose_slot(-1); break;
        // Follows the key itself: pressed starts the rewinding, let go ends it. The pause and
        // sound requests toggle instead.
        case platform::HostAction::Rewind: set_rewinding(request.pressed); break;
        case platform::HostAction::Pause: set_paused(!keys.paused); break;
        case platform::HostAction::Sound:
            set_sound_muted(!sound_muted());
            refresh_title(true);
            break;
        case platform::HostAction::Screenshot:
            screenshot();
            refresh_title(true);
            break;
        case platform::HostAction::Paste: paste(request.text); break;
        case platform::HostAction::Drop: drop_file(request.text); break;
        // The guide resumes the emulation when it closes, so it is told whether to leave the
        // machine paused.
        case platform::HostAction::Guide: show_keyboard_guide(keys.paused); break;
        case platform::HostAction::KeyboardMode:
            // Switched first, so that the mode remembered on the next line is the new one.
            switch_keyboard_mode();
            remember_keyboard_mode(keyboard_mode() == KeyboardMode::Character);
            refresh_title(true);
            break;
        case platform::HostAction::PadPlugged:
        case platform::HostAction::PadGone: pad_news(request); break;
        }
    }
}

// Clears more than pause and notice: the screenshot folder, the slots per tape, the current slot
// and the place of the notices go back to their defaults too, so settings have to be applied after
// this call, not before.
void reset_host_keys() { keys = HostKeysHost{}; }

void place_notices(NoticePlace place) { keys.notices = place; }
