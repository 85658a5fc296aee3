// The ready-made boxes: a window on the stack with a centred text and a bar
// of window-relative buttons, run until one is chosen.
#include "ui/boxes.h"

#include <algorithm>
#include <cstdio>

#include "ui/bar.h"
#include "ui/toolbox.h"
#include "ui/windows.h"

namespace ui {

namespace {

struct BoxButton {
    int x, y;
    const char* label;
    const char* help;
};

// Runs a box of the message box's shape: window, centred text, a bar of
// buttons at window-relative places. The bar's answer, or 0 when the window
// could not open (the stack is full): the caller's own window must not be
// closed then.
template <size_t N>
int run_box(const char* help_line, const std::string& title, const std::string& text, int style,
            int shadow, int foreground, int background, const BoxButton (&buttons)[N]) {
    Aide(cp437(help_line), BLACK);
    const int open_before = window_count();
    Set_Window(5, 12, 75, 17, foreground, background, style, shadow, title);
    if (window_count() == open_before) return 0;
    Sprint(14, text, foreground, background);
    const int bar = Define_Bar(201, 201, BLACK, GREEN, BAR_BUTTONS, LOOK_RAISED, 0);
    for (const BoxButton& button : buttons)
        New_Bar_Option(bar, button.x, button.y, cp437(button.label), cp437(button.help));
    Set_Bar(bar);
    Montre_Souris();
    const int answer = Active_Bar(bar);
    Delete_Bar(bar);
    Remove_Window();
    return answer;
}

} // namespace

void Box_Message(const std::string& title, const std::string& message, int style, int shadow,
                 int foreground, int background) {
    static constexpr BoxButton OK[] = {
        {229, 204, "    µOK    ", "Cliquez après avoir pris connaissance du message."}};
    run_box("Cliquez sur µ[OK]µ ou appuyez sur µENTERµ pour continuer.", title, message, style,
            shadow, foreground, background, OK);
}

int Confirme(const std::string& title, const std::string& question, int style, int shadow,
             int foreground, int background) {
    static constexpr BoxButton YES_NO[] = {
        {245, 204, "  µOui   ", "Vous confirmez l'action."},
        {256, 204, "  µNon   ", "Vous infimez l'action."},
    };
    const int answer = run_box("Cliquez sur µ[Oui]µ ou µ[NON]µ pour répondre à la question.", title,
                               question, style, shadow, foreground, background, YES_NO);
    return answer == 1 ? 1 : 0;
}

void Set_Box(int left, int top, int right, int bottom, int foreground, int background, int style,
             int shadow, const std::string& title) {
    Cache_Souris();
    ScreenCopy screen;
    draw_window(screen, left, top, right, bottom, foreground, background, style, shadow);
    screen.show();
    draw_window_title(left, right, top, foreground, background, style, title);
    Montre_Souris();
}

int Hardware_Handler(const HardwareError& error) {
    const std::string title = cp437("Attention, Erreur matérielle détectée.");
    if (!error.disk) {
        Box_Message(title, cp437("Un périphérique vient de provoquer une erreur matérielle."),
                    FRAME_TITLE_BAR, SHADOW_GREY, WHITE, RED);
        return DEVICE_ERROR_VALUE;
    }
    char message[64];
    std::snprintf(message, sizeof message, "Erreur de disque provenant du lecteur [%c:].",
                  'A' + std::clamp(error.drive, 0, 25));
    Box_Message(title, cp437(message), FRAME_TITLE_BAR, SHADOW_GREY, BLUE, LIGHT_GREY);
    return DISK_ERROR_VALUE;
}

} // namespace ui
