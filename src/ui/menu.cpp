// Pull-down menus, a menu's answers to the keys and the mouse while it runs,
// and the manager. The ten records and the result code live in the toolkit's
// state; a shown menu's window belongs to the window stack, so that closing
// it gives back what the menu covered.
#include "ui/menu.h"

#include <algorithm>
#include <vector>

#include "platform/lifecycle.h"
#include "ui/bar.h"
#include "ui/toolbox.h"
#include "ui/windows.h"

namespace ui {

namespace {

constexpr size_t TITLE_LIMIT = 74;
constexpr size_t TEXT_LIMIT = 79;

// Frame cells a separator joins, single and double line.
constexpr uint8_t LINE_HORIZONTAL = 0xC4;  // ─
constexpr uint8_t SINGLE_VERTICAL = 0xB3;  // │
constexpr uint8_t SINGLE_TEE_LEFT = 0xC3;  // ├
constexpr uint8_t SINGLE_TEE_RIGHT = 0xB4; // ┤
constexpr uint8_t DOUBLE_VERTICAL = 0xBA;  // ║
constexpr uint8_t DOUBLE_TEE_LEFT = 0xC7;  // ╟
constexpr uint8_t DOUBLE_TEE_RIGHT = 0xB6; // ╢

MenuTable& module() { return toolkit.menus; }

bool is_separator(const std::string& label) { return Str_Pos(label, MENU_SEPARATOR) >= 0; }

// The menu of a number in use, or nullptr with result 5.
Menu* find(int menu) { return module().menus.find(menu, module().result, MENU_NOT_IN_USE); }

// A separator's line is one cell shorter than its label (as if it held a µ);
// an ordinary label takes its visible width, so that a label without µ stays
// inside the frame as well.
int option_width(const MenuOption& option) {
    if (is_separator(option.label)) return std::max(0, static_cast<int>(option.label.size()) - 1);
    return label_width(option.label);
}

// The label padded with spaces to the menu's width (a separator to one more
// byte, the width of its line plus one).
std::string padded(const Menu& menu, const MenuOption& option) {
    std::string label = option.label;
    const int missing = menu.width - option_width(option);
    if (missing > 0) label.append(static_cast<size_t>(missing), ' ');
    return label;
}

void draw_option(const Menu& menu, int index, bool highlighted) {
    const MenuOption& option = menu.options[static_cast<size_t>(index - 1)];
    Set_Menu_Opt(menu.x + 1, menu.y + index, padded(menu, option),
                 highlighted ? WHITE : menu.foreground, highlighted ? BLACK : menu.background);
}

bool selectable(const Menu& menu, int index) {
    return index >= 1 && index <= static_cast<int>(menu.options.size()) &&
           !is_separator(menu.options[static_cast<size_t>(index - 1)].label);
}

// The next option that is not a separator, stepping by direction with
// wrap-around; the start itself when there is none.
int step(const Menu& menu, int from, int direction) {
    const int count = static_cast<int>(menu.options.size());
    int index = from;
    for (int tries = 0; tries < count; ++tries) {
        index += direction;
        if (index < 1) index = count;
        if (index > count) index = 1;
        if (selectable(menu, index)) return index;
    }
    return from;
}

// The option under the cell, 0 when the cell is not on one.
int option_at(const Menu& menu, int column, int row) {
    if (column <= menu.x || column >= menu.right) return 0;
    const int index = row - menu.y;
    return selectable(menu, index) ? index : 0;
}

bool inside(const Menu& menu, int column, int row) {
    return column >= menu.x && column <= menu.right && row >= menu.y && row <= menu.bottom;
}

void make_current(const Menu& menu, int& current, int index) {
    if (index == current) return;
    Cache_Souris();
    if (current != 0) draw_option(menu, current, false);
    current = index;
    draw_option(menu, current, true);
    Montre_Souris();
    Aide(menu.options[static_cast<size_t>(current - 1)].help, BLACK);
}

// Leaves the menu with its current option drawn in the menu's colours.
int leave(const Menu& menu, int current, int result, int value) {
    Cache_Souris();
    if (current != 0) draw_option(menu, current, false);
    Montre_Souris();
    module().result = result;
    return value;
}

} // namespace

void Init_Menu_Session() { module() = MenuTable{}; }

int Define_Menu(int x, int y, int foreground, int background, int shadow, const std::string& title,
                int leave) {
    int number = 0;
    Menu* made = module().menus.take(number, module().result, MENU_NO_FREE_NUMBER);
    if (!made) return MENU_FAILED;
    Menu& menu = *made;
    menu.x = clamp_place(x);
    menu.y = clamp_place(y);
    menu.foreground = foreground;
    menu.background = background;
    menu.shadow = shadow;
    menu.title = title.substr(0, TITLE_LIMIT);
    menu.leave = leave;
    module().result = MENU_OK;
    return number;
}

int New_Menu_Option(int menu_number, const std::string& label, const std::string& help) {
    Menu* menu = find(menu_number);
    if (!menu) return 0;
    if (menu->options.size() >= MAX_MENU_OPTIONS) {
        module().result = MENU_TOO_MANY_OPTIONS;
        return 0;
    }
    MenuOption option;
    option.label = label.substr(0, TEXT_LIMIT);
    option.help = help.substr(0, TEXT_LIMIT);
    option.hot_key = hot_key(option.label);
    menu->options.push_back(option);
    module().result = MENU_OK;
    return static_cast<int>(menu->options.size());
}

void Set_Menu(int menu_number) {
    Menu* menu = find(menu_number);
    if (!menu) return;
    if (menu->options.empty()) {
        module().result = MENU_TOO_MANY_OPTIONS;
        return;
    }
    menu->width = 0;
    for (const MenuOption& option : menu->options)
        menu->width = std::max(menu->width, option_width(option));
    menu->right = menu->x + menu->width + 1;
    menu->bottom = menu->y + static_cast<int>(menu->options.size()) + 1;
    Set_Window(menu->x, menu->y, menu->right, menu->bottom, menu->foreground, menu->background,
               FRAME_SINGLE, menu->shadow, menu->title);
    if (Get_Window_Result() != WINDOW_OK) {
        module().result = MENU_NO_MEMORY;
        return;
    }
    Set_Menu_Option(menu_number);
    module().result = MENU_OK;
}

void Set_Menu_Option(int menu_number) {
    Menu* menu = find(menu_number);
    if (!menu) return;
    Cache_Souris();
    for (int i = 1; i <= static_cast<int>(menu->options.size()); ++i) draw_option(*menu, i, false);
    Montre_Souris();
    module().result = MENU_OK;
}

void Set_Menu_Opt(int x, int y, const std::string& label, int foreground, int background) {
    if (!is_separator(label)) {
        print_label(x, y, label, foreground, background);
        return;
    }
    const int length = std::max(0, static_cast<int>(label.size()) - 1);
    const uint8_t colours = attribute(foreground, background);
    for (int i = 0; i < length; ++i) put_cell(x + i, y, LINE_HORIZONTAL, colours);
    const int end = x + length;
    if (cell_character(x - 1, y) == SINGLE_VERTICAL) {
        put_cell(x - 1, y, SINGLE_TEE_LEFT, cell_attribute(x - 1, y));
        if (cell_character(end, y) == SINGLE_VERTICAL)
            put_cell(end, y, SINGLE_TEE_RIGHT, cell_attribute(end, y));
    } else if (cell_character(x - 1, y) == DOUBLE_VERTICAL) {
        put_cell(x - 1, y, DOUBLE_TEE_LEFT, cell_attribute(x - 1, y));
        if (cell_character(end, y) == DOUBLE_VERTICAL)
            put_cell(end, y, DOUBLE_TEE_RIGHT, cell_attribute(end, y));
    }
}

namespace {

// A menu while it runs: its current option (0 in a menu of nothing but
// separators), and whether a button was down at the last look.
class MenuRun : public Element {
  public:
    explicit MenuRun(const Menu& menu) : menu_(menu) {}

