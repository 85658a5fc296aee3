// An independent check of instruction lengths: for every opcode of the three
// pages, and every postbyte of one indexed instruction, the bytes the
// processor consumes equal the length Capstone's MC6809 decoder gives.
#include <gtest/gtest.h>

#include <capstone/capstone.h>

#include <functional>
#include <vector>

#include "cpu/cpu.h"
#include "support/machine_fixture.h"

namespace {

constexpr uint16_t ORIGIN = 0x3000;

class Decoder {
  public:
    Decoder() { ok_ = cs_open(CS_ARCH_M680X, CS_MODE_M680X_6809, &handle_) == CS_ERR_OK; }
    ~Decoder() {
        if (ok_) cs_close(&handle_);
    }
    bool ok() const { return ok_; }
    // Capstone's length of the instruction at the start of bytes; it decodes
    // bytes it does not know as a one-byte "fcb".
    int length(const std::vector<uint8_t>& bytes) {
        cs_insn* insn = nullptr;
        const size_t n = cs_disasm(handle_, bytes.data(), bytes.size(), ORIGIN, 1, &insn);
        const int size = n ? static_cast<int>(insn[0].size) : -1;
        if (n) cs_free(insn, n);
        return size;
    }

  private:
    csh handle_ = 0;
    bool ok_ = false;
};

// The bytes consumed by one instruction step. The instructions that jump are
// given operands (or a stack, or a vector) that send them to the address
// right after themselves, so that PC shows the length for them too.
int consumed(
    const std::vector<uint8_t>& bytes, const std::function<void()>& prepare = [] {}) {
    reset_machine();
    uint16_t at = ORIGIN;
    for (uint8_t b : bytes) poke(at++, {b});
    PC = ORIGIN;
    DP = 0x30;
    X = Y = U = 0x3002;
    S = 0x5000;
    prepare();
    instruction_step();
    return PC - ORIGIN;
}

struct Jump {
    std::vector<uint8_t> bytes;
    std::function<void()> prepare;
};

} // namespace

TEST(CpuCapstone, EveryOpcodeHasTheChipsLength) {
    Decoder decoder;
    ASSERT_TRUE(decoder.ok());
    const auto nothing = [] {};
    // clang-format off
    const std::vector<std::pair<int, Jump>> jumps = {
        {0x0E, {{0x0E, 0x02}, nothing}},                         // JMP <$02 with DP 0x30
        {0x6E, {{0x6E, 0x84}, nothing}},                         // JMP ,X with X past itself
        {0x7E, {{0x7E, 0x30, 0x03}, nothing}},
        {0x9D, {{0x9D, 0x02}, nothing}},
        {0xAD, {{0xAD, 0x84}, nothing}},
        {0xBD, {{0xBD, 0x30, 0x03}, nothing}},
        {0x39, {{0x39}, [] { poke(0x5000, {0x30, 0x01}); }}},       // RTS
        {0x3B, {{0x3B}, [] { poke(0x5000, {0x00, 0x30, 0x01}); }}}, // RTI, E clear
        {0x3F, {{0x3F}, [] { poke(0xFFFA, {0x30, 0x01}); }}},       // SWI
    };
    // clang-format on
    for (int op = 0; op < 256; ++op) {
        if (op == 0x10 || op == 0x11) continue;
        std::vector<uint8_t> bytes = {static_cast<uint8_t>(op), 0, 0, 0, 0};
        std::function<void()> prepare = nothing;
        for (const auto& [code, j] : jumps) {
            if (code == op) {
                bytes = j.bytes;
                bytes.resize(5, 0);
                prepare = j.prepare;
            }
        }
        int expected = decoder.length(bytes);
        // 0x01 is undefined on the chip; here it skips the following byte.
        // 0x02 (the cassette trap), SYNC, SWI2 and SWI3 differ from the chip
        // in what they do, not in their length.
        if (op == 0x01) expected = 2;
        EXPECT_EQ(consumed(bytes, prepare), expected) << "opcode 0x" << std::hex << op;
    }

    for (uint8_t prefix : {0x10, 0x11}) {
        for (int second = 0; second < 256; ++second) {
            const std::vector<uint8_t> bytes = {prefix, static_cast<uint8_t>(second), 0, 0, 0, 0};
            int expected = decoder.length(bytes);
            // A prefix before a byte it does not take (another prefix among
            // them) is one unknown byte to the chip's decoder; here the step
            // takes both bytes and does nothing.
            if (expected == 1) expected = 2;
            EXPECT_EQ(consumed(bytes), expected)
                << std::hex << "0x" << int(prefix) << " 0x" << second;
        }
    }
}

TEST(CpuCapstone, EveryPostbyteHasTheChipsLength) {
    Decoder decoder;
    ASSERT_TRUE(decoder.ok());
    for (int post = 0; post < 256; ++post) {
        const std::vector<uint8_t> bytes = {0xA6, static_cast<uint8_t>(post), 0, 0, 0};
        int expected = decoder.length(bytes);
        // Undefined postbytes are refused by the chip's decoder (a one-byte
        // "fcb"); here LDA takes its postbyte and works at the last address.
        if (expected == 1) expected = 2;
        // [n] ignores the register bits, as the chip does; Capstone decodes
        // only 0x9F and refuses 0xBF, 0xDF and 0xFF.
        if ((post & 0x9F) == 0x9F) expected = 4;
        EXPECT_EQ(consumed(bytes), expected) << "postbyte 0x" << std::hex << post;
    }
}
