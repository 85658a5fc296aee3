// The checked set's loads, stores, logic, compares, stack and transfers.
#include "cpu/checked.h"

namespace checked {
#include "cpu/mc6809_1.cpp"
} // namespace checked
