// Event zones and the scheduler, which is an element of its own: it answers
// a shortcut or a press on a zone by running that zone's element. The five
// records with their zones and the result code live in the toolkit's state;
// the elements the zones run stay owned by their own modules.
#include "ui/outzone.h"

#include <utility>
#include <vector>

#include "platform/lifecycle.h"
#include "ui/bar.h"
#include "ui/list.h"
#include "ui/menu.h"
#include "ui/select.h"
#include "ui/toolbox.h"

namespace ui {

namespace {

constexpr int LEFT_BY_TAB = 26;
constexpr int LEFT_BY_ESCAPE = 28;
// The idle task runs at this pace at least while nothing happens; the wait
// between two calls ends at once when a key or the mouse comes.
constexpr int IDLE_WAIT_MS = 10;

ZoneTable& module() { return toolkit.zones; }

SchedulerRecord* find(int scheduler) { return module().schedulers.get(scheduler); }

void run_idle(const SchedulerRecord& record) {
    if (record.idle) record.idle();
}

bool inside(const Zone& zone, int column, int row) {
    return column >= zone.left && column <= zone.right && row >= zone.top && row <= zone.bottom;
}

// Runs the zone's element: what it returned, and its module's result code.
void run_element(const Zone& zone, int& value, int& result) {
    switch (zone.type) {
    case ZONE_MENU:
        value = Active_Menu(zone.element);
        result = Get_Menu_Result();
        break;
    case ZONE_BAR: {
        Set_Bar(zone.element);
        // The help line follows the focus, as the bar's own moves make it.
        BarOption option;
        if (bar_option(zone.element, bar_current_option(), option)) Aide(option.help, BLACK);
        value = Active_Bar(zone.element);
        result = Get_Bar_Result();
        break;
    }
    case ZONE_LIST:
        value = Active_List(zone.element);
        result = Get_List_Result();
        break;
    case ZONE_SELECT:
        value = Active_Select(zone.element);
        result = Get_Select_Result();
        break;
    default: // an element kind the scheduler does not know ends the run with nothing
        value = 0;
        result = 0;
        break;
    }
}

} // namespace

void Init_Zone_Session() { module() = ZoneTable{}; }

int New_Scheduler(IdleTask idle) {
    int number = 0;
    SchedulerRecord* made =
        module().schedulers.take(number, module().result, ZONE_NO_FREE_SCHEDULER, true);
    if (!made) return 0;
    made->idle = std::move(idle);
    module().result = ZONE_OK;
    return number;
}

int New_Zone(int scheduler, int left, int top, int right, int bottom, int shortcut, int extended,
             int type, int element) {
    SchedulerRecord* record = find(scheduler);
    if (!record || record->zones.size() >= MAX_ZONES) {
        module().result = ZONE_REFUSED;
        return 0;
    }
    record->zones.push_back(
        Zone{left, top, right, bottom, shortcut & 0xFF, extended, element & 0xFF, type & 0xFF});
    module().result = ZONE_OK;
    return static_cast<int>(record->zones.size());
}

namespace {

// A scheduler while it runs: it waits for a zone's shortcut or a press on a
// zone, running the idle task while nothing happens, then runs that zone.
class SchedulerRun : public Element {
  public:
    SchedulerRun(const SchedulerRecord& record, ZoneOutcome& outcome)
        : record_(record), outcome_(outcome) {}

    Answer handle(const Event& event) override {
        if (!event.is_key && event.pointer.buttons == 0) {
            run_idle(record_);
            return going_on(IDLE_WAIT_MS);
        }
        const int chosen = zone_for(event);
        if (chosen != 0) {
            // The press that gave the focus is the element's own: a click
            // too quick for it to see the button down still counts there.
            if (!event.is_key) pass_press_on(event.pointer);
            return run_zones(chosen);
        }
        // The key, or a press on no zone, is dropped.
        Montre_Souris();
        return going_on(event.is_key ? 0 : IDLE_WAIT_MS);
    }

    int closed() override { return 0; }

