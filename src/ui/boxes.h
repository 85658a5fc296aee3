// The ready-made boxes: the message box with its OK, the yes/no confirmation,
// a framed box drawn without saving what it covers, and the critical-error
// box of the file operations. Texts are code page 437 bytes.
#pragma once

#include <string>

namespace ui {

// Shows a message in a window from (5, 12) to (75, 17) and waits for its OK.
void Box_Message(const std::string& title, const std::string& message, int style, int shadow,
                 int foreground, int background);
// Asks a yes/no question in the same window: 1 for Oui, 0 otherwise.
int Confirme(const std::string& title, const std::string& question, int style, int shadow,
             int foreground, int background);
// Draws a framed box as Set_Window draws a window, saving nothing.
void Set_Box(int left, int top, int right, int bottom, int foreground, int background, int style,
             int shadow, const std::string& title);

// What failed under a file operation: a device, or a disk drive (0 = A).
struct HardwareError {
    bool disk = true;
    int drive = 0;
};
inline constexpr int DEVICE_ERROR_VALUE = -1;
inline constexpr int DISK_ERROR_VALUE = 2; // file not found
// The critical-error handler: shows the error's message box, then gives the
// error value the failed operation reports (-1 for a device, 2 for a disk).
// No retry is ever offered.
// (was Hardware_Handler with a leading underscore: reserved before a capital)
int Hardware_Handler(const HardwareError& error);

} // namespace ui
