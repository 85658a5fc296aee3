// Button bars: ten slots of options with their hot keys and help texts, the
// raised, pressed and flat looks of a button, and a bar's answers to the keys
// and the mouse while it runs. The slots, the current option every bar shares
// and the result code live in the toolkit's state.
#include "ui/bar.h"

#include <algorithm>
#include <new>
#include <vector>

#include "ui/toolbox.h"
#include "ui/windows.h"

namespace ui {

namespace {

// Counted in bytes of the label as given, so a hot key mark in it takes one of the 79.
inline constexpr size_t MAX_TEXT = 79;

// One table for the whole program: the result code and the current option in it belong to no
// single bar, and an operation on one bar overwrites what the last one left there.
BarTable& module() { return toolkit.bars; }

// Null for a number not in use, with the result code then at BAR_NOT_IN_USE, so callers just
// return.
Bar* find_bar(int bar) { return module().bars.find(bar, module().result, BAR_NOT_IN_USE); }

// One coordinate above 200 is enough, and only the bar's own x and y count, not its options'. A
// box defines its bar at 201, 201 for this reason.
bool relative(const Bar& bar) { return bar.x > RELATIVE_ORIGIN || bar.y > RELATIVE_ORIGIN; }

// The look Set_Bar_Opt is given for a bar's option: raised, or flat.
int drawn_look(const Bar& bar) { return bar.look == LOOK_RAISED ? LOOK_RAISED : LOOK_FLAT; }

// Options are numbered from 1. The place is worked out again at every draw, so a button follows
// its window after a drag.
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
    // With the window's left at 5, a place of 245 gives 245 - 200 + 5 = column 50. 200 itself is
    // still a plain screen place.
    place = clamp_place(place);
    return place <= RELATIVE_ORIGIN ? place : place - RELATIVE_ORIGIN + origin;
}

// The pointer cell in the bar's coordinates.
// A screen cell in the bar's coordinates (window-relative for a relative bar).
void to_bar_place(const Bar& bar, int& x, int& y) {
    // A bar placed on the screen already counts in screen cells.
    if (!relative(bar)) return;
    const Origin origin = window_origin();
    // The reverse of screen_place: column 50 with the window's left at 5 gives 245, which compares
    // directly with the options' stored places.
    x = x - origin.left + RELATIVE_ORIGIN;
    y = y - origin.top + RELATIVE_ORIGIN;
}

// The pointer cell in the bar's coordinates.
void pointer_in(const Bar& bar, int& x, int& y) {
    x = Xtext_Souris();
    y = Ytext_Souris();
    to_bar_place(bar, x, y);
}

// The option's number from 1, or 0 for none. Both ends count: a 9-byte label at 245 has its end at
// 254 and answers on ten columns. Where two options overlap, the first one added wins.
int option_at(const Bar& bar, int x, int y) {
    for (size_t i = 0; i < bar.options.size(); ++i) {
        const BarOption& o = bar.options[i];
        if (o.y == y && x >= o.x && x <= o.end) return static_cast<int>(i) + 1;
    }
    return 0;
}

// The focus is drawn one way however it came (the bar's start, the pointer,
// the arrows, a hot key): white on black, which shows on any bar, one whose
// labels are white already (the control menu's) included.
constexpr int FOCUS_FOREGROUND = WHITE, FOCUS_BACKGROUND = BLACK;

} // namespace

int bar_screen_x(int x) { return screen_place(x, window_origin().left); }

int bar_screen_y(int y) { return screen_place(y, window_origin().top); }

// A fresh table replaces the old one, so bar numbers held from before are no longer valid.
void Init_Bar_Session() { module() = BarTable{}; }

int Define_Bar(int x, int y, int foreground, int background, int layout, int look, int leave) {
    int number = 0;
    Bar* made = module().bars.take(number, module().result, BAR_TOO_MANY_BARS);
    if (!made) return 0;
    Bar& bar = *made;
    bar.x = clamp_place(x);
    bar.y = clamp_place(y);
    bar.foreground = foreground;
    bar.background = background;
    // Any layout value but the menu line's gives a button bar.
    bar.layout = layout == BAR_MENU_LINE ? BAR_MENU_LINE : BAR_BUTTONS;
    // The 0 kept for a menu line is also LOOK_PRESSED's value, but drawn_look turns whatever is
    // not LOOK_RAISED into flat.
    bar.look = bar.layout == BAR_MENU_LINE ? 0 : look;
    // Only 1 lets Tab, Escape or a press outside end the run; with another value the user has to
    // choose an option, or the window be closed.
    bar.leave = leave;
    module().result = BAR_OK;
    return number;
}

