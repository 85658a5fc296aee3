// The history of states: the blocks that changed from one kept state to the
// next, found by comparing long stretches first, kept as runs of their old
// bytes.
#include "machine/history.h"

#include <cstring>

namespace {

// States are compared and kept in blocks: a changed block is kept whole,
// which bounds the work of a state by the blocks that changed (and the
// memory of the oldest states by the state's size), whatever the pattern of
// the changes.
constexpr size_t BLOCK = 64;
// Stretches of blocks compared at once first: most of the machine does not
// change from one kept state to the next.
constexpr size_t STRETCH = 1024;
// What a kept difference costs besides its bytes: its vector and the
// allocator's bookkeeping.
constexpr size_t ENTRY_OVERHEAD = sizeof(std::vector<uint8_t>) + 16;

void put_count(std::vector<uint8_t>& out, size_t v) {
    while (v >= 0x80) {
        out.push_back(static_cast<uint8_t>(v | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<uint8_t>(v));
}

size_t get_count(const uint8_t*& at) {
    size_t v = 0;
    for (int shift = 0;; shift += 7) {
        const uint8_t b = *at++;
        v |= static_cast<size_t>(b & 0x7F) << shift;
        if (!(b & 0x80)) return v;
    }
}

// Block `block` of two states of n bytes (the last block may be short).
// Of a whole block the compiler makes a few wide compares, no call.
bool block_differs(const uint8_t* a, const uint8_t* b, size_t block, size_t n) {
    const size_t at = block * BLOCK;
    if (at + BLOCK > n) return std::memcmp(a + at, b + at, n - at) != 0;
    return std::memcmp(a + at, b + at, BLOCK) != 0;
}

// Writes into `out` the blocks of `older` that differ in `now`, as runs of
// (blocks skipped, blocks given, their bytes), and makes `older` equal to
// `now` on the way.
void take_differences(uint8_t* older, const uint8_t* now, size_t n, std::vector<uint8_t>& out) {
    out.clear();
    const size_t blocks = (n + BLOCK - 1) / BLOCK;
    size_t written = 0; // the block after the last run
    size_t block = 0;
    while (block < blocks) {
        const size_t at = block * BLOCK;
        if (at % STRETCH == 0 && at + STRETCH <= n &&
            std::memcmp(older + at, now + at, STRETCH) == 0) {
            block += STRETCH / BLOCK;
            continue;
        }
        if (!block_differs(older, now, block, n)) {
            ++block;
            continue;
        }
        size_t end = block + 1;
        while (end < blocks && block_differs(older, now, end, n)) ++end;
        const size_t to = end * BLOCK < n ? end * BLOCK : n;
        put_count(out, block - written);
        put_count(out, end - block);
        out.insert(out.end(), older + at, older + to);
        std::memcpy(older + at, now + at, to - at);
        written = block = end;
    }
}

void apply_differences(uint8_t* state, size_t n, const std::vector<uint8_t>& runs) {
    const uint8_t* at = runs.data();
    const uint8_t* const end = at + runs.size();
    size_t block = 0;
    while (at < end) {
        block += get_count(at);
        const size_t count = get_count(at);
        const size_t from = block * BLOCK;
        const size_t to = (block + count) * BLOCK < n ? (block + count) * BLOCK : n;
        std::memcpy(state + from, at, to - from);
        at += to - from;
        block += count;
    }
}

} // namespace

StateHistory::StateHistory(size_t state_size, uint64_t max_span, size_t max_bytes)
    : state_size_(state_size), max_span_(max_span), max_bytes_(max_bytes) {}

void StateHistory::keep(const uint8_t* now, uint32_t span, uint64_t mark) {
    const uint64_t older_mark = newest_mark_;
    newest_mark_ = mark;
    if (newest_.empty()) {
        newest_.assign(now, now + state_size_);
        return;
    }
    // The runs of the state dropped last are written again: no allocation
    // and no copy once the history is full. Room for a little more than the
    // last difference is made first; runs that end much smaller than their
    // room are cut down.
    std::vector<uint8_t> runs = std::move(spare_);
    spare_ = {};
    runs.reserve(last_size_ + last_size_ / 8 + 256);
    take_differences(newest_.data(), now, state_size_, runs);
    last_size_ = runs.size();
    if (runs.capacity() > 2 * runs.size() + 4096) runs.shrink_to_fit();
    older_bytes_ += runs.capacity() + ENTRY_OVERHEAD;
    older_.push_back(Older{std::move(runs), span, older_mark});
    span_ += span;
    while (!older_.empty() && (span_ > max_span_ || bytes() > max_bytes_)) drop_oldest();
}

uint32_t StateHistory::step_back() {
    if (older_.empty()) return 0;
    Older& last = older_.back();
    apply_differences(newest_.data(), state_size_, last.runs);
    const uint32_t span = last.span;
    newest_mark_ = last.mark;
    older_bytes_ -= last.runs.capacity() + ENTRY_OVERHEAD;
    span_ -= span;
    older_.pop_back();
    last_size_ = 0;
    return span;
}

size_t StateHistory::bytes() const { return newest_.capacity() + spare_.capacity() + older_bytes_; }

void StateHistory::clear() {
    newest_ = {};
    newest_mark_ = 0;
    older_.clear();
    span_ = 0;
    older_bytes_ = 0;
    spare_ = {};
    last_size_ = 0;
}

void StateHistory::drop_oldest() {
    Older& oldest = older_.front();
    older_bytes_ -= oldest.runs.capacity() + ENTRY_OVERHEAD;
    span_ -= oldest.span;
    spare_ = std::move(oldest.runs);
    older_.pop_front();
}
