// The trace file: lines formatted by hand into a buffer of a megabyte that
// goes to the file whole, so that tracing costs about a tenth of a
// microsecond an instruction. A failed write stops the trace, said once.
#include "debugger/trace.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cpu/cpu.h"
#include "debugger/debugger_host.h"
#include "debugger/desass.h"
#include "platform/files.h"

namespace {

// Writes one text line for each instruction or interrupt request, in two halves. trace_before or
// trace_interrupt_before lays out the first half in trace.line and notes cl; trace_after adds the
// cycles and appends the line to trace.out. flush_out writes that buffer to the file when it is
// nearly full or when the trace stops. A null trace.file means that no trace is on, and fail sets
// it so after a write error.
TraceHost& trace = debugger_host.trace;

constexpr size_t OUT_SIZE = 1 << 20;
constexpr const char* HEADER = "; Kestrane trace: address, bytes, instruction, the registers "
                               "before it, its cycles, the cycles run before it\n";
// Columns: the bytes start at 6, the instruction at 22, the registers at 50.
constexpr size_t BYTES_COLUMN = 6, INSTRUCTION_COLUMN = 22, REGISTERS_COLUMN = 50;
// desass_line's text: "AAAA OO    MNEM OPERAND" in either syntax; the
// instruction starts here.
constexpr size_t MNEMONIC_OFFSET = 11;

constexpr char HEX[] = "0123456789ABCDEF";

// Writes at a moving pointer with no end check: the buffer it is given has to hold the whole line.
struct Writer {
    char* at;
    void text(const char* s, size_t n) {
        std::memcpy(at, s, n);
        at += n;
    }
    void hex2(unsigned v) {
        at[0] = HEX[(v >> 4) & 15];
        at[1] = HEX[v & 15];
        at += 2;
    }
    void hex4(unsigned v) {
        hex2(v >> 8);
        hex2(v);
    }
    void pad_to(char* start, size_t column) {
        while (static_cast<size_t>(at - start) < column) *at++ = ' ';
    }
    // In decimal, at least width digits wide, filled on the left.
    void number(uint64_t v, int width = 0, char fill = ' ') {
        // Twenty digits hold the largest 64-bit value.
        char digits[20];
        int n = 0;
        do {
            digits[n++] = static_cast<char>('0' + v % 10);
            v /= 10;
        } while (v);
        // 7 at width 2 gets one space before it; 123 at width 5 filled with zeros becomes 00123.
        for (int i = n; i < width; ++i) *at++ = fill;
        while (n) *at++ = digits[--n];
    }
};

// written: the bytes the file held before the lines waiting were written.
void fail(int error, int64_t written) {
    // The lines waiting that the file does not hold whole are not counted:
    // those past its end, and the one it ends in.
    const int64_t size = platform::file_size(trace.file);
    const size_t held = written >= 0 && size >= written
                            ? std::min(static_cast<size_t>(size - written), trace.out.size())
                            : 0;
    const uint64_t lost = static_cast<uint64_t>(
        std::count(trace.out.begin() + static_cast<long>(held), trace.out.end(), '\n'));
    // The header's line counts among the lost only when every line is lost.
    trace.lines = lost > trace.lines ? 0 : trace.lines - lost;
    trace.error = std::string("cannot write ") + trace.path + ": " + std::strerror(error);
    std::fflush(stdout);
    std::fprintf(stderr, "Kestrane: the trace stops: %s\n", trace.error.c_str());
    std::fclose(trace.file);
    trace.file = nullptr;
    trace.out.clear();
}

void flush_out() {
    if (!trace.file || trace.out.empty()) return;
    const int64_t written = platform::file_size(trace.file);
    errno = 0;
    if (std::fwrite(trace.out.data(), 1, trace.out.size(), trace.file) != trace.out.size() ||
        std::fflush(trace.file) != 0) {
        fail(errno ? errno : EIO, written);
        return;
    }
    trace.out.clear();
}

// One register as the console names it: its label, then two or four digits.
template <size_t N>
inline void shown(Writer& w, const char (&label)[N], unsigned value, bool word) {
    w.text(label, N - 1);
    if (word)
        w.hex4(value);
    else
        w.hex2(value);
}

// The registers as the console names them, CC's bits as its letters.
void registers(Writer& w) {
    shown(w, "A=", A, false);
    shown(w, " B=", B, false);
    shown(w, " X=", X, true);
    shown(w, " Y=", Y, true);
    shown(w, " U=", U, true);
    shown(w, " S=", S, true);
    shown(w, " DP=", DP, false);
    w.text(" CC=", 4);
    for (int bit = 7; bit >= 0; --bit) *w.at++ = (CC & (1 << bit)) ? "CVZNIHFE"[bit] : '.';
    w.text(" cl=", 4);
    w.number(cl, 5, '0');
}

} // namespace