int New_Bar_Option(int bar_number, int x, int y, const std::string& label,
                   const std::string& help) {
    Bar* bar = find_bar(bar_number);
    if (!bar) return 0;
    if (bar->options.size() >= static_cast<size_t>(MAX_BAR_OPTIONS)) {
        module().result = BAR_TOO_MANY_OPTIONS;
        return 0;
    }
    BarOption option;
    option.x = clamp_place(x);
    option.y = clamp_place(y);
    // The x is tested as given, before clamping. In a button bar, or for a menu line's first
    // option, 255 is an ordinary relative place, and a y of 255 follows only when x does.
    if (bar->layout == BAR_MENU_LINE && !bar->options.empty() && x == FOLLOW_PREVIOUS) {
        // A 6-byte label at 3 ends at 9, so the next option starts at 10.
        option.x = bar->options.back().end + 1;
        if (y == FOLLOW_PREVIOUS) option.y = bar->options.front().y;
    }
    option.label = label.substr(0, MAX_TEXT);
    option.help = help.substr(0, MAX_TEXT);
    // Taken from the label after the cut, so the clickable width matches the text kept.
    option.end = option.x + static_cast<int>(option.label.size());
    option.hot_key = hot_key(option.label);
    // When the list cannot grow it stays as it was, and the bar remains usable with its earlier
    // options.
    try {
        bar->options.push_back(std::move(option));
    } catch (const std::bad_alloc&) {
        module().result = BAR_NO_MEMORY;
        return 0;
    }
    module().result = BAR_OK;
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
        // The shadow is black over the background already under the button, read from the high
        // four bits of a cell's attribute. A redraw reads back the same background from the shadow
        // itself.
        const uint8_t shade = attribute(BLACK, cell_attribute(x + 1, y + 1) >> 4);
        // The lower half block at the right and the upper half blocks one row down, shifted one
        // column, make a shadow half a cell high.
        put_cell(x + w, y, lower_half, shade);
        for (int i = 1; i <= w; ++i) put_cell(x + i, y + 1, upper_half, shade);
    } else if (look == LOOK_PRESSED && cell_character(x + 3, y + 1) == upper_half) {
        // Pressed: the shadow goes, the label moves one column right over
        // the place the ▄ held.
        const uint8_t under = attribute(BLACK, cell_attribute(x + 1, y + 1) >> 4);
        // Reached only when the ▀ of a raised button is found below the label; otherwise there is
        // no shadow to remove and the label is drawn flat, in place.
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
    int& current = module().current;
    // The current option may come from a longer bar: 4 left by a menu becomes 1 in a box of two
    // buttons.
    if (current < 1 || current > static_cast<int>(bar->options.size())) current = 1;
    // Every option gets the bar's own colours; the focus appears only when Active_Bar draws it.
    for (size_t i = 0; i < bar->options.size(); ++i)
        draw_option(*bar, static_cast<int>(i) + 1, bar->foreground, bar->background,
                    drawn_look(*bar));
    Montre_Souris();
    module().result = BAR_OK;
}

namespace {

// A bar while it runs: the pointer's last cell (in the bar's coordinates),
// the rectangle its options cover.
class BarRun : public Element {
  public:
    // Needs at least one option, which Active_Bar checks first, and keeps a reference to the bar,
    // which must not be deleted during the run.
    BarRun(int number, const Bar& bar) : number_(number), bar_(bar), look_(drawn_look(bar)) {
        // The rectangle the options cover: a press outside it leaves the bar.
        min_x_ = bar.options[0].x;
        max_x_ = bar.options[0].end;
        min_y_ = max_y_ = bar.options[0].y;
        for (const BarOption& o : bar.options) {
            min_x_ = std::min(min_x_, o.x);
            max_x_ = std::max(max_x_, o.end);
            min_y_ = std::min(min_y_, o.y);
            max_y_ = std::max(max_y_, o.y);
        }
        // Starting from the pointer's present cell keeps a pointer at rest from taking the focus
        // from the current option.
        pointer_in(bar_, last_x_, last_y_);
    }

