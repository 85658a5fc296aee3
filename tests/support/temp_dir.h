// A fresh directory for a test that touches files, removed afterwards, a
// way to run the program there as a separate process, and whole files read
// back.
#pragma once

#include <string>
#include <vector>

// A file's whole contents, as bytes or as text; empty when it cannot be read.
std::vector<unsigned char> read_bytes(const std::string& path);
std::string read_text(const std::string& path);

class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    void write(const std::string& name, const std::vector<unsigned char>& bytes) const;
    std::vector<unsigned char> read(const std::string& name) const;
    bool exists(const std::string& name) const;
    // The names of everything in the folder, sorted, hidden ones included.
    std::vector<std::string> names() const;
    // The OUT.K7s that starts kept there (OUT-*.K7), sorted.
    std::vector<std::string> kept_outputs() const;

  private:
    std::string path_;
};

// Makes the process work in a directory for the scope's lifetime.
class ChangeDir {
  public:
    explicit ChangeDir(const std::string& path);
    ~ChangeDir();

  private:
    std::string saved_;
};

// A file-size limit for the scope's lifetime, the full disk of a test: a
// write past it fails with EFBIG (SIGXFSZ is ignored, not fatal).
class FileSizeLimit {
  public:
    explicit FileSizeLimit(unsigned long bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    unsigned long saved_cur_ = 0;
};

struct ProcessResult {
    int status; // exit status, or -1 when the process did not exit normally
    std::string out, err;
};

// Runs a command line in a directory with stdin from /dev/null and no display.
ProcessResult run_in(const std::string& dir, const std::string& command);
