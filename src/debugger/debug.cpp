// The monitor console.
#include "debugger/debug.h"

#include "debugger/desass.h"
#include "platform/platform.h"

void desass() { platform::console_print("%s", desass_line().c_str()); }

void debugger() {}
