#include "support/ui_script.h"

#include "platform/headless/headless.h"
#include "ui/dialogs.h"
#include "ui/toolbox.h"

namespace ui_script {

namespace {
// Pumps between two scripted events: an element's loop pumps a few times a
// pass, so each event is seen on its own.
constexpr uint64_t GAP = 20;
} // namespace

void start_toolkit() {
    headless::reset();
    ui::reset_toolbox();
    ui::start_sessions();
    ui::New_Screen('.', ui::LIGHT_GREY, ui::BLUE);
}

Script::Script() : at_(headless::pumps()) {}

Script& Script::keys(std::initializer_list<int> codes) {
    for (int code : codes) {
        at_ += GAP;
        if (code & EXTENDED)
            headless::queue_extended_key(code & 0xFF, at_);
        else
            headless::queue_text_key(code, at_);
    }
    return *this;
}

Script& Script::text(const std::string& utf8) {
    // Character by character, as the host's text input delivers them.
    for (size_t i = 0; i < utf8.size();) {
        size_t end = i + 1;
        while (end < utf8.size() && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) ++end;
        at_ += GAP;
        headless::queue_text(utf8.substr(i, end - i), at_);
        i = end;
    }
    return *this;
}

Script& Script::click(int column, int row, int buttons) {
    at_ += GAP;
    headless::queue_mouse(column, row, 0, at_);
    at_ += GAP;
    headless::queue_mouse(column, row, buttons, at_);
    at_ += GAP;
    headless::queue_mouse(column, row, 0, at_);
    return *this;
}

Script& Script::tap(int column, int row, int buttons) {
    at_ += GAP;
    headless::queue_mouse(column, row, buttons, at_);
    // Two pumps: fewer than lie between two button readings of an element's
    // loop, so that exactly one of them sees the press.
    headless::queue_mouse(column, row, 0, at_ + 2);
    at_ += 2;
    return *this;
}

Script& Script::instant_click(int column, int row, int clicks) {
    at_ += GAP;
    headless::queue_mouse(column, row, 1, at_, clicks);
    headless::queue_mouse(column, row, 0, at_);
    return *this;
}

Script& Script::double_click(int column, int row) {
    instant_click(column, row, 1);
    return instant_click(column, row, 2);
}

Script& Script::pause(uint64_t pumps) {
    at_ += pumps;
    return *this;
}

std::string cells(int x, int y, int count) {
    return headless::row_text(y).substr(static_cast<size_t>(x - 1), static_cast<size_t>(count));
}

std::string cp(const std::string& utf8) { return ui::cp437(utf8); }

} // namespace ui_script
