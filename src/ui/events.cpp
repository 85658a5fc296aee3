// The keys and the mouse read for the toolkit, and the modal loop. The mouse
// readings' pending buttons live in the toolkit's state.
#include "ui/events.h"

#include <algorithm>
#include <utility>

#include "platform/lifecycle.h"
#include "platform/text_input.h"
#include "ui/cp437.h"
#include "ui/state.h"

namespace ui {

namespace {

// Below the space a key code is a control key (or an extended key's 0).
constexpr int FIRST_CHARACTER = 0x20;

int read_mouse(int& column, int& row) {
    int buttons = 0;
    platform::mouse_state(column, row, buttons);
    return platform::mouse_present() ? buttons : 0;
}

int& pending_buttons() { return toolkit.mouse.pending_buttons; }

// Takes a waiting key into the event: false when none waits, or when the
// one read is a character code page 437 lacks.
bool take_key(Event& event) {
    if (!platform::key_waiting()) return false;
    const int code = platform::read_key();
    if (code < FIRST_CHARACTER) {
        event.key = code;
        // An extended key goes whole: its scan code left behind would reach
        // the next reader as a character of its own.
        if (code == KEY_EXTENDED) event.scan = platform::read_key();
    } else {
        const int character = cp437_code(static_cast<char32_t>(code));
        if (character < 0) return false;
        event.key = character;
    }
    event.is_key = true;
    return true;
}

} // namespace

// ---- Mouse ----

int Souris_Presente() {
    platform::reset_mouse();
    pending_buttons() = 0;
    return platform::mouse_present() ? 1 : 0;
}

void Montre_Souris() {
    platform::show_mouse();
    platform::show_mouse();
}

void Cache_Souris() { platform::hide_mouse(); }

int Etat_Boutons_Immediat() {
    if (!platform::mouse_present()) return 0;
    int column = 1, row = 1;
    const int buttons = read_mouse(column, row) | pending_buttons();
    pending_buttons() = 0;
    return buttons;
}

int Etat_Boutons() {
    const int first = Etat_Boutons_Immediat();
    if (first == 0) return 0;
    for (;;) {
        const int now = Etat_Boutons_Immediat();
        if (now == 0 || now >= BUTTON_MIDDLE || platform::quit_requested()) break;
        platform::wait_for_input(POLL_MS);
    }
    return first;
}

int Xtext_Souris() {
    int column = 1, row = 1;
    pending_buttons() |= read_mouse(column, row);
    return column;
}

int Ytext_Souris() {
    int column = 1, row = 1;
    pending_buttons() |= read_mouse(column, row);
    return row;
}

PointerState read_pointer() {
    PointerState state;
    state.buttons = read_mouse(state.column, state.row) | pending_buttons();
    pending_buttons() = 0;
    if (state.buttons != 0) state.clicks = std::max(1, platform::mouse_clicks());
    return state;
}

void pass_press_on(const PointerState& pointer) { pending_buttons() |= pointer.buttons; }

void wait_buttons_released() {
    while (Etat_Boutons_Immediat() != 0 && !platform::quit_requested())
        platform::wait_for_input(POLL_MS);
}

// ---- The modal loop ----

Event next_event() {
    Event event;
    if (take_key(event)) return event;
    event.pointer = read_pointer();
    return event;
}

namespace {

// One run of the modal loop deeper while it lives.
class Nesting {
  public:
    Nesting() { ++toolkit.modal.depth; }
    ~Nesting() { --toolkit.modal.depth; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;
};

} // namespace

int run_modal(Element& element) {
    const Nesting nesting;
    const ModalLoop& modal = toolkit.modal;
    const bool filtered = modal.filter && modal.filtered_depth == modal.depth;
    for (;;) {
        if (platform::quit_requested()) return element.closed();
        Event event = next_event();
        if (platform::quit_requested()) return element.closed();
        if (filtered) modal.filter(event);
        const Answer answer = element.handle(event);
        if (answer.done) return answer.value;
        if (answer.wait_ms > 0) {
            platform::wait_for_input(answer.wait_ms);
            // A look at the mouse before the keys are looked at again: a
            // click that came and went meanwhile waits for the next button
            // reading.
            int column = 1, row = 1;
            pending_buttons() |= read_mouse(column, row);
        }
    }
}

ChildEventFilter::ChildEventFilter(std::function<void(Event&)> filter)
    : saved_depth_(toolkit.modal.filtered_depth), saved_filter_(std::move(toolkit.modal.filter)) {
    toolkit.modal.filtered_depth = toolkit.modal.depth + 1;
    toolkit.modal.filter = std::move(filter);
}

ChildEventFilter::~ChildEventFilter() {
    toolkit.modal.filtered_depth = saved_depth_;
    toolkit.modal.filter = std::move(saved_filter_);
}

} // namespace ui
