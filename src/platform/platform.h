// Host services, and only those: everything the emulator needs from the
// machine it runs on. Two implementations exist: platform/sdl (the program)
// and platform/headless (tests, benchmarks); the terminal, files, console and
// the logic both share live in platform/*.cpp (see platform/host.h). No
// emulator logic lives behind this line.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace platform {

// ---- Life of the host ----

// How init opens the window: in full screen, or at a whole number of times
// the MO5 picture (2: 640 x 400, the smallest).
struct WindowSettings {
    bool full_screen = false;
    int scale = 2;
};
// Takes the settings the next init opens the window with; the host never
// makes the window larger than the display.
void set_window_settings(const WindowSettings& settings);

// Opens the display, the font, the audio and the input devices. False, with
// a message already printed on standard error, when the program cannot run.
bool init();
// Closes everything init opened. Safe to call more than once.
void shutdown();
// For a program about to end: the window closed and the sound stopped at
// once, and what the end of the process closes by itself (the connections
// to the display and to the sound server) left to it, so that no busy
// server holds the exit. Nothing of the host is to be used afterwards.
void shutdown_at_exit();

// Handles every pending host event: key presses and releases go to the key
// callback, text keys to the key queue, mouse moves and clicks to the mouse
// state; the picture is presented when a display refresh is due and it
// changed. Called once per emulated frame by the frame loop and while the
// text screen waits; the SDL host reads its queue at most once a millisecond.
void pump_events();
// Sleeps until a host event comes (key, mouse, window) or the time is up, then
// pumps events: for loops that wait for a key or a button without spinning.
void wait_for_input(int max_milliseconds);
// True once the user has asked the program to end: the window was closed, or
// SIGINT or SIGTERM came.
bool quit_requested();

// ---- The MO5 picture ----

inline constexpr int SCREEN_WIDTH = 320;
inline constexpr int SCREEN_HEIGHT = 200;

// 320 x 200 colour indices 0-15, row-major; the emulator draws straight in it.
uint8_t* framebuffer();
// One of the 16 palette entries, as 6-bit intensities 0-63.
void set_palette_entry(int index, int red, int green, int blue);

// ---- The 80 x 25 text screen ----

inline constexpr int TEXT_COLUMNS = 80;
inline constexpr int TEXT_ROWS = 25;

// 4000 bytes, row-major: character (code page 437), attribute (background
// x 16 + foreground; backgrounds 8-15 are bright, never blinking).
uint8_t* text_cells();
// Cursor cell, counted from 1 (column 1-80, row 1-25).
void set_cursor(int column, int row);
void cursor(int& column, int& row);
// Cursor shape as start and end scan lines; hidden while start has bit 5 set.
void set_cursor_shape(uint8_t start_line, uint8_t end_line);

// ---- Which of the two is shown ----

enum class Surface { Text, Graphics };
void show(Surface surface);
Surface shown();

// ---- Notices over the picture ----

// Lines of text (code page 437, as the text cells; '\n' between lines) that
// the host draws over the MO5 picture, in its bottom left corner, in a box
// of their own, at a size read as easily in a small window as in full
// screen. Drawn over what is shown, never into the framebuffer (nor so into
// a screenshot of it), and over the picture only: the text screen has none.
// Empty: nothing drawn.
void set_overlay_text(const std::string& lines);

// ---- Keys for the emulated machine ----

