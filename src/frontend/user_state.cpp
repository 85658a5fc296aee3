// The state file: one `key = value` line per thing remembered, written whole
// at each change.
#include "frontend/user_state.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "frontend/session.h"
#include "frontend/settings.h"
#include "frontend/working_folder.h"
#include "platform/files.h"
#include "util/key_value.h"
#include "util/paths.h"

namespace {

constexpr const char* TAPE_FOLDER_KEY = "tape-folder";
constexpr const char* KEYBOARD_KEY = "keyboard";

// A reference into the session, not a copy: reset_frontend_session assigns over the same object,
// so it also clears what is remembered here.
UserStateHost& remembered = frontend_session.user_state;

// A folder the line format cannot hold whole (a line end in it, blanks at
// its ends) is not remembered rather than remembered wrong.
bool fits_a_line(const std::string& folder) {
    // The empty case must be refused first: front() and back() below need at least one character.
    if (folder.empty() || folder.find_first_of("\n\r") != std::string::npos) return false;
    return folder.front() != ' ' && folder.front() != '\t' && folder.back() != ' ' &&
           folder.back() != '\t';
}

// Writes all that is remembered, not just what changed, since the new text replaces the whole
// file. Returns 0 or an errno value.
int write_state(const std::string& path) {
    int error = 0;
    const std::string folder = std::filesystem::path(path).parent_path().string();
    if (!platform::make_folders(folder, error)) return error;
    platform::ReplacingFile out = platform::begin_replacing(path.c_str(), error);
    if (!out.file) return error;
    std::string text = "# What Kestrane remembers between runs; it rewrites this file.\n";
    if (!remembered.tape_folder.empty())
        text += std::string(TAPE_FOLDER_KEY) + " = " + remembered.tape_folder + "\n";
    if (!remembered.keyboard.empty())
        text += std::string(KEYBOARD_KEY) + " = " + remembered.keyboard + "\n";
    if (std::fwrite(text.data(), 1, text.size(), out.file) != text.size()) {
        // A short write may leave errno at 0, which the callers would take for success; EIO stands
        // in for it.
        error = errno ? errno : EIO;
        platform::abandon_replacing(out);
        return error;
    }
    return platform::finish_replacing(out, path.c_str(), true);
}

} // namespace

std::string state_file_path() {
    const std::string folder = state_folder();
    return folder.empty() ? std::string() : folder + "/" + USER_STATE_FILE;
}

void use_state_file(const std::string& path) {
    // The path is kept even when the file cannot be read, so that the first change can create it.
    // An empty path turns remembering off.
    remembered = UserStateHost{};
    remembered.file = path;
    std::string text;
    if (path.empty() || read_settings_file(path, text) != 0) return;
    // A later line with the same key wins. Relative folders and unknown modes are ignored, and
    // lines with other keys are gone at the next write.
    for (const KeyValueLine& line : parse_key_values(text).lines)
        if (line.key == TAPE_FOLDER_KEY && line.value[0] == '/')
            remembered.tape_folder = line.value;
        else if (line.key == KEYBOARD_KEY &&
                 (line.value == "position" || line.value == "character"))
            remembered.keyboard = line.value;
}

bool remember_tape(const std::string& tape_path) {
    const std::string folder = folder_of(tape_path);
    if (remembered.file.empty() || !fits_a_line(folder) || folder == remembered.tape_folder)
        return true;
    // Set before the write, so this run uses the folder even when the write fails; the same folder
    // given again is then not written again.
    remembered.tape_folder = folder;
    const int error = write_state(remembered.file);
    if (error == 0) return true;
    std::fflush(stdout);
    std::fprintf(stderr, "Kestrane cannot write %s to remember the tape's folder: %s\n",
                 remembered.file.c_str(), std::strerror(error));
    return false;
}

// The folder is checked at each call, as it may have been removed or closed to the user since it
// was remembered. The working folder then serves, and the remembered one is kept.
std::string tape_folder() {
    const std::string& folder = remembered.tape_folder;
    int error = 0;
    if (folder.empty() ||
        platform::path_kind(folder.c_str(), true, error) != platform::PathKind::Directory ||
        platform::folder_enterable(folder.c_str()) != 0)
        return ".";
    return folder;
}

bool remember_keyboard_mode(bool by_character) {
    const std::string mode = by_character ? "character" : "position";
    // With no choice remembered yet the string is empty and differs from both modes, so even a
    // first "position" is written.
    if (remembered.file.empty() || mode == remembered.keyboard) return true;
    remembered.keyboard = mode;
    const int error = write_state(remembered.file);
    if (error == 0) return true;
    std::fflush(stdout);
    std::fprintf(stderr, "Kestrane cannot write %s to remember the keyboard's mode: %s\n",
                 remembered.file.c_str(), std::strerror(error));
    return false;
}

std::string remembered_keyboard_mode() { return remembered.keyboard; }

// Must be asked before anything is written: write_state makes the folder whose absence marks a
// first start. With no state folder to look for, the answer is false.
bool first_start() {
    const std::string folder = state_folder();
    return !folder.empty() && platform::nothing_at(folder.c_str());
}

// Nothing the user asked for is lost when this fails: the next start
// explains the keyboard again, and nothing is said.
void mark_started() {
    // Even with nothing to remember this writes the heading line, and the folder made for it turns
    // first_start false next time.
    if (!remembered.file.empty()) write_state(remembered.file);
}
