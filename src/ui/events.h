// The keys and the mouse as every element reads them, and the one modal loop
// that runs an element: it reads the next event (a key, or the pointer with
// its buttons), hands it to the element, and ends on the element's answer or
// once the user closes the window. Keys come in code page 437.
#pragma once

#include <functional>

namespace ui {

// Keys as the toolkit reads them; an extended key is 0 then its scan code.
inline constexpr int KEY_EXTENDED = 0;
inline constexpr int KEY_BACKSPACE = 8;
inline constexpr int KEY_TAB = 9;
inline constexpr int KEY_ENTER = 13;
inline constexpr int KEY_ESCAPE = 27;
inline constexpr int SCAN_HOME = 71;
inline constexpr int SCAN_UP = 72;
inline constexpr int SCAN_PAGE_UP = 73;
inline constexpr int SCAN_LEFT = 75;
inline constexpr int SCAN_RIGHT = 77;
inline constexpr int SCAN_END = 79;
inline constexpr int SCAN_DOWN = 80;
inline constexpr int SCAN_PAGE_DOWN = 81;
inline constexpr int SCAN_DELETE = 83;

// Buttons in the state word.
inline constexpr int BUTTON_LEFT = 1;
inline constexpr int BUTTON_RIGHT = 2;
inline constexpr int BUTTON_MIDDLE = 4;

// Waits poll the host this often at most, so that a dialog never spins.
inline constexpr int POLL_MS = 10;

// ---- Mouse ----

// Resets the driver (pointer hidden); 1 when a mouse is there, else 0.
int Souris_Presente();
// Shows the pointer: asked twice, so one hide left unmatched is undone too.
void Montre_Souris();
void Cache_Souris();
// The button state now, without waiting; 0 with no mouse.
// (was Etat_Boutons with a leading underscore: reserved before a capital)
int Etat_Boutons_Immediat();
// The button state now; when a button is down, returns that first state only
// once the buttons are back up (or the window was closed).
int Etat_Boutons();
// The pointer's column and row, from 1.
int Xtext_Souris();
int Ytext_Souris();
// Waits until every button is up, or the window was closed.
void wait_buttons_released();
// The pointer's column, row and buttons in one reading; the buttons include a
// quick click that an earlier reading of the place (Xtext_Souris) saw.
struct PointerState {
    int column = 1, row = 1, buttons = 0;
    int clicks = 0; // with buttons down: the quick clicks in a row (2: a double click)
};
PointerState read_pointer();
// Hands a press on to the next reading of the buttons: the press that ends an
// element's run (outside it) or gives a zone the focus is then the next
// element's first event, even when the button was let go before it looked.
void pass_press_on(const PointerState& pointer);

// ---- The modal loop ----

// What the loop hands an element: a key, or the pointer's place and buttons.
struct Event {
    bool is_key = false;
    int key = 0;  // a code page 437 character, a control key, or KEY_EXTENDED
    int scan = 0; // the scan code of an extended key
    PointerState pointer;
};

// How an element answers an event: done with the run's value, or going on,
// the loop waiting up to wait_ms for the next event (0: it looks at once).
struct Answer {
    bool done = false;
    int value = 0;
    int wait_ms = 0;
};
inline Answer finished(int value) { return Answer{true, value, 0}; }
inline Answer going_on(int wait_ms = 0) { return Answer{false, 0, wait_ms}; }

// An element while it runs (a bar, a list, a box, a menu, a scheduler, the
// line editor): it answers each event it is given, and says what its run
// gives when the user closes the window.
class Element {
  public:
    virtual ~Element() = default;
    virtual Answer handle(const Event& event) = 0;
    virtual int closed() = 0;
};

// Reads the next event: a waiting key (turned into code page 437; a
// character the page lacks is dropped), else the pointer (read_pointer).
Event next_event();

// Runs the element on the events until it is done: its value. A wait the
// element asks for ends with a look at the mouse, so that no two polls of
// the host in a row go by without one and a quick click is seen whenever it
// comes. Once the host asks to quit, before or after an event is read, the
// run ends with what closed() gives, and the event is dropped.
int run_modal(Element& element);

// While it lives, the runs of the modal loop one level below the caller's
// (those of the element the caller runs next, not the dialogs that element
// opens in turn) hand each event to the filter before their element sees
// it; the filter may change it. The filter before it is back afterwards.
class ChildEventFilter {
  public:
    explicit ChildEventFilter(std::function<void(Event&)> filter);
    ~ChildEventFilter();
    ChildEventFilter(const ChildEventFilter&) = delete;
    ChildEventFilter& operator=(const ChildEventFilter&) = delete;

  private:
    int saved_depth_;
    std::function<void(Event&)> saved_filter_;
};

} // namespace ui