    void start() {
        const int first = selectable(menu_, 1) ? 1 : step(menu_, 1, 1);
        if (selectable(menu_, first)) make_current(menu_, current_, first);
    }

    Answer handle(const Event& event) override {
        return event.is_key ? key(event) : pointer(event.pointer);
    }

    int closed() override { return leave(menu_, current_, MENU_OK, 0); }

  private:
    Answer pointer(const PointerState& pointer) {
        const int column = pointer.column, row = pointer.row, buttons = pointer.buttons;
        if (buttons != 0) {
            held_ = true;
            if (inside(menu_, column, row)) {
                const int under = option_at(menu_, column, row);
                if (under != 0) make_current(menu_, current_, under);
            } else if (column == menu_.x && row == menu_.y - 1) {
                return finished(leave(menu_, current_, MENU_OK, 0));
            } else if (menu_.leave == 1) {
                pass_press_on(pointer);
                return finished(leave(menu_, current_, MENU_LEFT, 0));
            }
        } else if (held_) {
            held_ = false;
            const int under = inside(menu_, column, row) ? option_at(menu_, column, row) : 0;
            if (under != 0) {
                make_current(menu_, current_, under);
                return finished(under);
            }
        }
        return going_on(POLL_MS);
    }

    Answer key(const Event& event) {
        if (event.key == KEY_ESCAPE) return finished(leave(menu_, current_, MENU_OK, 0));
        if (event.key == KEY_TAB && menu_.leave == 1)
            return finished(leave(menu_, current_, MENU_LEFT, 0));
        if (event.key == KEY_ENTER) return finished(current_ != 0 ? current_ : 1);
        if (event.key == KEY_EXTENDED) {
            if (event.scan == SCAN_LEFT) return finished(MENU_TO_LEFT);
            if (event.scan == SCAN_RIGHT) return finished(MENU_TO_RIGHT);
            if (current_ != 0 && event.scan == SCAN_UP)
                make_current(menu_, current_, step(menu_, current_, -1));
            if (current_ != 0 && event.scan == SCAN_DOWN)
                make_current(menu_, current_, step(menu_, current_, 1));
            return going_on();
        }
        const int wanted = upper_key(event.key);
        for (int i = 1; i <= static_cast<int>(menu_.options.size()); ++i) {
            if (selectable(menu_, i) &&
                menu_.options[static_cast<size_t>(i - 1)].hot_key == wanted) {
                make_current(menu_, current_, i);
                return finished(i);
            }
        }
        return going_on();
    }

