// Selection boxes: their drawing, and a box's answers to the keys and the
// mouse while it runs. The eleven records with their options and the result
// code live in the toolkit's state; the box's window belongs to the window
// stack, and its OK and ANNULER buttons are drawn as bar buttons are.
#include "ui/select.h"

#include <algorithm>
#include <vector>

#include "ui/bar.h"
#include "ui/toolbox.h"
#include "ui/windows.h"

namespace ui {

namespace {

constexpr size_t TITLE_LIMIT = 69;
constexpr size_t LABEL_LIMIT = 69;
constexpr size_t HELP_LIMIT = 79;

constexpr int LOWEST_ROW = 24; // row 25 is the help line
constexpr uint16_t EDIT_CURSOR = 0x0607;
// The buttons sit 28 and 16 columns left of the right edge; a box narrower
// than this would put OK on or past its left frame (even off the screen), so
// a box with buttons is at least this wide, which leaves one space between
// the frame and OK.
constexpr int MIN_WIDTH_WITH_BUTTONS = 30;
// Distances from the right edge to the first and last cell of each button; pointer() tests presses
// against the same cells the labels fill. With right at 40, OK covers columns 12 to 17 and ANNULER
// columns 24 to 34. A change to either label's length has to be matched here.
constexpr int OK_FROM_RIGHT = 28;
constexpr int OK_LAST_FROM_RIGHT = 23;
constexpr int CANCEL_FROM_RIGHT = 16;
constexpr int CANCEL_LAST_FROM_RIGHT = 6;

SelectTable& module() { return toolkit.selects; }

// The box of a number in use, or nullptr with the result code set, so even a plain getter changes
// the result when its number is not in use.
Select* find(int box) { return module().boxes.find(box, module().result, SELECT_NOT_IN_USE); }

int count_of(const Select& box) { return static_cast<int>(box.options.size()); }
bool valid_option(const Select& box, int option) { return option >= 1 && option <= count_of(box); }
SelectOption& option_of(Select& box, int option) {
    return box.options[static_cast<size_t>(option - 1)];
}
// A title-bar box is one row shorter (see Set_Select), and the smaller gap makes up for it: the
// buttons keep the same distance from the options in every style.
int button_gap(const Select& box) { return box.style == FRAME_TITLE_BAR ? 1 : 2; }
int button_row(const Select& box) { return box.bottom - button_gap(box); }
// The last row an option may take: two above the buttons, or the button row itself in an embedded
// box, which has no buttons. Drawing and mouse presses share this limit, so an option that is not
// drawn cannot be clicked.
int last_option_row(const Select& box) {
    return box.embedded == 1 ? button_row(box) : button_row(box) - 2;
}

// Counted in bytes, a µ included, so a label holding one is measured a cell wider than it shows.
size_t longest_label(const Select& box) {
    size_t longest = 0;
    for (const SelectOption& option : box.options) longest = std::max(longest, option.label.size());
    return longest;
}

void draw_option(const Select& box, int option) {
    // A box lowered to row 24 has fewer rows than options: the ones that do
    // not fit are not drawn over its buttons, its frame or the cells below.
    if (box.y + 1 + option > last_option_row(box)) return;
    const SelectOption& shown = box.options[static_cast<size_t>(option - 1)];
    std::string text = box.tick == SELECT_CHECK_BOXES ? cp437(shown.ticked ? " [√] " : " [ ] ")
                                                      : cp437(shown.ticked ? " (■) " : " ( ) ");
    std::string label = shown.label;
    // Padding to the longest label makes every option's background reach equally far, whatever its
    // own length.
    label.resize(std::max(label.size(), longest_label(box)), ' ');
    Set_Select_Opt(box.x + 1, box.y + 1 + option, text + label, box.foreground, box.background,
                   LOOK_FLAT);
}

// Redraws all the options, since ticking a radio button also changes the row of the one that loses
// its tick.
void draw_marks(const Select& box) {
    Cache_Souris();
    for (int option = 1; option <= count_of(box); ++option) draw_option(box, option);
    Montre_Souris();
}

std::string ok_label() { return cp437("  µOK  "); }
std::string cancel_label() { return cp437("  µANNULER  "); }

void draw_buttons(const Select& box) {
    Cache_Souris();
    Set_Select_Opt(box.right - OK_FROM_RIGHT, button_row(box), ok_label(), BLACK, GREEN,
                   LOOK_RAISED);
    Set_Select_Opt(box.right - CANCEL_FROM_RIGHT, button_row(box), cancel_label(), BLACK, GREEN,
                   LOOK_RAISED);
    Montre_Souris();
}

// A button drawn pressed until the mouse buttons are up, then raised again.
void press(const Select& box, int from_right, const std::string& label) {
    const int x = box.right - from_right;
    Cache_Souris();
    Set_Select_Opt(x, button_row(box), label, BLACK, GREEN, LOOK_PRESSED);
    Montre_Souris();
    wait_buttons_released();
    Cache_Souris();
    Set_Select_Opt(x, button_row(box), label, BLACK, GREEN, LOOK_RAISED);
    Montre_Souris();
}

// The answer OK gives. In a box of check boxes it is only the lowest of those ticked; the others
// are read one by one with Select_Option_Selected.
int first_ticked(const Select& box) {
    for (int option = 1; option <= count_of(box); ++option)
        if (box.options[static_cast<size_t>(option - 1)].ticked) return option;
    return 0;
}

void untick_all(Select& box) {
    for (SelectOption& option : box.options) option.ticked = false;
}

// Enter or a press on an option: a check box flips, a radio button becomes
// the one ticked.
void choose(Select& box, int option) {
    if (box.tick == SELECT_CHECK_BOXES) {
        option_of(box, option).ticked = !option_of(box, option).ticked;
    } else {
        // Clearing first leaves exactly one tick, and choosing the option already ticked keeps it
        // ticked.
        untick_all(box);
        option_of(box, option).ticked = true;
    }
}

} // namespace

void Init_Select_Session() { module() = SelectTable{}; }

// Fills a free record and draws nothing. The default option is stored unchecked because no option
// exists yet; Set_Select and Active_Select test it against the count when they use it. The right
// and bottom edges are computed by Set_Select.
int Define_Select(int x, int y, int default_option, int style, int foreground, int background,
                  int shadow, int embedded, int tick, const std::string& title) {
    int number = 0;
    Select* made = module().boxes.take(number, module().result, SELECT_TOO_MANY_BOXES);
    if (!made) return 0;
    Select& box = *made;
    box.x = clamp_place(x);
    box.y = clamp_place(y);
    box.default_option = default_option;
    box.style = style;
    box.foreground = foreground;
    box.background = background;
    box.shadow = shadow;
    box.embedded = embedded;
    box.tick = tick;
    box.title = title.substr(0, TITLE_LIMIT);
    module().result = SELECT_OK;
    return number;
}

int New_Select_Option(int box_number, const std::string& label, const std::string& help) {
    Select* box = find(box_number);
    if (!box) return 0;
    if (count_of(*box) >= MAX_SELECT_OPTIONS) {
        module().result = SELECT_TOO_MANY_OPTIONS;
        return 0;
    }
    SelectOption option;
    option.label = label.substr(0, LABEL_LIMIT);
    option.help = help.substr(0, HELP_LIMIT);
    // Taken from the shortened label, so only the part that is kept can give a hot key.
    option.hot_key = hot_key(option.label);
    box->options.push_back(option);
    module().result = SELECT_OK;
    return count_of(*box);
}

void Set_Select(int box_number) {
    Select* found = find(box_number);
    if (!found) return;
    Select& box = *found;
    // Six more than the longest label: five cells for the mark and its spaces, and one because
    // right is the frame's own column.
    const int width = static_cast<int>(longest_label(box)) + 6;
    box.right = box.x + (box.embedded == 1 ? width : std::max(width, MIN_WIDTH_WITH_BUTTONS));
    // With y at 5 and 3 options, bottom is 13, the buttons are on row 11 and the options on rows 7
    // to 9. A title bar makes bottom 12 with the same rows inside; an embedded box without one
    // ends at row 11.
    box.bottom = box.y + count_of(box) + 5;
    if (box.style == FRAME_TITLE_BAR) --box.bottom;
    if (box.embedded == 1) box.bottom -= 2;
    // Comes after the style adjustments, so that the limit applies to the final height. Whatever
    // options no longer fit are skipped by draw_option.
    box.bottom = std::min(box.bottom, LOWEST_ROW);
    Set_Window(box.x, box.y, box.right, box.bottom, box.foreground, box.background, box.style,
               box.shadow, box.title);
    if (Get_Window_Result() != WINDOW_OK) {
        module().result = SELECT_NO_MEMORY;
        return;
    }
    if (box.embedded != 1) draw_buttons(box);
    // Ticked before draw_marks so that the default shows at once; a default outside the options is
    // ignored.
    if (valid_option(box, box.default_option)) option_of(box, box.default_option).ticked = true;
    draw_marks(box);
    module().result = SELECT_OK;
}

void Set_Select_Opt(int x, int y, const std::string& label, int foreground, int background,
                    int look) {
    Set_Bar_Opt(x, y, label, foreground, background, look);
}

namespace {

// A box while it runs: the cursor sits on the current option between events,
// and every way out puts the caller's cursor shape back.
class SelectRun : public Element {
  public:
    // The cursor shape is read here, so the object must be built before the first place_cursor()
    // changes it.
    explicit SelectRun(Select& box) : box_(box), saved_cursor_(Get_Cursor()) {}

