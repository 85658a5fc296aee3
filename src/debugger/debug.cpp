// The monitor console.
#include "debugger/debug.h"

void debugger() {}
