// The toolkit's window test subject: a framed window with accented text on
// the blue screen, and a message box over it waiting for its OK, on the SDL
// host. Ends when the box is answered or the window is closed.
#include "platform/lifecycle.h"
#include "platform/video.h"
#include "ui/bar.h"
#include "ui/boxes.h"
#include "ui/toolbox.h"
#include "ui/windows.h"

int main() {
    using namespace ui;
    if (!platform::init()) return 1;
    platform::show(platform::Surface::Text);
    Set_Cursor(0x2000);
    Set_Display();
    Init_Window_Session();
    Init_Bar_Session();
    Souris_Presente();
    New_Screen(' ', BLUE, BLUE);
    Set_Window(3, 2, 60, 10, WHITE, CYAN, FRAME_DOUBLE, SHADOW_BLACK, cp437("Fenêtre encadrée"));
    Print(6, 4, cp437("Accents : é è à ç ù ê"), BLACK, CYAN);
    Set_Advanced_Color(WHITE, RED);
    Box_Message(cp437("Attention"), cp437("Opération réussie, à bientôt."), FRAME_TITLE_BAR,
                SHADOW_GREY, YELLOW, BLUE);
    platform::shutdown();
    return 0;
}
