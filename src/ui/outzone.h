// Event zones and their scheduler: a dialog of several elements (menus,
// bars, lists, selection boxes) registers one screen rectangle and one
// shortcut key per element; the scheduler gives the focus to the zone that
// is clicked or whose shortcut is typed, runs its element, passes the focus
// on when the element is left by Tab, and runs an idle task while it waits.
#pragma once

#include <functional>

#include "ui/state.h"

namespace ui {

inline constexpr int MAX_ZONES = 24;

// Zone result codes.
inline constexpr int ZONE_OK = 0;
inline constexpr int ZONE_NO_MEMORY = 2;
inline constexpr int ZONE_NO_FREE_SCHEDULER = 30;
// A zone added to a scheduler not in use, or a 25th zone: the table keeps
// the size the toolkit's dialogs were laid out for (they use two) and says
// so rather than growing.
inline constexpr int ZONE_REFUSED = 31;

// Element types a zone runs.
inline constexpr int ZONE_MENU = 1;
inline constexpr int ZONE_BAR = 2;
inline constexpr int ZONE_LIST = 3;
inline constexpr int ZONE_SELECT = 4;

// What the dialog does while the scheduler waits (the file selector's clock).
using IdleTask = std::function<void()>;

// Which element ended a run of the scheduler, and what it returned (the
// bar's option, the list's return, and so on).
struct ZoneOutcome {
    int type = 0;
    int element = 0;
    int value = 0;
};

// All five scheduler numbers free.
void Init_Zone_Session();
// A new scheduler with its idle task (may be empty): its number, the highest
// one free, or 0 (result 30 when all five are used).
int New_Scheduler(IdleTask idle);
// Adds a zone at the end: the rectangle (bounds included), the shortcut (a
// key code, or with extended 1 an extended key's scan code: 0x1E is Alt+A)
// and the element it runs. The zone's number, or 0 with result 31.
int New_Zone(int scheduler, int left, int top, int right, int bottom, int shortcut, int extended,
             int type, int element);
// Waits for a press on a zone or a zone's shortcut, then runs its element,
// moving on to the next zone each time one is left by Tab or a press
// outside, or to the zone whose shortcut (an extended key) is typed in it;
// a bar run so shows its focused option's help. Returns the type of the
// element that ended the run, with the outcome filled; 0 when an element was
// left by Escape (the outcome then names it, with the value 0), the window
// was closed, or the scheduler has no zone or does not exist.
int Scheduler(int scheduler, ZoneOutcome& outcome);
// The same with the focus given to a zone at once, as its shortcut would
// (a zone that does not exist: the wait as Scheduler's).
int Scheduler_From(int scheduler, int zone, ZoneOutcome& outcome);
// Removes the last zone.
void Delete_Last_Scheduled_Task(int scheduler);
// Releases the zones and the record; the number becomes free.
void Kill_Scheduler(int scheduler);
// The result code of the last zone operation.
int Get_Zone_Result();

} // namespace ui
