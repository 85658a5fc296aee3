// The debugger's host state put back to its start; the trace is stopped
// first, so that its file keeps every line written.
#include "debugger/reset.h"

#include "debugger/debugger_host.h"
#include "debugger/trace.h"

void reset_debugger() {
    stop_trace();
    debugger_host = DebuggerHost{};
}
