// The toolkit's one state and its reset.
#include "ui/state.h"

namespace ui {

Toolkit toolkit;

void reset_toolbox() { toolkit = Toolkit{}; }

} // namespace ui