    Answer handle(const Event& event) override {
        return event.is_key ? key(event) : pointer(event.pointer);
    }

    // The window closed: the run ends where it stood.
    int closed() override {
        module().result = BAR_LEFT_BY_ESCAPE;
        return 0;
    }

  private:
    int count() const { return static_cast<int>(bar_.options.size()); }
    // A reference to the shared value, so the focus outlives the run and bar_current_option gives
    // it afterwards.
    int& current() const { return module().current; }
    const BarOption& option(int number) const {
        return bar_.options[static_cast<size_t>(number - 1)];
    }

    // Left, the bar no longer holds the focus, nor shows it.
    int leave(int result, bool show_pointer) {
        // Must come before anything changes the current option, as that is the one drawn without
        // its focus. The 0 returned becomes the run's answer, and the result code tells why.
        draw_option(bar_, current(), bar_.foreground, bar_.background, look_);
        module().result = result;
        if (show_pointer) Montre_Souris();
        return 0;
    }

    Answer chosen(int number) {
        module().result = BAR_OK;
        return finished(number);
    }

    void move_to(int number) {
        // The old option loses its focus colours while current() still names it; after the
        // assignment its number would be gone.
        draw_option(bar_, current(), bar_.foreground, bar_.background, look_);
        current() = number;
        draw_option(bar_, current(), FOCUS_FOREGROUND, FOCUS_BACKGROUND, look_);
        Aide(option(current()).help, BLACK);
    }

    Answer key(const Event& event) {
        // Without leave at 1, Tab and Escape go on to the tests below like other keys.
        if (event.key == KEY_TAB && bar_.leave == 1) return finished(leave(BAR_LEFT, true));
        if (event.key == KEY_ESCAPE && bar_.leave == 1)
            return finished(leave(BAR_LEFT_BY_ESCAPE, true));
        const int upper = upper_key(event.key);
        // An extended key has its code in event.scan, so it is kept out of the hot key search.
        // When two options share a hot key, the lower number is chosen.
        for (int i = 1; event.key != KEY_EXTENDED && i <= count(); ++i) {
            if (option(i).hot_key != upper) continue;
            draw_option(bar_, current(), bar_.foreground, bar_.background, look_);
            draw_option(bar_, i, FOCUS_FOREGROUND, FOCUS_BACKGROUND, look_);
            current() = i;
            return chosen(i);
        }
        if (event.key == KEY_ENTER) {
            draw_option(bar_, current(), FOCUS_FOREGROUND, FOCUS_BACKGROUND, look_);
            wait_buttons_released();
            // Redraws the buttons in their own colours, which removes the focus; a menu line keeps
            // its chosen option highlighted.
            if (bar_.layout == BAR_BUTTONS) Set_Bar(number_);
            return chosen(current());
        }
        if (event.key == KEY_EXTENDED) {
            const bool menu = bar_.layout == BAR_MENU_LINE;
            // Up and Down move the focus among buttons only; a menu line ignores them.
            const bool back = event.scan == SCAN_LEFT || (!menu && event.scan == SCAN_UP);
            const bool forward = event.scan == SCAN_RIGHT || (!menu && event.scan == SCAN_DOWN);
            // The focus wraps at both ends: with two options, Left from 1 goes to 2 and Right from
            // 2 to 1.
            if (back) move_to(current() == 1 ? count() : current() - 1);
            if (forward) move_to(current() == count() ? 1 : current() + 1);
        }
        return going_on();
    }