    const Menu& menu_;
    int current_ = 0;
    bool held_ = false;
};

} // namespace

int Active_Menu(int menu_number) {
    Menu* found = find(menu_number);
    if (!found) return MENU_FAILED;
    const Menu& menu = *found;
    if (menu.options.empty()) {
        module().result = MENU_TOO_MANY_OPTIONS;
        return MENU_FAILED;
    }
    module().result = MENU_OK;
    Set_Menu_Option(menu_number);
    MenuRun run(menu);
    run.start();
    Montre_Souris();
    return run_modal(run);
}

void Remove_Menu() { Remove_Window(); }

void Delete_Menu(int menu_number) {
    module().menus.release(menu_number, module().result, MENU_OK, MENU_NOT_IN_USE);
}

int Get_Menu_Result() { return module().result; }

int Get_Menu_XH(int menu) { return field_or_zero(find(menu), &Menu::x); }
int Get_Menu_YH(int menu) { return field_or_zero(find(menu), &Menu::y); }
int Get_Menu_XB(int menu) { return field_or_zero(find(menu), &Menu::right); }
int Get_Menu_YB(int menu) { return field_or_zero(find(menu), &Menu::bottom); }

void Add_Menu(MenuLine& line, int menu) {
    if (line.count < 0 || line.count >= MAX_LINE_MENUS) {
        module().result = MENU_TOO_MANY_OPTIONS;
        return;
    }
    line.menus[static_cast<size_t>(line.count)] = menu;
    ++line.count;
    module().result = MENU_OK;
}

int Menu_Manager(MenuLine& line, int start) {
    if (line.count < 1 || line.count > MAX_LINE_MENUS) return 0;
    // Only options that have a menu can be opened: a start past them (the
    // design accepts up to 25) would run a menu that does not exist.
    int option = (start < 1 || start > line.count) ? 1 : start;
    for (;;) {
        Set_Bar(line.bar);
        BarOption shown;
        if (bar_option(line.bar, option, shown))
            Set_Bar_Opt(shown.x, shown.y, shown.label, WHITE, BLACK, LOOK_PRESSED);
        const int menu = line.menus[static_cast<size_t>(option - 1)];
        Set_Menu(menu);
        int choice = MENU_FAILED;
        // A menu that could not open has no window to close either.
        if (Get_Menu_Result() == MENU_OK) {
            choice = Active_Menu(menu);
            const int result = Get_Menu_Result();
            Remove_Menu();
            module().result = result;
        }
        if (choice == MENU_TO_RIGHT && !platform::quit_requested()) {
            option = option % line.count + 1;
            continue;
        }
        if (choice == MENU_TO_LEFT && !platform::quit_requested()) {
            option = option == 1 ? line.count : option - 1;
            continue;
        }
        line.last_option = option;
        Set_Bar(line.bar);
        return (choice >= 1 && choice <= MENU_LAST_CHOICE) ? choice : 0;
    }
}

} // namespace ui
