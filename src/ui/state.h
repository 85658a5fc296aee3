// The toolkit as one record: the toolbox's settings, the mouse readings, the
// modal loop's nesting, the window stack, each element kind's table of
// records with its result code, and the file selector's clock flag. A fresh
// record is the toolkit as the program starts; reset_toolbox makes it fresh
// again, and each element kind's session start (Init_Bar_Session and the
// others) freshens its own part. Each module reads and writes its own part
// only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/slots.h"

namespace ui {

// How many of each the record holds.
inline constexpr int MAX_WINDOWS = 25;
inline constexpr int MAX_BARS = 10;
inline constexpr int MAX_BAR_OPTIONS = 15;
inline constexpr int MAX_MENUS = 10;
inline constexpr int MAX_LISTS = 5;
inline constexpr int MAX_SELECTS = 11;
inline constexpr int MAX_SCHEDULERS = 5;

// The host cannot report the cursor shape: the toolkit keeps the one it set,
// starting from the host's own underline.
inline constexpr uint16_t CURSOR_UNDERLINE = 0x0C0D;

struct ToolboxSettings {
    uint16_t SEGMENT = 0; // where Print draws: 0xB800 once Set_Display has run
    // The design puts a leading underscore before these three names: reserved
    // before a capital.
    uint8_t ADV_TEXT = 0, ADV_FOND = 0; // the colours of style-2 title bars
    uint8_t INPUT_CHAR = 0;             // an input field's filler
    uint16_t cursor_shape = CURSOR_UNDERLINE;
};

struct MouseReadings {
    // The buttons a reading of the pointer's place saw, kept for the next
    // button reading: the host shows a quick click to one reading only.
    int pending_buttons = 0;
};

struct Event;

// The modal loop's nesting, and the filter that the runs at one depth of it
// hand their events through (a scheduler's, for the element it runs).
struct ModalLoop {
    int depth = 0;
    int filtered_depth = 0;
    std::function<void(Event&)> filter;
};

struct WindowRecord {
    int left = 0, top = 0, right = 0, bottom = 0; // from 0
    int shadow = 0;
    std::vector<uint8_t> saved; // the cells it covers, row after row
};

struct WindowStack {
    std::array<WindowRecord, MAX_WINDOWS> win_data;
    int nb_windows = 0;
    uint16_t segment = 0;
    int result = 0;
};

// One option as a bar keeps it (coordinates as given, relative ones included).
struct BarOption {
    int x = 0, y = 0, end = 0;
    std::string label, help;
    int hot_key = 0;
};

struct Bar {
    int x = 0, y = 0, foreground = 0, background = 0, layout = 0, look = 0, leave = 0;
    std::vector<BarOption> options;
};

struct BarTable {
    Slots<Bar, MAX_BARS> bars;
    int current = 1; // the current option, shared by every bar
    int result = 0;
};

struct MenuOption {
    std::string label, help;
    uint8_t hot_key = 0;
};

struct Menu {
    int x = 0, y = 0, right = 0, bottom = 0;
    int foreground = 0, background = 0, shadow = 0;
    std::string title;
    int leave = 0;
    int width = 0; // cells between the two side frames
    std::vector<MenuOption> options;
};

struct MenuTable {
    Slots<Menu, MAX_MENUS> menus;
    int result = 0;
};

struct ListEntry {
    std::string text;
    bool selected = false;
};

// How a list's last run chose its entry: not at all (Escape, Tab, a press
// outside), Enter, a click, or the second click of a double click.
enum class ListChoice { None, Enter, Click, DoubleClick };

struct List {
    int x = 0, y = 0, right = 0, bottom = 0;
    std::string title;
    int rows = 0, width = 0;
    uint8_t marker = ' ';
    int foreground = 0, background = 0, style = 0, shadow = 0;
    int single = 0, no_marker = 0, leave = 0, counter = 0;
    int current = 1, first = 0, last = 0;
    std::vector<ListEntry> entries;
    ListChoice choice = ListChoice::None;
    int clicked = 0; // the entry the last click chose, for a double click
};

struct ListTable {
    Slots<List, MAX_LISTS> lists;
    int result = 0;
    // The highlighted entry's background, magenta, and the scroll bar's track,
    // blue on cyan (the design puts a leading underscore before the track's
    // two names: reserved before a capital).
    int SCOL = 5;
    int ASC_TEXT = 1;
    int ASC_FOND = 3;
};

struct SelectOption {
    std::string label, help;
    bool ticked = false;
    uint8_t hot_key = 0;
};

struct Select {
    int x = 0, y = 0, right = 0, bottom = 0;
    std::string title;
    int foreground = 0, background = 0, style = 0, shadow = 0;
    int default_option = 0;
    int embedded = 0, tick = 0;
    int current = 1;
    std::vector<SelectOption> options;
};

struct SelectTable {
    Slots<Select, MAX_SELECTS> boxes;
    int result = 0;
};

struct Zone {
    int left = 0, top = 0, right = 0, bottom = 0;
    int shortcut = 0, extended = 0;
    int element = 0, type = 0;
};

struct SchedulerRecord {
    std::function<void()> idle;
    std::vector<Zone> zones;
};

struct ZoneTable {
    Slots<SchedulerRecord, MAX_SCHEDULERS> schedulers;
    int result = 0;
};

struct Toolkit {
    ToolboxSettings toolbox;
    MouseReadings mouse;
    ModalLoop modal;
    WindowStack windows;
    BarTable bars;
    MenuTable menus;
    ListTable lists;
    SelectTable selects;
    ZoneTable zones;
    uint8_t loadbox_clock = 0; // 1: the file selector shows its clock
};

// The toolkit's one state.
extern Toolkit toolkit;

// The whole toolkit as at program start: no window open, every table empty,
// the settings (display, colours, filler, cursor shape, pending clicks, the
// selector's clock) as they start.
void reset_toolbox();

} // namespace ui
