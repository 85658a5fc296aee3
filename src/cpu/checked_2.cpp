// The checked set's arithmetic, shifts and flow of control.
#include "cpu/checked.h"

namespace checked {
#include "cpu/mc6809_2.cpp"
} // namespace checked
