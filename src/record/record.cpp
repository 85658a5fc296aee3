// The one machine record of the program.
#include "record/record.h"

Machine MO5;