bool start_trace(const std::string& path, std::string& error) {
    // The new file opened first: a trace refused leaves the one under way.
    int reason = 0;
    FILE* file = platform::open_regular_file(path.c_str(), platform::FileAccess::Replace, reason);
    if (!file) {
        error = std::string("cannot write ") + path + ": " + platform::file_error_text(reason);
        return false;
    }
    // Started again on its own file, which is emptied now: what the old
    // trace has not written would land past the new one's end.
    if (trace.file && platform::same_open_file(trace.file, file)) trace.out.clear();
    stop_trace();
    trace.file = file;
    trace.path = path;
    trace.lines = 0;
    trace.cycles = 0;
    trace.error.clear();
    trace.out.reserve(OUT_SIZE);
    trace.out.assign(HEADER, HEADER + std::strlen(HEADER));
    return true;
}

void stop_trace() {
    if (!trace.file) return;
    flush_out();
    // flush_out may have failed, and fail has then closed the file already.
    if (trace.file) {
        if (std::fclose(trace.file) != 0 && trace.error.empty())
            trace.error = std::string("cannot write ") + trace.path;
        trace.file = nullptr;
    }
}

bool tracing() { return trace.file != nullptr; }
uint64_t trace_lines() { return trace.lines; }
const std::string& trace_path() { return trace.path; }
const std::string& trace_error() { return trace.error; }

void trace_before() {
    trace.start_cl = cl;
    Writer w{trace.line.data()};
    char* start = w.at;
    w.hex4(PC);
    w.pad_to(start, BYTES_COLUMN);
    desass_from(PC);
    DesassText text;
    desass_text(text, debugger_host.trace_syntax);
    for (uint16_t a = PC; a != P_PC; ++a) {
        w.hex2(read8(a));
        *w.at++ = ' ';
    }
    w.pad_to(start, INSTRUCTION_COLUMN);
    w.text(text.chars.data() + MNEMONIC_OFFSET, text.length - MNEMONIC_OFFSET);
    w.pad_to(start, REGISTERS_COLUMN);
    registers(w);
    trace.line_length = static_cast<size_t>(w.at - start);
}

void trace_interrupt_before() {
    trace.start_cl = cl;
    Writer w{trace.line.data()};
    char* start = w.at;
    w.text("----", 4);
    w.pad_to(start, INSTRUCTION_COLUMN);
    w.text("IRQ", 3);
    w.pad_to(start, REGISTERS_COLUMN);
    registers(w);
    trace.line_length = static_cast<size_t>(w.at - start);
}

void trace_after() {
    if (!trace.file) return;
    // The 16-bit difference survives a wrap of cl: from 65530 to 4 is 10 cycles.
    const uint16_t cycles = static_cast<uint16_t>(cl - trace.start_cl);
    Writer w{trace.line.data() + trace.line_length};
    *w.at++ = ' ';
    w.number(cycles, 2);
    *w.at++ = ' ';
    // The total is printed before this line's cycles are added: after a first line of 4 cycles,
    // the second shows 4.
    w.number(trace.cycles);
    *w.at++ = '\n';
    trace.out.insert(trace.out.end(), trace.line.data(), w.at);
    trace.cycles += cycles;
    ++trace.lines;
    // Flushing one line's room before the limit keeps the next line inside the reserved megabyte,
    // so appending does not reallocate.
    if (trace.out.size() >= OUT_SIZE - trace.line.size()) flush_out();
}
