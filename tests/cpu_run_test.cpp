// Runs of many instructions: the host stack a run needs whatever the build,
// and the host time a run takes whatever memory holds.
#include <gtest/gtest.h>

#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "cpu/cpu.h"
#include "support/machine_fixture.h"

namespace {

// A thread stack of its own above a guard page, painted so that a run on it
// tells how deep it went. A work that needs more than the stack hits the
// guard page and the test process dies there.
class PaintedStack {
  public:
    explicit PaintedStack(size_t size) : size_(size) {
        page_ = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        void* m = mmap(nullptr, size_ + page_, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
        if (m == MAP_FAILED) return;
        mapping_ = static_cast<unsigned char*>(m);
        mprotect(mapping_, page_, PROT_NONE);
        std::memset(low(), PAINT, size_);
    }
    ~PaintedStack() {
        if (mapping_) munmap(mapping_, size_ + page_);
    }
    PaintedStack(const PaintedStack&) = delete;
    PaintedStack& operator=(const PaintedStack&) = delete;

    // Runs work on a thread on this stack; returns how many bytes of the
    // stack it reached, and paints them again for the next run.
    size_t run(const std::function<void()>& work) {
        if (!mapping_) {
            ADD_FAILURE() << "no memory for a thread stack";
            return size_;
        }
        pthread_attr_t attributes;
        pthread_attr_init(&attributes);
        pthread_attr_setstack(&attributes, low(), size_);
        pthread_t thread;
        auto body = [](void* w) -> void* {
            (*static_cast<const std::function<void()>*>(w))();
            return nullptr;
        };
        void* argument = const_cast<std::function<void()>*>(&work);
        const bool started = pthread_create(&thread, &attributes, body, argument) == 0;
        pthread_attr_destroy(&attributes);
        EXPECT_TRUE(started) << "no thread";
        if (started) pthread_join(thread, nullptr);

        size_t untouched = 0;
        while (untouched < size_ && low()[untouched] == PAINT) ++untouched;
        std::memset(low() + untouched, PAINT, size_ - untouched);
        return size_ - untouched;
    }

  private:
    static constexpr unsigned char PAINT = 0xA5;
    unsigned char* low() { return mapping_ + page_; }
    size_t size_;
    size_t page_ = 0;
    unsigned char* mapping_ = nullptr;
};

constexpr size_t SMALL_STACK = 64 * 1024;

} // namespace

// About a million instructions (a subroutine call, increments and a counted
// loop) in runs of a frame each, on a 64 KB stack: a run may not take a host
// frame per instruction it carries, in any build.
TEST_F(MachineTest, MillionInstructionsRunOnASmallStack) {
    // clang-format off
    poke(0x3000, {
        0x8E, 0x00, 0x00,       // 3000       LDX #0
        0xC6, 0x03,             // 3003       LDB #3
        0x10, 0x8E, 0xFF, 0xFF, // 3005 OUTER LDY #$FFFF
        0x8D, 0x09,             // 3009 INNER BSR BUMP
        0x31, 0x3F,             // 300B       LEAY -1,Y
        0x26, 0xFA,             // 300D       BNE INNER
        0x5A,                   // 300F       DECB
        0x26, 0xF3,             // 3010       BNE OUTER
        0x20, 0xFE,             // 3012 DONE  BRA DONE
        0x30, 0x01,             // 3014 BUMP  LEAX 1,X
        0x39,                   // 3016       RTS
    });
    // clang-format on
    PC = 0x3000;
    S = 0x8000;
    // 3 x 65 535 rounds of 5 instructions and 25 cycles: 4 915 125 cycles.
    constexpr int FRAMES = 250;
    PaintedStack stack(SMALL_STACK);
    stack.run([] {
        for (int frame = 0; frame < FRAMES; ++frame) {
            run_to_cycle(20000);
            cl -= 20000;
        }
    });
    EXPECT_EQ(PC, 0x3012);
    EXPECT_EQ(X, static_cast<uint16_t>(3 * 0xFFFF));
    EXPECT_EQ(Y, 0);
    EXPECT_EQ(B, 0);
    EXPECT_EQ(S, 0x8000);
    EXPECT_EQ(CC, CC_Z);
}

namespace {

// Copies of one instruction fill the ROM from 0xC000 (where no store can
// change them), each followed by NOPs; its operand bytes are NOPs as well, so
// a branch or a jump that lands anywhere in the copies goes on through them.
// Pointers lead back in: the direct page is 0xC0, -14,X is 0xC000, the stacks
// hold 0xC0 bytes (an address of 0xC0C0, a CC with E set), SWI's vector is
// 0xC000.
constexpr uint8_t NOP_BYTE = 0x12;
constexpr uint16_t COPIES = 0xC000, COPIES_END = 0xF000;

void fill_with_copies(uint8_t prefix, uint8_t opcode) {
    std::vector<uint8_t> copy;
    if (prefix) copy.push_back(prefix);
    copy.push_back(opcode);
    const bool long_branch = (prefix == 0x10 && opcode >= 0x21 && opcode <= 0x2F) ||
                             (!prefix && (opcode == 0x16 || opcode == 0x17));
    const bool jump_extended = !prefix && (opcode == 0x7E || opcode == 0xBD);
    if (long_branch) copy.insert(copy.end(), {0x00, 0x12}); // 18 bytes on
    if (jump_extended) copy.insert(copy.end(), {0xC0, 0x00});
    while (copy.size() < 6) copy.push_back(NOP_BYTE);
    uint16_t at = COPIES;
    while (at + copy.size() <= COPIES_END - 0x40) {
        for (uint8_t byte : copy) poke(at++, {byte});
    }
    while (at < COPIES_END - 3) poke(at++, {NOP_BYTE});
    poke(at, {0x7E, 0xC0, 0x00}); // JMP $C000
    for (uint16_t a = 0x0000; a < 0xA000; ++a) poke(a, {0xC0});
    poke(VECTOR_SWI, {0xC0, 0x00});
    DP = 0xC0;
    X = Y = 0xC00E;
    // Pulls go up through the 0xC0 bytes, pushes down through them.
    const bool pulls =
        !prefix && (opcode == 0x35 || opcode == 0x37 || opcode == 0x39 || opcode == 0x3B);
    U = S = pulls ? 0x0000 : 0x9FF0;
    PC = COPIES;
}

} // namespace

// Every handler, run over and over: a run of 40 000 cycles may take no more
// host stack than a run of two chains, in any build (a handler that keeps a
// frame would take ten times as much). On a stack large enough to tell.
TEST_F(MachineTest, EveryHandlerTakesTheSameStackInALongRun) {
    struct Table {
        uint8_t prefix;
        const std::array<Handler, 256>& handlers;
    };
    const Table tables[] = {{0x00, PFONCT}, {0x10, PFONCTS}, {0x11, PFONCTSS}};
    PaintedStack stack(4 * 1024 * 1024);
    int tried = 0;
    for (const Table& t : tables) {
        for (int op = 0; op < 256; ++op) {
            const Handler h = t.handlers[op];
            // The trap and the opcodes that cost nothing hand the run back.
            const bool trap = t.prefix == 0 && op == 0x02;
            if (h == unknown || trap || h == CODE10xx<HandlerSet::Own> ||
                h == CODE11xx<HandlerSet::Own>)
                continue;
            char name[24];
            if (t.prefix)
                std::snprintf(name, sizeof name, "opcode 0x%02X 0x%02X", t.prefix, op);
            else
                std::snprintf(name, sizeof name, "opcode 0x%02X", op);
            size_t reached[2];
            const uint16_t limits[2] = {2 * CHAIN_CYCLES, 40000};
            for (int i = 0; i < 2; ++i) {
                reset_machine();
                fill_with_copies(t.prefix, static_cast<uint8_t>(op));
                const uint16_t limit = limits[i];
                reached[i] = stack.run([limit] { run_to_cycle(limit); });
                EXPECT_GE(cl, limit) << name;
                EXPECT_TRUE(PC >= COPIES && PC < COPIES_END) << name << " ends at " << PC;
            }
            EXPECT_LE(reached[1], reached[0] + 1024) << name;
            ++tried;
        }
    }
    EXPECT_EQ(tried, 221 + 37 + 8);
}

namespace {

// Every cell of every bank, the I/O page and the ROM included.
void fill_all_memory(uint8_t byte) {
    Memory& mem = MO5.mem;
    for (auto* bank : {&mem.POINT, &mem.COULEUR}) bank->fill(byte);
    for (auto* bank : {&mem.RAM1, &mem.RAM2, &mem.ROM}) bank->fill(byte);
    for (auto* bank : {&mem.HARD, &mem.EMPTY}) bank->fill(byte);
}

// Everything the processor holds, for comparing two ways of running.
std::array<uint16_t, 13> cpu_state() { return {A, B, D, CC, DP, X, Y, U, S, PC, M, m, cl}; }

} // namespace

// Undefined opcodes cost nothing: a memory of nothing else would hold a run
// for ever. Past one round of the address space the run's cycles pass.
TEST_F(MachineTest, RunThroughUndefinedOpcodesEnds) {
    struct Case {
        const char* name;
        uint8_t byte;
    };
    const Case cases[] = {
        {"undefined 0x05", 0x05},         {"SYNC, not built", 0x13},
        {"prefix after prefix", 0x10},    {"0x11 prefix after itself", 0x11},
        {"trap without a handler", 0x02},
    };
    for (const Case& c : cases) {
        for (uint16_t limit : {1, 20000, 65535}) {
            reset_machine();
            set_trap_handler(nullptr);
            fill_all_memory(c.byte);
            PC = 0x4000;
            A = 0x12;
            run_to_cycle(limit);
            EXPECT_EQ(cl, limit) << c.name << ", limit " << limit;
            EXPECT_EQ(A, 0x12) << c.name;
            EXPECT_EQ(cpu_host.run_limit, 0) << c.name;
        }
    }
}

// One instruction that costs cycles among 64 KB of undefined opcodes: the run
// ends once PC has been round the address space, not after limit / 5 rounds.
TEST_F(MachineTest, RunThroughOneCostlyInstructionAmongUndefinedOnesEnds) {
    fill_all_memory(0x05);
    poke(0x4000, {0x30, 0x01}); // LEAX 1,X: 5 cycles
    PC = 0x4000;
    X = 0;
    run_to_cycle(20000);
    EXPECT_EQ(cl, 20000);
    EXPECT_GE(X, 1);
    EXPECT_LE(X, 2);
}

// A loop with undefined opcodes in it, below the bound: a run ends on the
// same instruction and cycle as single steps do (eight undefined opcodes per
// 3-cycle round make 53 000 steps that cost nothing in a run of 20 000).
TEST_F(MachineTest, LoopWithUndefinedOpcodesKeepsItsCycles) {
    struct Case {
        const char* name;
        std::initializer_list<uint8_t> code;
    };
    const Case cases[] = {
        {"a few", {0x05, 0x4C, 0x10, 0x00, 0x5A, 0x13, 0x20, 0xF8}}, // INCA, DECB, BRA
        {"eight per round", {0x05, 0x05, 0x05, 0x05, 0x05, 0x05, 0x05, 0x05, 0x20, 0xF6}},
    };
    for (const Case& c : cases) {
        for (uint16_t limit : {4100, 20000}) {
            reset_machine();
            poke(0x3000, c.code);
            PC = 0x3000;
            do instruction_step();
            while (cl < limit);
            const auto stepped = cpu_state();

            reset_machine();
            poke(0x3000, c.code);
            PC = 0x3000;
            run_to_cycle(limit);
            EXPECT_EQ(cpu_state(), stepped) << c.name << ", limit " << limit;
        }
    }
}
