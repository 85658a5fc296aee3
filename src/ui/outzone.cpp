// Event zones and the scheduler. The module owns the five scheduler records
// with their zones and the zone result code; the elements the zones run stay
// owned by their own modules.
#include "ui/outzone.h"

#include <utility>
#include <vector>

#include "platform/platform.h"
#include "ui/bar.h"
#include "ui/list.h"
#include "ui/menu.h"
#include "ui/select.h"
#include "ui/slots.h"
#include "ui/toolbox.h"

namespace ui {

namespace {

constexpr int LEFT_BY_TAB = 26;
constexpr int LEFT_BY_ESCAPE = 28;
// The idle task runs at this pace at least while nothing happens; the wait
// between two calls ends at once when a key or the mouse comes.
constexpr int IDLE_WAIT_MS = 10;

struct Zone {
    int left = 0, top = 0, right = 0, bottom = 0;
    int shortcut = 0, extended = 0;
    int element = 0, type = 0;
};

struct SchedulerRecord {
    IdleTask idle;
    std::vector<Zone> zones;
};

struct ZoneModule {
    Slots<SchedulerRecord, MAX_SCHEDULERS> schedulers;
    int result = ZONE_OK;
};

ZoneModule module;

SchedulerRecord* find(int scheduler) { return module.schedulers.get(scheduler); }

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
    case ZONE_BAR:
        Set_Bar(zone.element);
        value = Active_Bar(zone.element);
        result = Get_Bar_Result();
        break;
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

void Init_Zone_Session() { module = ZoneModule{}; }

int New_Scheduler(IdleTask idle) {
    const int number = module.schedulers.take_highest();
    if (number == 0) {
        module.result = ZONE_NO_FREE_SCHEDULER;
        return 0;
    }
    module.schedulers.get(number)->idle = std::move(idle);
    module.result = ZONE_OK;
    return number;
}

int New_Zone(int scheduler, int left, int top, int right, int bottom, int shortcut, int extended,
             int type, int element) {
    SchedulerRecord* record = find(scheduler);
    if (!record || record->zones.size() >= MAX_ZONES) {
        module.result = ZONE_REFUSED;
        return 0;
    }
    record->zones.push_back(
        Zone{left, top, right, bottom, shortcut & 0xFF, extended, element & 0xFF, type & 0xFF});
    module.result = ZONE_OK;
    return static_cast<int>(record->zones.size());
}

int Scheduler(int scheduler, ZoneOutcome& outcome) {
    const SchedulerRecord* found = find(scheduler);
    if (!found || found->zones.empty()) return 0;
    const SchedulerRecord& record = *found;
    const int count = static_cast<int>(record.zones.size());

    int chosen = 0; // zone number, 0 for none
    bool wait = true;
    for (;;) {
        bool have_key = false;
        int key = 0;
        int extended = 0;
        int buttons = 0; // a quick click the wait saw counts for the scan
        if (wait) {
            chosen = 0;
            Montre_Souris();
            while (!(have_key = take_key(key)) && (buttons = Etat_Boutons_Immediat()) == 0) {
                run_idle(record);
                platform::wait_for_input(IDLE_WAIT_MS);
            }
            if (platform::quit_requested()) return 0;
            if (have_key && key == KEY_EXTENDED) {
                key = platform::read_key();
                extended = 1;
            }
        }

        const auto [column, row, pressed] = read_pointer();
        buttons |= pressed;
        for (int number = 1; number <= count; ++number) {
            run_idle(record);
            const Zone& zone = record.zones[static_cast<size_t>(number - 1)];
            if (have_key && zone.shortcut == key && zone.extended == extended) chosen = number;
            if (!have_key && buttons != 0 && inside(zone, column, row)) {
                chosen = number;
                break;
            }
        }
        if (chosen == 0) {
            // The key, or a press on no zone, is dropped.
            if (!have_key) platform::wait_for_input(IDLE_WAIT_MS);
            wait = true;
            continue;
        }

        const Zone& zone = record.zones[static_cast<size_t>(chosen - 1)];
        int value = 0;
        int result = 0;
        run_element(zone, value, result);
        if (platform::quit_requested()) return 0;
        if (value == 0 && result == LEFT_BY_TAB) {
            chosen = chosen % count + 1;
            wait = false;
            continue;
        }
        if (value == 0 && result == LEFT_BY_ESCAPE) return 0;
        outcome = ZoneOutcome{zone.type, zone.element, value};
        return zone.type;
    }
}

void Delete_Last_Scheduled_Task(int scheduler) {
    SchedulerRecord* record = find(scheduler);
    if (record && !record->zones.empty()) record->zones.pop_back();
}

void Kill_Scheduler(int scheduler) {
    if (!find(scheduler)) return;
    module.schedulers.release(scheduler);
    module.result = ZONE_OK;
}

int Get_Zone_Result() { return module.result; }

} // namespace ui