    void place_cursor() const {
        Set_Cursor(EDIT_CURSOR);
        // Column x + 3 is the mark itself: the option's text starts at x + 1 with a space and the
        // opening bracket. The row is the one draw_option uses.
        GotoXy(box_.x + 3, box_.y + 1 + box_.current);
        Montre_Souris();
    }

    Answer handle(const Event& event) override {
        const Answer answer = event.is_key ? key(event) : pointer(event.pointer);
        // A finished run has already restored the caller's cursor shape, and placing the cursor
        // again would undo that.
        if (!answer.done) place_cursor();
        return answer;
    }

    // A closed window gives the same answer as Escape: the current option with SELECT_OK.
    int closed() override { return finish(SELECT_OK, box_.current).value; }

  private:
    Answer finish(int result, int value) const {
        Set_Cursor(saved_cursor_);
        module().result = result;
        return finished(value);
    }
    Answer ok() const {
        press(box_, OK_FROM_RIGHT, ok_label());
        return finish(SELECT_OK, first_ticked(box_));
    }
    // Only the returned value tells a cancel from an OK. Ticks are changed in the record as they
    // are made, and they stay as they are here.
    Answer cancel() const {
        press(box_, CANCEL_FROM_RIGHT, cancel_label());
        return finish(SELECT_OK, SELECT_CANCELLED);
    }
    bool embedded() const { return box_.embedded == 1; }
    bool radio() const { return box_.tick != SELECT_CHECK_BOXES; }