// Receives every press and release as one key code: the set-1 scan code
// without the release bit, 0x80 added for the keys a PC sends after 0xE0.
// Host auto-repeat is not delivered. Called on the main thread, in order,
// from pump_events (and the waits that pump).
using KeyCallback = void (*)(uint8_t code, bool pressed);
// Installs the callback; nullptr stops the delivery. While a callback is
// installed key presses go to it alone and the key queue below receives
// nothing (as the PC's keyboard buffer while the emulator's handler runs).
void set_key_callback(KeyCallback callback);
// The same with the character each press types on the host's keyboard
// layout, with the modifiers held then (its Unicode code point: 'a', 'A'
// with Shift, '@' from AltGr on a French keyboard, 1-26 for Ctrl with a
// letter); 0 for a key that types none (arrows, Enter, Tab, Backspace,
// Escape, the function keys, a modifier alone, a dead key) and for every
// release. Installing either callback replaces the other.
using CharacterKeyCallback = void (*)(uint8_t code, bool pressed, char32_t character);
void set_character_key_callback(CharacterKeyCallback callback);
// The character the PC key of a code types on the host's keyboard layout
// with no modifier held (a letter's small one); 0 when it types none.
char32_t key_character(uint8_t code);

// ---- Game pads for the emulated joysticks ----

// A joystick's contacts in the order of the key map's joysticks: up, down,
// left, right, fire.
enum PadContact { PAD_UP, PAD_DOWN, PAD_LEFT, PAD_RIGHT, PAD_FIRE, PAD_CONTACTS };
struct PadState {
    std::array<bool, PAD_CONTACTS> held{};
    bool any() const { return held[0] || held[1] || held[2] || held[3] || held[4]; }
};

// The pads are numbered from 1 in the order the host finds them; a pad
// plugged in takes the smallest number free, so one unplugged and plugged
// again gets its number back.
inline constexpr int PAD_NONE = 0; // a joystick that no pad plays
inline constexpr int PAD_MAX = 16; // the highest pad number a joystick can be given
struct PadSettings {
    std::array<int, 2> pad_of_joystick = {1, 2}; // the pad playing joystick 1 and 2
    // A file of SDL game controller mappings (gamecontrollerdb.txt) read
    // besides SDL's own database, unless SDL_GAMECONTROLLERCONFIG_FILE names
    // one; empty: none. A missing file is no error.
    std::string mapping_file;
};
// Takes the settings: the joysticks' pads at once, the mappings file at the
// next init.
void set_pad_settings(const PadSettings& settings);
// What the pad playing a joystick (1 or 2) holds: the D-pad or the left
// stick for the directions, the south or east button for fire. Nothing held
// when no pad plays it.
PadState pad_state(int joystick);
// The number of the pad plugged in that plays a joystick (1 or 2), or
// PAD_NONE.
int joystick_pad(int joystick);
// Called on the main thread from pump_events, once at the end of a poll in
// which what a joystick's pad holds changed (a pad plugged in or unplugged
// included). A contact pressed and let go within one poll is held until the
// next, as a quick key tap is.
using PadCallback = void (*)();
// Installs the callback; nullptr stops the calls.
void set_pad_callback(PadCallback callback);

// ---- The host's own keys and the window ----

enum class HostAction {
    SaveState,    // F9: the whole machine into the save slot's file
    LoadState,    // F10: the machine back from the save slot's file
    PreviousSlot, // Page Down: the save slot before
    NextSlot,     // Page Up: the save slot after
    Rewind,       // Home, held: the machine's time runs backwards until it is let go
    Pause,        // Pause: stop the machine, or go on
    Sound,        // F11: sound off, or on again
    Screenshot,   // F12: the MO5 picture into a PNG file
    Paste,        // Shift+Insert: type the clipboard's text
    Drop,         // a file dropped on the window
    PadPlugged,   // a pad was plugged in (or found at start)
    PadGone,      // a pad was unplugged
    Guide,        // F4: the keyboard guide
    KeyboardMode, // Shift+F4: the MO5's keys by key position, or by character
};
struct HostRequest {
    HostAction action;
    std::string text;    // Paste: the clipboard's text (UTF-8); Drop: the file's path;
                         // PadPlugged, PadGone: the pad's name
    int pad = 0;         // PadPlugged, PadGone: the pad's number
    int joysticks = 0;   // PadPlugged, PadGone: the joysticks it plays (bit 0: 1, bit 1: 2)
    bool pressed = true; // Rewind: the key went down (true) or was let go (false)
};
// Takes the oldest request of the host's keys (pressed while the key
// callback is installed), of the window and of the pads; false when none
// waits. A key held for its action (Rewind) asks twice, pressed and let go;
// its release is asked for even when the callback was removed meanwhile, so
// that the machine never waits for a release that went elsewhere.
bool next_host_request(HostRequest& request);
// True when the host takes a press of this key (with Shift held or not) for
// one of the actions above, so that the emulated keyboard never sees it.
bool host_takes_key(uint8_t code, bool shift);
// The window's title (UTF-8). The host shows the newest one given, changing
// the window's at most a few times a second.
void set_title(const std::string& title);

