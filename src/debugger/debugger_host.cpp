// The debugger's host state put back to its start.
#include "debugger/debugger_host.h"

void reset_debugger() { debugger_host = DebuggerHost{}; }
