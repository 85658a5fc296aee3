// The debugger's host state put back to its start.
#include "debugger/debugger_host.h"

#include "debugger/trace.h"

void reset_debugger() {
    stop_trace();
    debugger_host = DebuggerHost{};
}
