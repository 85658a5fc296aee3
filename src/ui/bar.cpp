// Button bars: ten slots of options with their hot keys and help texts, the
// raised, pressed and flat looks of a button, and the modal run by keys and
// mouse. One current option is shared by every bar.
#include "ui/bar.h"

#include <algorithm>
#include <new>
#include <vector>

#include "platform/platform.h"
#include "ui/slots.h"
#include "ui/toolbox.h"
#include "ui/windows.h"

namespace ui {

namespace {

inline constexpr size_t MAX_TEXT = 79;
inline constexpr int POLL_MS = 10;

struct Bar {
    int x = 0, y = 0, foreground = 0, background = 0, layout = BAR_BUTTONS, look = 0, leave = 0;
    std::vector<BarOption> options;
};

Slots<Bar, MAX_BARS> bars;
int current = 1;
int result = BAR_OK;

Bar* find_bar(int bar) { return bars.find(bar, result, BAR_NOT_IN_USE); }

bool relative(const Bar& bar) { return bar.x > RELATIVE_ORIGIN || bar.y > RELATIVE_ORIGIN; }

// The look Set_Bar_Opt is given for a bar's option: raised, or flat.
int drawn_look(const Bar& bar) { return bar.look == LOOK_RAISED ? LOOK_RAISED : LOOK_FLAT; }

void draw_option(const Bar& bar, int option, int foreground, int background, int look) {
    const BarOption& o = bar.options[static_cast<size_t>(option - 1)];
    Set_Bar_Opt(o.x, o.y, o.label, foreground, background, look);
}

// The top window's top-left cell (the screen's with none open): where
// coordinates above 200 count from.
struct Origin {
    int left = 1, top = 1;
};
Origin window_origin() {
    Origin origin;
    int right = COLUMNS;
    Get_Window_Position(origin.left, origin.top, right);
    return origin;
}

// A bar coordinate on the screen, given the window's column or row it counts
// from when it is relative.
int screen_place(int place, int origin) {
    place = clamp_place(place);
    return place <= RELATIVE_ORIGIN ? place : place - RELATIVE_ORIGIN + origin;
}

// The pointer cell in the bar's coordinates.
void pointer_in(const Bar& bar, int& x, int& y) {
    x = Xtext_Souris();
    y = Ytext_Souris();
    if (!relative(bar)) return;
    const Origin origin = window_origin();
    x = x - origin.left + RELATIVE_ORIGIN;
    y = y - origin.top + RELATIVE_ORIGIN;
}

int option_at(const Bar& bar, int x, int y) {
    for (size_t i = 0; i < bar.options.size(); ++i) {
        const BarOption& o = bar.options[i];
        if (o.y == y && x >= o.x && x <= o.end) return static_cast<int>(i) + 1;
    }
    return 0;
}

// The colour an option is highlighted on: the bar's own, black in a menu line.
int highlight_background(const Bar& bar) {
    return bar.layout == BAR_MENU_LINE ? BLACK : bar.background;
}

} // namespace

int bar_screen_x(int x) { return screen_place(x, window_origin().left); }

int bar_screen_y(int y) { return screen_place(y, window_origin().top); }

void Init_Bar_Session() {
    bars = Slots<Bar, MAX_BARS>{};
    current = 1;
    result = BAR_OK;
}

int Define_Bar(int x, int y, int foreground, int background, int layout, int look, int leave) {
    const int number = bars.take();
    if (number == 0) {
        result = BAR_TOO_MANY_BARS;
        return 0;
    }
    Bar& bar = *bars.get(number);
    bar.x = clamp_place(x);
    bar.y = clamp_place(y);
    bar.foreground = foreground;
    bar.background = background;
    bar.layout = layout == BAR_MENU_LINE ? BAR_MENU_LINE : BAR_BUTTONS;
    bar.look = bar.layout == BAR_MENU_LINE ? 0 : look;
    bar.leave = leave;
    result = BAR_OK;
    return number;
}

int New_Bar_Option(int bar_number, int x, int y, const std::string& label,
                   const std::string& help) {
    Bar* bar = find_bar(bar_number);
    if (!bar) return 0;
    if (bar->options.size() >= static_cast<size_t>(MAX_BAR_OPTIONS)) {
        result = BAR_TOO_MANY_OPTIONS;
        return 0;
    }
    BarOption option;
    option.x = clamp_place(x);
    option.y = clamp_place(y);
    if (bar->layout == BAR_MENU_LINE && !bar->options.empty() && x == FOLLOW_PREVIOUS) {
        option.x = bar->options.back().end + 1;
        if (y == FOLLOW_PREVIOUS) option.y = bar->options.front().y;
    }
    option.label = label.substr(0, MAX_TEXT);
    option.help = help.substr(0, MAX_TEXT);
    option.end = option.x + static_cast<int>(option.label.size());
    option.hot_key = hot_key(option.label);
    try {
        bar->options.push_back(std::move(option));
    } catch (const std::bad_alloc&) {
        result = BAR_NO_MEMORY;
        return 0;
    }
    result = BAR_OK;
    return static_cast<int>(bar->options.size());
}

void Set_Bar_Opt(int x, int y, const std::string& label, int foreground, int background, int look) {
    x = bar_screen_x(x);
    y = bar_screen_y(y);
    const int w = label_width(label);
    const uint8_t lower_half = static_cast<uint8_t>(cp437("▄")[0]);
    const uint8_t upper_half = static_cast<uint8_t>(cp437("▀")[0]);
    if (look == LOOK_RAISED) {
        print_label(x, y, label, foreground, background);
        const uint8_t shade = attribute(BLACK, cell_attribute(x + 1, y + 1) >> 4);
        put_cell(x + w, y, lower_half, shade);
        for (int i = 1; i <= w; ++i) put_cell(x + i, y + 1, upper_half, shade);
    } else if (look == LOOK_PRESSED && cell_character(x + 3, y + 1) == upper_half) {
        // Pressed: the shadow goes, the label moves one column right over
        // the place the ▄ held.
        const uint8_t under = attribute(BLACK, cell_attribute(x + 1, y + 1) >> 4);
        for (int i = 1; i <= w; ++i) put_cell(x + i, y + 1, ' ', under);
        put_cell(x, y, ' ', under);
        print_label(x + 1, y, label, foreground, background);
    } else {
        print_label(x, y, label, foreground, background);
    }
}

void Set_Bar(int bar_number) {
    Bar* bar = find_bar(bar_number);
    if (!bar) return;
    Cache_Souris();
    if (current < 1 || current > static_cast<int>(bar->options.size())) current = 1;
    for (size_t i = 0; i < bar->options.size(); ++i)
        draw_option(*bar, static_cast<int>(i) + 1, bar->foreground, bar->background,
                    drawn_look(*bar));
    Montre_Souris();
    result = BAR_OK;
}

int Active_Bar(int bar_number) {
    Bar* found = find_bar(bar_number);
    if (!found) return 0;
    const Bar& bar = *found;
    const int count = static_cast<int>(bar.options.size());
    if (count < 1 || count > MAX_BAR_OPTIONS) {
        result = BAR_NO_OPTIONS;
        return 0;
    }
    int min_x = bar.options[0].x, max_x = bar.options[0].end;
    int min_y = bar.options[0].y, max_y = bar.options[0].y;
    for (const BarOption& o : bar.options) {
        min_x = std::min(min_x, o.x);
        max_x = std::max(max_x, o.end);
        min_y = std::min(min_y, o.y);
        max_y = std::max(max_y, o.y);
    }
    const int look = drawn_look(bar);
    if (current < 1 || current > count) current = 1;
    draw_option(bar, current, WHITE, highlight_background(bar), look);
    Montre_Souris();

    const auto move_to = [&](int option) {
        draw_option(bar, current, bar.foreground, bar.background, look);
        current = option;
        draw_option(bar, current, WHITE, BLACK, look);
        Aide(bar.options[static_cast<size_t>(current - 1)].help, BLACK);
    };

    int last_x = 0, last_y = 0;
    pointer_in(bar, last_x, last_y);
    for (;;) {
        if (platform::quit_requested()) {
            result = BAR_LEFT_BY_ESCAPE;
            return 0;
        }
        int left = 1, top = 1, right = COLUMNS;
        Get_Window_Position(left, top, right);
        const auto [screen_x, screen_y, buttons] = read_pointer();
        if (relative(bar) && buttons != 0 && screen_y == top && screen_x >= left &&
            screen_x <= right) {
            Move_Window();
            pointer_in(bar, last_x, last_y);
            continue;
        }
        int x = 0, y = 0;
        pointer_in(bar, x, y);
        if (bar.leave == 1 && buttons != 0 && (x < min_x || x > max_x || y < min_y || y > max_y)) {
            result = BAR_LEFT;
            return 0;
        }
        if (x != last_x || y != last_y) {
            last_x = x;
            last_y = y;
            const int pointed = option_at(bar, x, y);
            if (pointed != 0 && pointed != current) {
                draw_option(bar, current, bar.foreground, bar.background, look);
                current = pointed;
                Aide(bar.options[static_cast<size_t>(current - 1)].help, BLACK);
                draw_option(bar, current, WHITE, highlight_background(bar), look);
            }
        }
        bool acted = false;
        int key = 0;
        if (take_key(key)) {
            acted = true;
            if (platform::quit_requested()) continue;
            if (key == KEY_TAB && bar.leave == 1) {
                result = BAR_LEFT;
                Montre_Souris();
                return 0;
            }
            if (key == KEY_ESCAPE && bar.leave == 1) {
                result = BAR_LEFT_BY_ESCAPE;
                Montre_Souris();
                return 0;
            }
            const int upper = upper_key(key);
            for (int i = 1; key != KEY_EXTENDED && i <= count; ++i) {
                if (bar.options[static_cast<size_t>(i - 1)].hot_key != upper) continue;
                draw_option(bar, current, bar.foreground, bar.background, look);
                draw_option(bar, i, WHITE, BLACK, look);
                current = i;
                result = BAR_OK;
                return i;
            }
            if (key == KEY_ENTER) {
                draw_option(bar, current, WHITE, BLACK, look);
                wait_buttons_released();
                if (bar.layout == BAR_BUTTONS) Set_Bar(bar_number);
                result = BAR_OK;
                return current;
            }
            if (key == KEY_EXTENDED) {
                const int scan = platform::read_key();
                const bool menu = bar.layout == BAR_MENU_LINE;
                const bool back = scan == SCAN_LEFT || (!menu && scan == SCAN_UP);
                const bool forward = scan == SCAN_RIGHT || (!menu && scan == SCAN_DOWN);
                if (back) move_to(current == 1 ? count : current - 1);
                if (forward) move_to(current == count ? 1 : current + 1);
            }
        }
        // The press read at the top of the pass counts too: the host may
        // show a quick click to one reading only.
        if ((buttons | Etat_Boutons_Immediat()) != 0) {
            int px = 0, py = 0;
            pointer_in(bar, px, py);
            const int pressed = option_at(bar, px, py);
            if (pressed != 0) {
                current = pressed;
                const BarOption& o = bar.options[static_cast<size_t>(pressed - 1)];
                if (look == LOOK_RAISED)
                    Set_Bar_Opt(o.x, o.y, o.label, WHITE, bar.background, LOOK_PRESSED);
                wait_buttons_released();
                if (look == LOOK_RAISED)
                    Set_Bar_Opt(o.x, o.y, o.label, WHITE, bar.background, LOOK_RAISED);
                Montre_Souris();
                result = BAR_OK;
                return pressed;
            }
        }
        if (!acted) platform::wait_for_input(POLL_MS);
    }
}

void Clear_Line_Bar(int bar_number) {
    Bar* bar = find_bar(bar_number);
    if (!bar) return;
    if (bar->layout != BAR_MENU_LINE) {
        result = BAR_NOT_A_MENU_LINE;
        return;
    }
    const int x = bar_screen_x(bar->x), y = bar_screen_y(bar->y);
    for (int column = x; column <= COLUMNS; ++column)
        put_cell(column, y, ' ', attribute(bar->foreground, bar->background));
    result = BAR_OK;
}

void Delete_Bar(int bar_number) {
    if (!find_bar(bar_number)) return;
    bars.release(bar_number);
    result = BAR_OK;
}

int Get_Bar_Result() { return result; }

int bar_option_count(int bar_number) {
    const Bar* bar = bars.get(bar_number);
    return bar ? static_cast<int>(bar->options.size()) : 0;
}

bool bar_option(int bar_number, int option, BarOption& out) {
    if (option < 1 || option > bar_option_count(bar_number)) return false;
    out = bars.get(bar_number)->options[static_cast<size_t>(option - 1)];
    return true;
}

int bar_current_option() { return current; }

void set_bar_current_option(int option) { current = option; }

} // namespace ui
