// The machine's dialogs, each one toolkit element in the dialogs' look.
#include "ui/dialogs.h"

#include <algorithm>

#include "platform/lifecycle.h"
#include "ui/bar.h"
#include "ui/boxes.h"
#include "ui/list.h"
#include "ui/loadbox.h"
#include "ui/menu.h"
#include "ui/outzone.h"
#include "ui/select.h"
#include "ui/toolbox.h"
#include "ui/windows.h"

namespace ui {

namespace {

// The text window: its corners, and where its field starts.
constexpr int TEXT_LEFT = 10, TEXT_TOP = 10, TEXT_RIGHT = 70, TEXT_BOTTOM = 14;
constexpr int FIELD_X = 13, FIELD_Y = 12;

} // namespace

void start_sessions() {
    Set_Display();
    Init_Window_Session();
    Init_Menu_Session();
    Init_Bar_Session();
    Init_List_Session();
    Init_Select_Session();
    Init_Zone_Session();
}

void show_message(const std::string& title, const std::string& message) {
    Box_Message(title, message, FRAME_TITLE_BAR, SHADOW_BLACK, BLACK, LIGHT_GREY);
}

bool confirm(const std::string& title, const std::string& question) {
    return Confirme(title, question, FRAME_TITLE_BAR, SHADOW_BLACK, BLACK, LIGHT_GREY) == 1;
}

bool choose_file(const std::string& pattern, std::string& name, const std::string& folder) {
    return Get_File_Name(pattern, name, folder) == 1;
}

bool ask_text(const std::string& title, const std::string& prompt, int max_length,
              std::string& typed) {
    // The field ends inside the window, one cell before its right edge.
    const int room = TEXT_RIGHT - 1 - FIELD_X - static_cast<int>(prompt.size());
    Set_Window(TEXT_LEFT, TEXT_TOP, TEXT_RIGHT, TEXT_BOTTOM, BLACK, LIGHT_GREY, FRAME_TITLE_BAR,
               SHADOW_BLACK, title);
    typed.clear();
    const InputEnd end =
        edit_line(typed, FIELD_X, FIELD_Y, std::clamp(max_length, 0, std::max(room, 0)), prompt, 0,
                  BLACK, LIGHT_GREY);
    Remove_Window();
    return end == InputEnd::Enter && !platform::quit_requested();
}

} // namespace ui