    // Runs from a zone given the focus without waiting.
    int start_at(int zone) { return run_zones(zone).value; }

  private:
    int count() const { return static_cast<int>(record_.zones.size()); }
    const Zone& zone(int number) const { return record_.zones[static_cast<size_t>(number - 1)]; }

    // The zone a key or a press gives the focus to, the zones scanned in order
    // with the idle task once for each: for a key the last zone with that
    // shortcut, for a press the first zone under it; 0 for none.
    int zone_for(const Event& event) const {
        const bool extended = event.is_key && event.key == KEY_EXTENDED;
        const int shortcut = extended ? event.scan : event.key;
        int chosen = 0;
        for (int number = 1; number <= count(); ++number) {
            run_idle(record_);
            const Zone& z = zone(number);
            if (event.is_key && z.shortcut == shortcut && z.extended == (extended ? 1 : 0))
                chosen = number;
            if (!event.is_key && event.pointer.buttons != 0 &&
                inside(z, event.pointer.column, event.pointer.row))
                return number;
        }
        return chosen;
    }

    // Runs the zone's element, passing the focus on while one is left by Tab
    // or a press outside it: to the next zone, or to the zone pressed; or
    // by another zone's shortcut typed in it (an extended key: an Alt+letter
    // is never the element's own text), which reaches it as a Tab.
    Answer run_zones(int chosen) {
        for (;;) {
            const Zone& focused = zone(chosen);
            int value = 0;
            int result = 0;
            int shortcut_zone = 0;
            {
                const ChildEventFilter shortcuts([&](Event& event) {
                    shortcut_zone = 0;
                    if (!event.is_key || event.key != KEY_EXTENDED) return;
                    const int target = zone_for(event);
                    if (target == 0 || target == chosen) return;
                    shortcut_zone = target;
                    event = Event{};
                    event.is_key = true;
                    event.key = KEY_TAB;
                });
                run_element(focused, value, result);
            }
            if (platform::quit_requested()) return finished(0);
            if (value == 0 && result == LEFT_BY_TAB && shortcut_zone != 0) {
                chosen = shortcut_zone;
                continue;
            }
            if (value == 0 && result == LEFT_BY_TAB) {
                // A press that left the element goes on to the zone it fell
                // on; on the element's own zone (outside the element itself)
                // it is spent, or the two would hand it back and forth.
                Event press;
                press.pointer = read_pointer();
                const int pressed = zone_for(press);
                if (pressed != 0 && pressed != chosen) pass_press_on(press.pointer);
                chosen = pressed != 0 ? pressed : chosen % count() + 1;
                continue;
            }
            if (value == 0 && result == LEFT_BY_ESCAPE) {
                outcome_ = ZoneOutcome{focused.type, focused.element, 0};
                return finished(0);
            }
            outcome_ = ZoneOutcome{focused.type, focused.element, value};
            return finished(focused.type);
        }
    }

    const SchedulerRecord& record_;
    ZoneOutcome& outcome_;
};

} // namespace

int Scheduler(int scheduler, ZoneOutcome& outcome) {
    const SchedulerRecord* record = find(scheduler);
    if (!record || record->zones.empty()) return 0;
    Montre_Souris();
    SchedulerRun run(*record, outcome);
    return run_modal(run);
}

int Scheduler_From(int scheduler, int zone, ZoneOutcome& outcome) {
    const SchedulerRecord* record = find(scheduler);
    if (!record || zone < 1 || zone > static_cast<int>(record->zones.size()))
        return Scheduler(scheduler, outcome);
    Montre_Souris();
    SchedulerRun run(*record, outcome);
    return run.start_at(zone);
}

void Delete_Last_Scheduled_Task(int scheduler) {
    SchedulerRecord* record = find(scheduler);
    if (record && !record->zones.empty()) record->zones.pop_back();
}

void Kill_Scheduler(int scheduler) {
    // A number not in use leaves the result code as it was.
    if (find(scheduler)) module().schedulers.release(scheduler, module().result, ZONE_OK, ZONE_OK);
}

int Get_Zone_Result() { return module().result; }

} // namespace ui