    Answer key(const Event& event) {
        const int key = upper_key(event.key);
        // Tested before the options' hot keys, so in a box with buttons the letters A and O always
        // mean ANNULER and OK, in either case.
        if (!embedded() && key == 'A') return cancel();
        if (!embedded() && key == 'O') return ok();
        if (key == KEY_ESCAPE) return finish(SELECT_OK, box_.current);
        if (key == KEY_TAB && embedded()) return finish(SELECT_LEFT, 0);
        // A reference into the record, so a move made below is what place_cursor() and closed()
        // see.
        int& current = box_.current;
        if (key == KEY_EXTENDED) {
            switch (event.scan) {
            case SCAN_HOME: current = 1; break;
            case SCAN_END: current = count_of(box_); break;
            // Up and Down stop at the first and last option instead of wrapping round as a menu
            // does.
            case SCAN_UP: current = std::max(1, current - 1); break;
            case SCAN_DOWN: current = std::min(count_of(box_), current + 1); break;
            default: break;
            }
        } else if (key == KEY_ENTER) {
            choose(box_, current);
            // An embedded radio box ends as soon as Enter picks an option; the marks are drawn
            // first so that the new tick is seen. A hot key only moves the tick and the run goes
            // on.
            if (embedded() && radio()) {
                draw_marks(box_);
                return finish(SELECT_OK, current);
            }
        } else {
            for (int option = 1; option <= count_of(box_); ++option) {
                SelectOption& o = option_of(box_, option);
                // A hot key of 0 stands for none and must not match. The first option with the key
                // wins.
                if (o.hot_key == 0 || o.hot_key != key) continue;
                // With all ticks cleared, the flip below can only set a radio button, while a
                // check box really toggles.
                if (radio()) untick_all(box_);
                o.ticked = !o.ticked;
                current = option;
                break;
            }
        }
        Aide(option_of(box_, current).help, BLACK);
        draw_marks(box_);
        return going_on();
    }

