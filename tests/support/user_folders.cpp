// The tests never read the settings of the user who runs them, nor write in
// that user's state folder: before any test, XDG_CONFIG_HOME and
// XDG_STATE_HOME point into an empty folder of the test binary's own, which
// the programs the tests start inherit. A test that wants a settings file
// writes it there or names its own.
#include <cstdlib>

#include "support/temp_dir.h"

namespace {

struct UserFolders {
    TempDir root;
    UserFolders() {
        setenv("XDG_CONFIG_HOME", root.file("config").c_str(), 1);
        setenv("XDG_STATE_HOME", root.file("state").c_str(), 1);
    }
};

const UserFolders user_folders;

} // namespace