    Answer pointer(const PointerState& pointer) {
        int left = 1, top = 1, right = COLUMNS;
        Get_Window_Position(left, top, right);
        // Tested before the press outside: the window's top row is 200 in the bar's coordinates,
        // usually above the options, so a bar that may be left would otherwise end instead of
        // letting the window be dragged.
        if (relative(bar_) && pointer.buttons != 0 && pointer.row == top &&
            pointer.column >= left && pointer.column <= right) {
            Move_Window();
            // The origin has moved with the window, so the last cell is taken again in the new
            // coordinates.
            pointer_in(bar_, last_x_, last_y_);
            return going_on();
        }
        int x = pointer.column, y = pointer.row;
        to_bar_place(bar_, x, y);
        // The limits are those of the rectangle around all the options, so a press in a gap
        // between two buttons does not leave the bar.
        if (bar_.leave == 1 && pointer.buttons != 0 &&
            (x < min_x_ || x > max_x_ || y < min_y_ || y > max_y_)) {
            pass_press_on(pointer);
            return finished(leave(BAR_LEFT, false));
        }
        // The focus follows the pointer only when it moves; otherwise a pointer resting on a
        // button would undo each arrow key. Off the options, the last one keeps the focus.
        if (x != last_x_ || y != last_y_) {
            last_x_ = x;
            last_y_ = y;
            const int pointed = option_at(bar_, x, y);
            if (pointed != 0 && pointed != current()) {
                draw_option(bar_, current(), bar_.foreground, bar_.background, look_);
                current() = pointed;
                Aide(option(current()).help, BLACK);
                draw_option(bar_, current(), FOCUS_FOREGROUND, FOCUS_BACKGROUND, look_);
            }
        }
        const int pressed = pointer.buttons != 0 ? option_at(bar_, x, y) : 0;
        if (pressed == 0) return going_on(POLL_MS);
        // Set here too, since a press may come on an option the pointer was already resting on,
        // with no move to give it the focus.
        current() = pressed;
        const BarOption& o = option(pressed);
        if (look_ == LOOK_RAISED)
            Set_Bar_Opt(o.x, o.y, o.label, WHITE, bar_.background, LOOK_PRESSED);
        // The choice is given only after the release, with a raised button shown pressed until
        // then.
        wait_buttons_released();
        if (look_ == LOOK_RAISED)
            Set_Bar_Opt(o.x, o.y, o.label, WHITE, bar_.background, LOOK_RAISED);
        Montre_Souris();
        return chosen(pressed);
    }

    const int number_;
    const Bar& bar_;
    const int look_;
    // In the bar's coordinates, so for a relative bar they stay right when the window is dragged.
    int min_x_ = 0, max_x_ = 0, min_y_ = 0, max_y_ = 0;
    int last_x_ = 0, last_y_ = 0;
};

} // namespace

int Active_Bar(int bar_number) {
    Bar* found = find_bar(bar_number);
    if (!found) return 0;
    const Bar& bar = *found;
    const int count = static_cast<int>(bar.options.size());
    // Guards BarRun, which reads the first option without a test.
    if (count < 1 || count > MAX_BAR_OPTIONS) {
        module().result = BAR_NO_OPTIONS;
        return 0;
    }
    int& current = module().current;
    if (current < 1 || current > count) current = 1;
    // Only the focused option is drawn here, so Set_Bar has to come first to show the others.
    draw_option(bar, current, FOCUS_FOREGROUND, FOCUS_BACKGROUND, drawn_look(bar));
    Montre_Souris();
    BarRun run(bar_number, bar);
    return run_modal(run);
}

void Clear_Line_Bar(int bar_number) {
    Bar* bar = find_bar(bar_number);
    if (!bar) return;
    if (bar->layout != BAR_MENU_LINE) {
        module().result = BAR_NOT_A_MENU_LINE;
        return;
    }
    const int x = bar_screen_x(bar->x), y = bar_screen_y(bar->y);
    for (int column = x; column <= COLUMNS; ++column)
        put_cell(column, y, ' ', attribute(bar->foreground, bar->background));
    module().result = BAR_OK;
}

// The cells on the screen stay as they are; a box removes its window afterwards.
void Delete_Bar(int bar_number) {
    module().bars.release(bar_number, module().result, BAR_OK, BAR_NOT_IN_USE);
}

int Get_Bar_Result() { return module().result; }

int bar_option_count(int bar_number) {
    // Uses get rather than find_bar, so asking leaves the result code of the last operation alone.
    const Bar* bar = module().bars.get(bar_number);
    return bar ? static_cast<int>(bar->options.size()) : 0;
}

bool bar_option(int bar_number, int option, BarOption& out) {
    // A bar not in use counts 0 options, so every number is refused here and the pointer below is
    // never null.
    if (option < 1 || option > bar_option_count(bar_number)) return false;
    out = module().bars.get(bar_number)->options[static_cast<size_t>(option - 1)];
    return true;
}

int bar_current_option() { return module().current; }

// Not checked against any bar: Set_Bar and Active_Bar bring a number out of range back to 1.
void set_bar_current_option(int option) { module().current = option; }

} // namespace ui