    Answer pointer(const PointerState& pointer) {
        const int column = pointer.column, row = pointer.row, buttons = pointer.buttons;
        if (buttons == 0) return going_on(POLL_MS);
        // The frame counts as inside, so a press on it does not leave an embedded box.
        const bool outside =
            column < box_.x || column > box_.right || row < box_.y || row > box_.bottom;
        if (outside && embedded()) {
            pass_press_on(pointer);
            return finish(SELECT_LEFT, 0);
        }
        // The inverse of the row in draw_option: with y at 5, row 7 is option 1.
        const int option = row - box_.y - 1;
        if (column > box_.x && column < box_.right && row >= box_.y + 2 &&
            row <= last_option_row(box_) && valid_option(box_, option)) {
            box_.current = option;
            choose(box_, option);
            draw_marks(box_);
            Aide(option_of(box_, box_.current).help, BLACK);
            // Without this wait a button held down would be seen again at the next look, and a
            // check box would flip back and forth.
            wait_buttons_released();
            if (embedded() && radio()) return finish(SELECT_OK, option);
            return going_on();
        }
        if (!embedded() && row == button_row(box_)) {
            if (column >= box_.right - OK_FROM_RIGHT && column <= box_.right - OK_LAST_FROM_RIGHT)
                return ok();
            if (column >= box_.right - CANCEL_FROM_RIGHT &&
                column <= box_.right - CANCEL_LAST_FROM_RIGHT)
                return cancel();
        }
        return going_on(POLL_MS);
    }

    Select& box_;
    const uint16_t saved_cursor_;
};

} // namespace

int Active_Select(int box_number) {
    Select* found = find(box_number);
    if (!found) return 0;
    Select& box = *found;
    // A box without options is reported as not in use; past this test, option_of can rely on at
    // least one option.
    if (box.options.empty() || count_of(box) > MAX_SELECT_OPTIONS) {
        module().result = SELECT_NOT_IN_USE;
        return 0;
    }
    module().result = SELECT_OK;
    const bool has_default = valid_option(box, box.default_option);
    // Only a radio box with nothing ticked gets its default here; an earlier choice is kept, and
    // check boxes may all be empty.
    if (box.tick != SELECT_CHECK_BOXES && first_ticked(box) == 0 && has_default)
        option_of(box, box.default_option).ticked = true;
    // Without a default the cursor starts on the first option rather than on
    // the blank row above it, where Enter would have nothing to tick.
    box.current = has_default ? box.default_option : 1;
    // Drawn again because the ticks may have changed since Set_Select showed the box.
    draw_marks(box);
    if (box.embedded != 1) draw_buttons(box);
    SelectRun run(box);
    Aide(option_of(box, box.current).help, BLACK);
    run.place_cursor();
    return run_modal(run);
}

// 0 stands for an unticked option as well as for a bad box or option number; a bad option leaves
// the result code as it was.
int Select_Option_Selected(int box_number, int option) {
    Select* box = find(box_number);
    if (!box || !valid_option(*box, option)) return 0;
    return option_of(*box, option).ticked ? 1 : 0;
}

int Get_Nb_Select_Options(int box_number) {
    const Select* box = find(box_number);
    return box ? count_of(*box) : 0;
}

// Takes no box number: it closes the top window, so the box must be the last one opened. The
// record and its ticks remain until Delete_Select.
void Remove_Select() { Remove_Window(); }

void Delete_Select(int box_number) {
    module().boxes.release(box_number, module().result, SELECT_OK, SELECT_NOT_IN_USE);
}

int Get_Select_Result() { return module().result; }

int Get_Select_XH(int box) { return field_or_zero(find(box), &Select::x); }
int Get_Select_YH(int box) { return field_or_zero(find(box), &Select::y); }
// Right and bottom are those computed by the last Set_Select.
int Get_Select_XB(int box) { return field_or_zero(find(box), &Select::right); }
int Get_Select_YB(int box) { return field_or_zero(find(box), &Select::bottom); }

} // namespace ui
