// The trace: while it is on, the processor runs through the debugger's
// checked steps and each instruction leaves one line in a file: its address,
// its bytes, its disassembly, the registers before it, its cycles and the
// cycles run since the trace began. The interrupt request has a line too.
#pragma once

#include <cstdint>
#include <string>

// Creates (or empties) the file and starts the trace with a header line;
// false, with the reason in error, when it cannot be written (a folder, a
// FIFO or a device is refused), a trace already on then going on. Once the
// new file is open, a trace already on is stopped.
bool start_trace(const std::string& path, std::string& error);
// Writes what is left and closes the file; nothing when no trace is on.
void stop_trace();
bool tracing();
// Lines written since the trace began (once a write failed, the whole lines
// the file holds), and its file; the reason the last trace stopped by itself
// or could not write its end, empty otherwise.
uint64_t trace_lines();
const std::string& trace_path();
const std::string& trace_error();

// The checked step's two halves: the line begun before the instruction
// runs (registers as it finds them), ended after it with its cycles.
void trace_before();
void trace_after();
// The interrupt request's line ("IRQ" at no address), begun before it
// stacks anything; trace_after ends it.
void trace_interrupt_before();