// ---- Keys for the text screen (DOS style) ----

// True when a key waits in the queue, or once quit is requested (read_key
// then gives 27); pumps events when the queue is empty, never waits itself.
bool key_waiting();
// Takes the next key, waiting (and pumping events) until one comes: a typed
// character as its Unicode code point (ASCII as itself, é as 0xE9: the host
// knows no code page), 13 Enter, 27 Escape, 9 Tab, 8 Backspace, a control
// letter (1-26), or 0 followed by a second read giving the scan code of an
// extended key (71 Home, 72 Up, 73 PgUp, 75 Left, 77 Right, 79 End, 80 Down,
// 81 PgDn, 83 Delete, an Alt+letter as the letter's scan code). Returns 27
// once quit is requested and the queue is empty, so that every waiting loop
// can end.
int read_key();

// ---- Mouse ----

bool mouse_present();
// Show and hide requests are counted as the DOS mouse driver counts them: the
// level starts at -1 (hidden), a hide lowers it, a show raises it but never
// above 0, and the pointer is drawn (as an inverted cell) at level 0.
void show_mouse();
void hide_mouse();
// The driver's reset: the pointer hidden, level -1.
void reset_mouse();
// Pointer cell (column 1-80, row 1-25) and buttons (bit 0 left, bit 1 right,
// bit 2 middle). A press is seen by one reading at least, even when it was
// let go before.
void mouse_state(int& column, int& row, int& buttons);
// How many quick clicks in a row the last button press made, as the desktop
// counts them (1 a click, 2 a double click); 0 before any press.
int mouse_clicks();

// ---- Sound and time ----

// The MO5 sound slot rate: the PC timer's 1 193 181 / 119 Hz.
inline constexpr double SLOT_RATE = 1193181.0 / 119.0;
// Slots per tick of the frame clock.
inline constexpr int SLOTS_PER_TICK = 200;

// Called once per slot period while the clock runs; returns the speaker level
// (0 or 1) for that slot. Each slot is played from what the machine has in
// play at its time: the SDL host calls it by time, batch by batch, when the
// audio device asks for sound and in lock_audio; the headless host as its
// clock passes the slots. Never two calls at once.
using SlotSource = int (*)();
// Starts the slot clock: tick advances every 200 slot periods of host time,
// and the audio output plays one slot per period. Without an audio device
// (SDL's dummy driver is none) the clock runs muted with the same timing, and
// the source is not called.
void start_slot_clock(SlotSource source);
// Stops the clock and the sound; tick stands still until the next start.
void stop_slot_clock();
// The frame clock: advances about 50.13 times a second while the clock runs.
uint16_t tick();
// Sleeps until tick differs from last (returns at once when it does already,
// or when the clock is stopped, since tick would then never change, or once
// quit is requested). The SDL host handles the window's events that come
// meanwhile as pump_events does, without waking up for nothing: a key pressed
// reaches the key callback before the next frame.
void wait_for_tick_change(uint16_t last);
// The host's "interrupts off" around a change the SlotSource must see whole:
// no call of it runs between the two, and every slot due before the change
// has been played from what it changes.
void lock_audio();
void unlock_audio();

// ---- Text console of the debugger (on the text screen) ----

void console_clear();
// Cursor to (column, row), counted from 1.
void console_goto(int column, int row);
void console_color(int foreground);
void console_print(const char* format, ...) __attribute__((format(printf, 1, 2)));

