// Steps back over a stretch of the free ROM's cold start: each step back
// gives the registers, memory and cycle count the step before had shown,
// n steps back at once as many single ones, stepping on again the same
// states; anything but a step that changes the machine starts afresh.
#include <gtest/gtest.h>

#include <cstdint>
#include <tuple>
#include <vector>

#include "cpu/cpu.h"
#include "machine/frame.h"
#include "machine/machine.h"
#include "machine/step_back.h"
#include "support/free_rom.h"

namespace {

// What a step shows: the registers, the frame's cycle count and a digest of
// the whole memory, video and I/O page included.
struct Shown {
    uint16_t a, b, x, y, u, s, pc, dp, cc, cycles;
    uint64_t memory;
    bool operator==(const Shown& o) const {
        return std::tie(a, b, x, y, u, s, pc, dp, cc, cycles, memory) ==
               std::tie(o.a, o.b, o.x, o.y, o.u, o.s, o.pc, o.dp, o.cc, o.cycles, o.memory);
    }
};

Shown shown() {
    Shown now{};
    now.a = A, now.b = B, now.x = X, now.y = Y, now.u = U, now.s = S, now.pc = PC;
    now.dp = DP, now.cc = CC, now.cycles = cl;
    // FNV-1a over the memory's bytes.
    uint64_t h = 14695981039346656037ull;
    const auto* bytes = reinterpret_cast<const unsigned char*>(&MO5.mem);
    for (size_t i = 0; i < sizeof(MO5.mem); ++i) h = (h ^ bytes[i]) * 1099511628211ull;
    now.memory = h;
    return now;
}

constexpr int STRETCH = 3000; // the cold start clears the RAM and the screen

class StepBack : public FreeRom {
  protected:
    void SetUp() override {
        FreeRom::SetUp();
        boot();
        cold_reset();
        seen.push_back(shown());
        for (int i = 0; i < STRETCH; ++i) {
            step_instruction();
            seen.push_back(shown());
        }
    }
    std::vector<Shown> seen; // seen[i]: after i steps
};

TEST_F(StepBack, EachStepBackGivesWhatTheStepBeforeShowed) {
    ASSERT_NE(seen.front().memory, seen.back().memory) << "the stretch writes memory";
    EXPECT_EQ(steps_kept(), STRETCH);
    for (int i = STRETCH; i > 0; --i) {
        ASSERT_EQ(step_back(1), 1) << i;
        ASSERT_TRUE(shown() == seen[i - 1]) << "back from step " << i;
    }
    EXPECT_EQ(step_back(1), 0) << "nothing before the first step";
    EXPECT_TRUE(shown() == seen.front());
}

TEST_F(StepBack, NStepsBackAtOnceAndOnAgain) {
    int at = STRETCH;
    for (int count : {1, 700, 1500}) {
        ASSERT_EQ(step_back(count), count);
        at -= count;
        ASSERT_TRUE(shown() == seen[at]) << count << " back";
    }
    // Stepping on from there goes through the same states again.
    for (int i = at + 1; i <= at + 400; ++i) {
        step_instruction();
        ASSERT_TRUE(shown() == seen[i]) << "step " << i << " again";
    }
    at += 400;
    // Past the oldest state: as far as it goes.
    EXPECT_EQ(step_back(STRETCH * 2), at);
    EXPECT_TRUE(shown() == seen.front());
}

TEST_F(StepBack, AChangeBesideTheStepsStartsAfresh) {
    struct Case {
        const char* name;
        void (*change)();
    };
    const Case cases[] = {
        {"memory written", [] { write8(0x3000, static_cast<uint16_t>(read8(0x3000) ^ 0xFF)); }},
        {"a register set", [] { A = static_cast<uint16_t>(A ^ 1); }},
        {"frames run", [] { run_mo5_frame(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        EXPECT_EQ(steps_kept(), 0);
        EXPECT_EQ(step_back(1), 0);
        const Shown changed = shown();
        step_instruction();
        step_instruction();
        EXPECT_EQ(step_back(2), 2);
        EXPECT_TRUE(shown() == changed) << "back to the change, not before it";
        EXPECT_EQ(step_back(1), 0);
    }
}

} // namespace
