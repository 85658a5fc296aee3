// The history of states: every state stepped back to comes out byte for byte
// as it was kept, whatever changed between them (nothing, a byte, a block's
// edge, the short last block, everything), its mark with it; the oldest go
// once the span or the memory is used up.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "machine/history.h"

namespace {

using State = std::vector<uint8_t>;

// Larger than a few blocks and not a whole number of them, so that the last
// block is short.
constexpr size_t SIZE = 5000;

State changed(State s, size_t from, size_t to, uint8_t value) {
    for (size_t i = from; i < to; ++i) s[i] = static_cast<uint8_t>(value + i);
    return s;
}

TEST(StateHistory, EveryStateComesBackAsItWasKept) {
    struct Step {
        const char* what;
        size_t from, to;
        uint32_t span;
    };
    const Step steps[] = {
        {"nothing changed", 0, 0, 4},
        {"one byte", 1234, 1235, 4},
        {"the first byte", 0, 1, 3},
        {"the last byte, in the short last block", SIZE - 1, SIZE, 4},
        {"across a block's edge", 60, 70, 4},
        {"bytes far apart", 100, 101, 9},
        {"a long stretch", 1000, 3100, 4},
        {"everything", 0, SIZE, 16},
        {"a few bytes again", 4093, 4100, 1},
    };
    State state(SIZE, 0x11);
    std::vector<State> kept{state};
    StateHistory history(SIZE, 1000, 1 << 20);
    EXPECT_EQ(history.newest(), nullptr);
    EXPECT_EQ(history.step_back(), 0u) << "nothing to go back to";
    history.keep(state.data(), 0);
    uint64_t span = 0;
    for (const Step& s : steps) {
        state = changed(state, s.from, s.to, static_cast<uint8_t>(kept.size() * 7));
        if (s.from == 100) state[4900] ^= 0xFF;
        history.keep(state.data(), s.span, kept.size()); // its index, as its mark
        kept.push_back(state);
        span += s.span;
    }
    EXPECT_EQ(history.span(), span);
    EXPECT_EQ(history.older_states(), std::size(steps));
    for (size_t i = std::size(steps); i-- > 0;) {
        EXPECT_EQ(history.next_span(), steps[i].span) << steps[i].what;
        EXPECT_EQ(history.step_back(), steps[i].span) << steps[i].what;
        ASSERT_NE(history.newest(), nullptr);
        EXPECT_EQ(State(history.newest(), history.newest() + SIZE), kept[i])
            << "the state before " << steps[i].what;
        EXPECT_EQ(history.newest_mark(), i) << "its mark comes back with it";
    }
    EXPECT_EQ(history.step_back(), 0u) << "the oldest kept state stays";
    EXPECT_EQ(State(history.newest(), history.newest() + SIZE), kept[0]);

    // Kept on from a state stepped back to, the history goes on from there.
    const State after = changed(kept[0], 10, 20, 0x99);
    history.keep(after.data(), 4);
    EXPECT_EQ(history.step_back(), 4u);
    EXPECT_EQ(State(history.newest(), history.newest() + SIZE), kept[0]);
}

TEST(StateHistory, OldestStatesGoWhenTheSpanOrTheMemoryIsUsedUp) {
    struct Case {
        const char* name;
        uint64_t max_span;
        size_t max_bytes;
        size_t fewest_left, most_left; // of the 20 older states kept
    };
    // Each state differs from the one before in every block: its runs hold
    // a whole state's bytes.
    const Case cases[] = {
        {"twelve frames back at most, four a state", 12, 1 << 20, 3, 3},
        {"the span of exactly one state", 4, 1 << 20, 1, 1},
        // What a state's runs cost besides its bytes is the history's own.
        {"memory for the newest and five more", 1000, 6 * SIZE, 2, 5},
    };
    for (const Case& c : cases) {
        StateHistory history(SIZE, c.max_span, c.max_bytes);
        std::vector<State> kept;
        for (int i = 0; i <= 20; ++i) {
            kept.push_back(State(SIZE, static_cast<uint8_t>(i)));
            history.keep(kept.back().data(), 4);
            EXPECT_LE(history.bytes(), c.max_bytes) << c.name << ", state " << i;
            EXPECT_LE(history.span(), c.max_span) << c.name << ", state " << i;
        }
        const size_t left = history.older_states();
        EXPECT_GE(left, c.fewest_left) << c.name;
        EXPECT_LE(left, c.most_left) << c.name;
        while (history.step_back() > 0) {}
        EXPECT_EQ(State(history.newest(), history.newest() + SIZE), kept[20 - left])
            << c.name << ": the oldest state left is whole";
    }
}

} // namespace