// ---- Terminal (the console banner before any window) ----

// True when standard input is a terminal: someone there can press the key
// the banner asks for (the headless host: when its script says so).
bool stdin_is_terminal();
// When standard input is a terminal, waits for one key: typed on the
// terminal (read raw, without echo) or, once init has opened the window,
// pressed in the window, the key itself going nowhere else; ends as well
// once quit is requested (the window closed, SIGINT, SIGTERM). Goes on at
// once when standard input is not a terminal (a pipe that never writes holds
// nothing). Then ends the prompt's line on standard output.
void wait_for_key();

// Bytes of memory available to the program (MemAvailable of /proc/meminfo);
// 0 when it cannot be told.
int64_t free_memory_bytes();

// The local date and time (month and day from 1, four-digit year).
struct DateTime {
    int year, month, day, hour, minute, second;
};
DateTime local_time();

// ---- Text ----

// The host's texts are UTF-8 (titles, the clipboard, file names, typed text):
// the code points of one. An ill-formed sequence gives U+FFFD for each of its
// maximal subparts, as the usual substituting decoders do: a stray
// continuation byte, a sequence cut short or broken, an overlong form, a
// surrogate and a value past U+10FFFF are each one or more U+FFFD.
inline constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;
std::vector<char32_t> code_points(const std::string& utf8);
// The same one character at a time: the code point at text[i] (U+FFFD for a
// maximal subpart of an ill-formed sequence), i moved past it.
char32_t next_code_point(const std::string& text, size_t& i);

// ---- Files ----

// Names of the ordinary files of a directory that match a pattern of * and ?
// without regard to case, sorted.
std::vector<std::string> list_files(const std::string& directory, const std::string& pattern);
// What a folder holds for a file selector: its folders (a link to a folder
// counts as one) and its regular files that match a pattern of * and ?
// without regard to case; each list sorted, the names that begin with a dot
// after the others. "." and ".." are not listed.
struct FolderListing {
    std::vector<std::string> folders, files;
};
// 0, or the errno when the folder cannot be read (ENOTDIR for anything but
// a folder), the listing then empty.
int list_folder(const std::string& folder, const std::string& pattern, FolderListing& listing);
// The working folder as an absolute path; empty when it cannot be told.
std::string current_folder();

// True when something stands under this name, whatever it is (a file, a
// directory, a device, a link, even one that leads nowhere): what to ask
// before a new file takes the name. A link is not followed.
bool entry_exists(const char* path);

// How open_regular_file opens: Read from the start, or Replace (created when
// missing, emptied otherwise).
enum class FileAccess { Read, Replace };
// The error open_regular_file gives for a directory, a FIFO or a device.
inline constexpr int NOT_A_REGULAR_FILE = -1;
// Opens a regular file as raw bytes and never waits on the name: a FIFO or a
// device is refused without being read, and nothing is emptied before it is
// known to be a regular file. Null on failure, with error set to the errno
// of the failure or NOT_A_REGULAR_FILE.
FILE* open_regular_file(const char* path, FileAccess access, int& error);
// What stands at a path, a link taken for what it points to (follow) or for
// itself. error is the errno when nothing can be seen there (Missing).
enum class PathKind { Missing, Regular, Directory, Link, Other };
PathKind path_kind(const char* path, bool follow, int& error);
// True when both paths, or both open files, are one file (the same device
// and inode).
bool same_file(const char* a, const char* b);
bool same_open_file(FILE* a, FILE* b);
// The size in bytes of an open file, or of the file at a path; -1 when it
// cannot be told.
int64_t file_size(FILE* file);
int64_t path_size(const char* path);
// Puts an open file at a byte offset; false when the offset cannot be reached.
bool seek_file(FILE* file, uint64_t offset);
// Writes bytes straight to the file, past its stream's buffer (nothing of
// the stream's own is ever written after a failure). 0, or the errno.
int write_unbuffered(FILE* file, const uint8_t* data, size_t size);
// Creates an empty file that did not exist; 0, EEXIST when one appeared
// meanwhile (it is then left alone), or the errno.
int create_new_file(const char* path);
// Writes a new file whole, through a file of its own linked into place, so
// that a file someone put at the name meanwhile is never replaced: 0,
// EEXIST when the name is taken, or the errno. The mode a new file gets.
int write_new_file(const char* path, const uint8_t* data, size_t size);
// Gives a file a name nothing stands at, never replacing what does (a file
// that took the name meanwhile included): 0, EEXIST when the name is taken,
// or the errno; the file keeps its old name on failure.
int rename_new(const char* from, const char* to);
// The local date and time a file was last written; false when it cannot be
// told.
bool file_time(const char* path, DateTime& when);
// mkdir -p, each folder made private (0700); false with the errno when a
// part cannot be made or the path is not a folder.
bool make_folders(const std::string& path, int& error);
// Makes the process work in a folder; 0 or the errno.
int change_folder(const char* path);
// 0 when the folder can be entered (searched), or the errno.
int folder_enterable(const char* path);

