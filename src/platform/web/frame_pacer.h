// When the page's loop lets the machine run a frame: one for each tick of
// the frame clock, however the display's refreshes fall between the ticks
// (none in some refreshes at 144 Hz, two in some at 30 Hz), so that the
// machine keeps the clock's 50.13 frames a second at any refresh rate. Ticks
// the page fell further behind than MOST_TICKS_BEHIND (a hidden page, a
// browser busy elsewhere) are missed, as a slow frame's are on the desktop.
// Plain C++: tested without a browser.
#pragma once

#include <cstdint>

namespace web {

class FramePacer {
  public:
    static constexpr uint64_t MOST_TICKS_BEHIND = 4;

    // A display refresh begins, the clock at `ticks`.
    void refresh(uint64_t ticks) {
        if (ticks > granted_ + MOST_TICKS_BEHIND) granted_ = ticks - MOST_TICKS_BEHIND;
    }
    // Whether a frame may run now, the clock at `ticks`: always, unless the
    // last frame asked for the next tick and the clock has not come to it;
    // once it has, that tick is the one the program sees.
    bool may_run(uint64_t ticks) {
        if (!waiting_) return true;
        if (granted_ >= ticks) return false;
        ++granted_;
        waiting_ = false;
        return true;
    }
    // A frame ran; `asked`: it ended asking for the next tick (the MO5's
    // speed), rather than going on at once (full speed, a pause's wait).
    void ran(bool asked) { waiting_ = waiting_ || asked; }
    // The tick the program sees.
    uint64_t granted() const { return granted_; }

  private:
    uint64_t granted_ = 0;
    bool waiting_ = false;
};

} // namespace web
