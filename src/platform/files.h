// Files and folders as the emulator uses them: folder listings for the file
// selector, regular files opened without ever waiting on a FIFO, new files
// that never replace what a user put there, files replaced whole through a
// temporary, and the screenshots' PNG. Shared by the POSIX hosts
// (platform/files.cpp, platform/png.cpp); a host without a POSIX file
// system provides the same calls, with the same promises, over its storage.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/system.h"

namespace platform {

// Names of the ordinary files of a directory that match a pattern of * and ?
// without regard to case, sorted.
std::vector<std::string> list_files(const std::string& directory, const std::string& pattern);
// What a folder holds for a file selector: its folders (a link to a folder
// counts as one) and its regular files that match a pattern of * and ?
// without regard to case; each list sorted, the names that begin with a dot
// after the others. "." and ".." are not listed.
struct FolderListing {
    std::vector<std::string> folders, files;
};
// 0, or the errno when the folder cannot be read (ENOTDIR for anything but
// a folder), the listing then empty.
int list_folder(const std::string& folder, const std::string& pattern, FolderListing& listing);
// The working folder as an absolute path; empty when it cannot be told.
std::string current_folder();

// True when something stands under this name, whatever it is (a file, a
// directory, a device, a link, even one that leads nowhere): what to ask
// before a new file takes the name. A link is not followed.
bool entry_exists(const char* path);
// True when nothing at all stands under this name: no file and no link, a
// folder on the way missing or no folder. A link that leads nowhere or round
// a loop, and a folder on the way that cannot be searched, are something
// there that cannot be read.
bool nothing_at(const char* path);

// How open_regular_file opens: Read from the start, or Replace (created when
// missing, emptied otherwise).
enum class FileAccess { Read, Replace };
// The error open_regular_file gives for a directory, a FIFO or a device.
inline constexpr int NOT_A_REGULAR_FILE = -1;
// Opens a regular file as raw bytes and never waits on the name: a FIFO or a
// device is refused without being read, and nothing is emptied before it is
// known to be a regular file. Null on failure, with error set to the errno
// of the failure or NOT_A_REGULAR_FILE.
FILE* open_regular_file(const char* path, FileAccess access, int& error);
// What stands at a path, a link taken for what it points to (follow) or for
// itself. error is the errno when nothing can be seen there (Missing).
enum class PathKind { Missing, Regular, Directory, Link, Other };
PathKind path_kind(const char* path, bool follow, int& error);
// True when both paths, or both open files, are one file (the same device
// and inode).
bool same_file(const char* a, const char* b);
bool same_open_file(FILE* a, FILE* b);
// What tells one version of a file from the next without reading it: the
// file it is (device and inode), its size and its last changes to the
// nanosecond, which a write in place or a rename over it moves too.
struct FileStamp {
    uint64_t device = 0, inode = 0;
    int64_t size = -1, modified_ns = 0, changed_ns = 0;
    bool operator==(const FileStamp& o) const {
        return device == o.device && inode == o.inode && size == o.size &&
               modified_ns == o.modified_ns && changed_ns == o.changed_ns;
    }
};
// The stamp of what stands at a path, a link taken for what it points to;
// false, with the errno in error, when nothing can be seen there.
bool file_stamp(const char* path, FileStamp& stamp, int& error);
// The size in bytes of an open file, or of the file at a path; -1 when it
// cannot be told.
int64_t file_size(FILE* file);
int64_t path_size(const char* path);
// Puts an open file at a byte offset; false when the offset cannot be reached.
bool seek_file(FILE* file, uint64_t offset);
// Writes bytes straight to the file, past its stream's buffer (nothing of
// the stream's own is ever written after a failure). 0, or the errno.
int write_unbuffered(FILE* file, const uint8_t* data, size_t size);
// Creates an empty file that did not exist; 0, EEXIST when one appeared
// meanwhile (it is then left alone), or the errno.
int create_new_file(const char* path);
// Writes a new file whole, through a file of its own linked into place, so
// that a file someone put at the name meanwhile is never replaced: 0,
// EEXIST when the name is taken, or the errno. The mode a new file gets.
int write_new_file(const char* path, const uint8_t* data, size_t size);
// Gives a file a name nothing stands at, never replacing what does (a file
// that took the name meanwhile included): 0, EEXIST when the name is taken,
// or the errno; the file keeps its old name on failure.
int rename_new(const char* from, const char* to);
// The local date and time a file was last written; false when it cannot be
// told.
bool file_time(const char* path, DateTime& when);
// mkdir -p, each folder made private (0700); false with the errno when a
// part cannot be made or the path is not a folder.
bool make_folders(const std::string& path, int& error);
// Makes the process work in a folder; 0 or the errno.
int change_folder(const char* path);
// 0 when the folder can be entered (searched), or the errno.
int folder_enterable(const char* path);

// A file written beside the one it is to replace, and renamed over it only
// once whole, so that a failure or a crash leaves the old one as it was.
struct ReplacingFile {
    FILE* file = nullptr;
    std::string path; // the temporary file's name
};
// Creates a new, empty temporary file in the target's folder, under a name
// that no file has (".NAME.PID-XXXXXX.part", NAME cut short enough for the
// folder to take it), never through a symbolic link and never over an
// existing file, with the mode a new file of the user gets; the temporaries
// of the same target that a killed run left are removed first. A null file
// on failure, with error set to the errno.
ReplacingFile begin_replacing(const char* target, int& error);
// Flushes the temporary (and, with sync, puts it on disk), closes it and
// renames it over the target. Returns 0, or the errno of the failure, the
// temporary then removed and the target untouched.
int finish_replacing(ReplacingFile& replacing, const char* target, bool sync);
// Closes and removes the temporary: the target stays as it was.
void abandon_replacing(ReplacingFile& replacing);
// Writes a 320 x 200 picture of colour indices through 16 colours
// (0xAARRGGBB, alpha ignored) as an 8-bit RGB PNG into a file it creates,
// never replacing one: 0, or the errno of the failure (EEXIST when the name
// is taken). A failed write leaves no file behind.
int write_png(const char* path, const uint8_t* pixels, const uint32_t* colours);
// The reason open_regular_file failed, as a text for a message.
const char* file_error_text(int error);

} // namespace platform