// A file written beside the one it is to replace, and renamed over it only
// once whole, so that a failure or a crash leaves the old one as it was.
struct ReplacingFile {
    FILE* file = nullptr;
    std::string path; // the temporary file's name
};
// Creates a new, empty temporary file in the target's folder, under a name
// that no file has (".NAME.PID-XXXXXX.part", NAME cut short enough for
// the folder to take it), never through a symbolic link and never over an
// existing file, with the mode a new file of the user gets; the temporaries of the same target that
// a killed run left are removed first. A null file on failure, with error set to the errno.
ReplacingFile begin_replacing(const char* target, int& error);
// Flushes the temporary (and, with sync, puts it on disk), closes it and
// renames it over the target. Returns 0, or the errno of the failure, the
// temporary then removed and the target untouched.
int finish_replacing(ReplacingFile& replacing, const char* target, bool sync);
// Closes and removes the temporary: the target stays as it was.
void abandon_replacing(ReplacingFile& replacing);
// Writes a 320 x 200 picture of colour indices through 16 colours
// (0xAARRGGBB, alpha ignored) as an 8-bit RGB PNG into a file it creates,
// never replacing one: 0, or the errno of the failure (EEXIST when the name
// is taken). A failed write leaves no file behind.
int write_png(const char* path, const uint8_t* pixels, const uint32_t* colours);
// The reason open_regular_file failed, as a text for a message.
const char* file_error_text(int error);

// ---- Local sockets (the control socket) ----

// A listening Unix-domain socket, and what was made at its path, so that
// only that is ever removed.
struct LocalListener {
    int descriptor = -1;
    std::string path;
    uint64_t device = 0, inode = 0;
};
// Listens at path for the user alone: the socket is made with mode 0600, in
// a folder the user owns and nobody else may write, where nothing stands or
// only a socket nobody listens on any more (a stale one, which is replaced).
// False, with the reason in error, for anything else at the path, a folder
// that is not the user's, or a path too long for a socket.
bool listen_local(const std::string& path, LocalListener& listener, std::string& error);
// Closes the listener and removes its socket, if the one at the path is
// still the one it made.
void close_listener(LocalListener& listener);
// A client waiting to connect: its descriptor, which never blocks; -1 when
// none waits.
int accept_local(const LocalListener& listener);
// What the client sent, without waiting: the bytes read (> 0), 0 when none
// are there now, LOCAL_END once it has sent all it will send (it closed, or
// shut its writing half), -1 when the connection failed.
inline constexpr long LOCAL_END = -2;
long read_local(int client, char* buffer, size_t size);
// True once the client has closed its end altogether, so that no answer
// reaches it any more; one that only shut its writing half still reads.
bool local_hung_up(int client);
// Writes what the client can take now: the bytes written, 0 when it takes
// none yet, -1 once it has gone. A client gone never raises a signal.
long write_local(int client, const char* data, size_t size);
void close_local(int client);

} // namespace platform
