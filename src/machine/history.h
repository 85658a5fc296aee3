// The machine's recent past in memory: the newest kept state whole, and for
// each older one only the blocks in which it differs from the state after
// it, so that a step back copies those blocks in and the oldest state is
// dropped by forgetting them. States are plain bytes of a fixed size (the
// machine record's), compared and copied as such; each older state also
// keeps its span, the time from it to the state after it (in the caller's
// units, the frames of the machine), and each state a mark of the caller's
// (the rewind's: which tape was in the player).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

class StateHistory {
  public:
    // States of `state_size` bytes; at most `max_span` of time back from the
    // newest, and at most `max_bytes` of memory for all of them: past either,
    // the oldest go first.
    StateHistory(size_t state_size, uint64_t max_span, size_t max_bytes);

    // Takes `now` as the newest state, with its mark, `span` after the one it
    // replaces, which is kept as its differences to it.
    void keep(const uint8_t* now, uint32_t span, uint64_t mark = 0);
    // The newest state is dropped and the one before it becomes the newest.
    // Returns the span gone back, 0 (nothing changed) when none is older.
    uint32_t step_back();

    // The newest state's bytes; null while nothing is kept.
    const uint8_t* newest() const { return newest_.empty() ? nullptr : newest_.data(); }
    // The mark the newest state was kept with.
    uint64_t newest_mark() const { return newest_mark_; }
    // The span the next step back goes back; 0 when none is older.
    uint32_t next_span() const { return older_.empty() ? 0 : older_.back().span; }
    // The time from the oldest kept state to the newest.
    uint64_t span() const { return span_; }
    size_t older_states() const { return older_.size(); }
    // The bytes of the newest state's differences to the one before it.
    size_t last_difference() const { return last_size_; }
    // The memory the history holds, the newest state included.
    size_t bytes() const;
    void clear();

  private:
    struct Older {
        // Runs of (blocks skipped, blocks given, their bytes), the counts as
        // 7-bit groups: newest_ made into the state before it.
        std::vector<uint8_t> runs;
        uint32_t span;
        uint64_t mark;
    };
    void drop_oldest();

    size_t state_size_;
    uint64_t max_span_;
    size_t max_bytes_;
    std::vector<uint8_t> newest_;
    uint64_t newest_mark_ = 0;
    std::deque<Older> older_;
    uint64_t span_ = 0;
    size_t older_bytes_ = 0;
    std::vector<uint8_t> spare_; // the runs of the state dropped last, written again
    size_t last_size_ = 0;
};
