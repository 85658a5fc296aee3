// The text screen's input, as a DOS program reads it: a queue of typed
// characters and key codes, and the mouse in text cells; the toolkit, the
// debugger and the keyboard guide read it. A host provides all of it,
// filling the queue from its event pump (the queue and the routing that fills
// it are shared: platform/host.h).
#pragma once

namespace platform {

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

} // namespace platform
