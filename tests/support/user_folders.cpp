// The tests never read the settings of the user who runs them, nor write in
// that user's state folder: before any test, XDG_CONFIG_HOME and
// XDG_STATE_HOME point into an empty folder of the test binary's own, which
// the programs the tests start inherit. A test that wants a settings file
// writes it there or names its own.
#include <cstdlib>
#include <sys/stat.h>

#include "support/temp_dir.h"

namespace {

struct UserFolders {
    TempDir root;
    UserFolders() {
        // Searched by anyone: a program a test runs as another user finds no
        // settings there, as that user without settings would, rather than a
        // folder it cannot search (which it says).
        chmod(root.path().c_str(), 0711);
        setenv("XDG_CONFIG_HOME", root.file("config").c_str(), 1);
        setenv("XDG_STATE_HOME", root.file("state").c_str(), 1);
    }
};

const UserFolders user_folders;

} // namespace
