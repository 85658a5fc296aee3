// The numbered records an element kind keeps (bars, menus, lists, boxes,
// schedulers): a fixed table of records, numbered from 1, each free or in
// use. Internal to the toolkit: each module keeps its own table and its own
// result code; only the bookkeeping is shared.
#pragma once

#include <array>
#include <cstddef>

namespace ui {

template <typename Record, int N> class Slots {
  public:
    // The record of a number in use, or nullptr.
    Record* get(int number) { return in_use(number) ? &records[index(number)] : nullptr; }
    const Record* get(int number) const {
        return in_use(number) ? &records[index(number)] : nullptr;
    }
    // The same, noting not_in_use in the module's result code when there is
    // none.
    Record* find(int number, int& result, int not_in_use) {
        Record* record = get(number);
        if (!record) result = not_in_use;
        return record;
    }
    // Takes the lowest free number (the highest with from_top), its record
    // fresh: the record, its number in number; nullptr and 0, with full
    // noted in the module's result code, when all are in use.
    Record* take(int& number, int& result, int full, bool from_top = false) {
        number = from_top ? take_from(N, -1) : take_from(1, 1);
        if (number == 0) result = full;
        return get(number);
    }
    // Frees a number in use, its record cleared, noting ok in the module's
    // result code; not_in_use when it is not in use.
    void release(int number, int& result, int ok, int not_in_use) {
        if (!find(number, result, not_in_use)) return;
        records[index(number)] = Record{};
        used[index(number)] = false;
        result = ok;
    }

  private:
    static size_t index(int number) { return static_cast<size_t>(number - 1); }
    int take_from(int first, int direction) {
        for (int number = first; number >= 1 && number <= N; number += direction) {
            if (used[index(number)]) continue;
            used[index(number)] = true;
            records[index(number)] = Record{};
            return number;
        }
        return 0;
    }
    bool in_use(int number) const { return number >= 1 && number <= N && used[index(number)]; }

    std::array<bool, N> used{};
    std::array<Record, N> records{};
};

// A field of the record found, 0 when there is none: the corner accessors.
template <typename Record, typename Field>
Field field_or_zero(const Record* record, Field Record::*field) {
    return record ? record->*field : Field{};
}

} // namespace ui
