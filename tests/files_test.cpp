// The files the program is given and writes, met as a user, an attacker or a
// full disk would present them: unreadable, FIFOs, directories, read errors,
// write errors and huge tapes (hostile key maps are keyboard_test's). The
// whole program runs in a process of its own wherever an exit status or a
// hang is the fault.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cassette/k7.h"
#include "cpu/cpu.h"
#include "frontend/program.h"
#include "machine/machine.h"
#include "machine/savestate.h"
#include "platform/files.h"
#include "support/machine_fixture.h"
#include "support/machine_programs.h"
#include "support/temp_dir.h"

namespace {

using Bytes = std::vector<unsigned char>;

// The nobody user: what a mode-0200 file is to anyone but root.
constexpr int NOBODY = 65534;

using machine_programs::rom_running;

// The MO5 saves the bytes 0, 1, 2, ... to tape for ever:
//     LDS #$8000 / CLRA / loop: JSR $F1AF / INCA / BRA loop
const Bytes TAPE_WRITER = {0x10, 0xCE, 0x80, 0x00, 0x4F, 0xBD, 0xF1, 0xAF, 0x4C, 0x20, 0xFA};

// What TAPE_WRITER saves in twenty frames (a frame saves about a thousand
// bytes): a run that saved this much ran well before SIGTERM, which would
// also end a start that waits on a file.
constexpr size_t MANY_FRAMES_OF_TAPE = 20000;

Bytes counting(size_t n) {
    Bytes bytes(n);
    for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<unsigned char>(i);
    return bytes;
}

// Runs the program in dir until SIGTERM asks it to quit after two seconds;
// a program that hangs where it must not is killed two seconds later and
// gives status -1. prefix runs before the binary (a limit, another user).
ProcessResult run_program(const TempDir& dir, const std::string& prefix = "") {
    return run_in(dir.path(),
                  "timeout -k 2 --preserve-status -s TERM 2 " + prefix + KESTRANE_BINARY);
}

// What runs the program as nobody when the tests run as root (and owner is
// then given to nobody); as the user who runs the tests otherwise.
std::string unprivileged(const std::vector<std::string>& owned) {
    if (geteuid() != 0) return "";
    for (const std::string& path : owned)
        EXPECT_EQ(chown(path.c_str(), NOBODY, NOBODY), 0) << path << ": " << std::strerror(errno);
    return "setpriv --reuid=" + std::to_string(NOBODY) + " --regid=" + std::to_string(NOBODY) +
           " --clear-groups ";
}

void make_fifo(const TempDir& dir, const char* name) {
    ASSERT_EQ(mkfifo(dir.file(name).c_str(), 0666), 0) << std::strerror(errno);
}

} // namespace

// ---- IN.K7, OUT.K7 and remap.key at start-up ----

TEST(Files, InputCassetteThatCannotBeReadOrCreatedLeavesThePlayerEmpty) {
    struct Case {
        const char* name;
        bool tape;          // an IN.K7 of mode 0200 is there, else none
        bool writable_here; // the user may create files in the directory
        const char* err;
    };
    const Case cases[] = {
        {"an IN.K7 the user may write but not read", true, true,
         "Cannot read IN.K7 (Permission denied): running with no tape\n"},
        {"no IN.K7, in a directory the user may not write", false, false,
         "Cannot create IN.K7 (Permission denied): running with no tape\n"},
    };
    const Bytes tape = {0x3C, 0x5A, 0x01, 0x02};
    for (const Case& c : cases) {
        // Output files of the run are written by the shell, as the tester.
        if (!c.writable_here && geteuid() != 0) continue;
        TempDir dir;
        dir.write("mo5.rom", rom_running(TAPE_WRITER));
        dir.write("OUT.K7", {});
        std::vector<std::string> owned = {dir.file("OUT.K7")};
        if (c.tape) {
            dir.write("IN.K7", tape);
            ASSERT_EQ(chmod(dir.file("IN.K7").c_str(), 0200), 0);
            owned.push_back(dir.file("IN.K7"));
        }
        if (c.writable_here)
            owned.push_back(dir.path());
        else
            ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);

        const ProcessResult r = run_program(dir, unprivileged(owned));
        EXPECT_EQ(r.status, 0) << c.name << "\n" << r.out << r.err;
        EXPECT_EQ(r.err, c.err) << c.name;
        EXPECT_GT(dir.read("OUT.K7").size(), MANY_FRAMES_OF_TAPE)
            << c.name << ": the emulation ran";
        if (c.tape) {
            ASSERT_EQ(chmod(dir.file("IN.K7").c_str(), 0600), 0);
            EXPECT_EQ(dir.read("IN.K7"), tape) << c.name << ": the tape is never emptied";
        } else {
            EXPECT_FALSE(dir.exists("IN.K7")) << c.name;
        }
    }
}

// What stands in place of a file. /proc/self/mem is a regular file whose
// first read fails (address 0 is never mapped): a disk's read error.
enum class Stand { Fifo, Directory, ReadError };

void place(const TempDir& dir, const char* name, Stand stand) {
    switch (stand) {
    case Stand::Fifo: make_fifo(dir, name); break;
    case Stand::Directory: std::filesystem::create_directory(dir.file(name)); break;
    case Stand::ReadError: std::filesystem::create_symlink("/proc/self/mem", dir.file(name)); break;
    }
}

// None of these may hang the start: a FIFO is refused without waiting on it.
TEST(Files, FifoDirectoryOrReadErrorInPlaceOfAFile) {
    struct Case {
        const char* name;
        const char* file;
        Stand stand;
        int status;
        const char* out_tail; // what stdout ends with
        const char* err;
    };
    const Case cases[] = {
        {"IN.K7 a FIFO", "IN.K7", Stand::Fifo, 0, "",
         "Cannot read IN.K7 (not a regular file): running with no tape\n"},
        {"IN.K7 a directory", "IN.K7", Stand::Directory, 0, "",
         "Cannot read IN.K7 (not a regular file): running with no tape\n"},
        {"OUT.K7 a FIFO", "OUT.K7", Stand::Fifo, 255, "Cannot create OUT.K7\n",
         "kestrane: cannot create DIR/OUT.K7: not a regular file\n"},
        {"remap.key a FIFO: the defaults, silently", "remap.key", Stand::Fifo, 0, "", ""},
        // DIR: the test's folder; the line goes on with the ways out.
        {"mo5.rom a FIFO", "mo5.rom", Stand::Fifo, 255, "",
         "ROM introuvable !!!\nKestrane looked for DIR/mo5.rom (not a regular file). "},
        {"mo5.rom a directory", "mo5.rom", Stand::Directory, 255, "",
         "ROM introuvable !!!\nKestrane looked for DIR/mo5.rom (not a regular file). "},
        {"mo5.rom that fails to read", "mo5.rom", Stand::ReadError, 255, "",
         "ROM introuvable !!!\nKestrane looked for DIR/mo5.rom (Input/output error). "},
    };
    for (const Case& c : cases) {
        TempDir dir;
        if (std::strcmp(c.file, "mo5.rom") != 0) dir.write("mo5.rom", rom_running(TAPE_WRITER));
        place(dir, c.file, c.stand);
        // A start that must fail ends by itself, and one that waits is killed;
        // a run must have saved many frames of tape before SIGTERM.
        const ProcessResult r =
            c.status == 0 ? run_program(dir)
                          : run_in(dir.path(), std::string("timeout -s KILL 3 ") + KESTRANE_BINARY);
        EXPECT_EQ(r.status, c.status) << c.name << "\n" << r.out << r.err;
        if (c.status == 0) {
            EXPECT_GT(dir.read("OUT.K7").size(), MANY_FRAMES_OF_TAPE)
                << c.name << ": the emulation ran";
        }
        std::string err = c.err;
        if (const size_t at = err.find("DIR"); at != std::string::npos) {
            err.replace(at, 3, std::filesystem::canonical(dir.path()).string());
        }
        if (!err.empty() && err.back() != '\n') {
            // The start of a message of two lines.
            EXPECT_EQ(r.err.substr(0, err.size()), err) << c.name;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << c.name << ": " << r.err;
        } else {
            EXPECT_EQ(r.err, err) << c.name;
        }
        const std::string tail = c.out_tail;
        EXPECT_TRUE(r.out.size() >= tail.size() &&
                    r.out.compare(r.out.size() - tail.size(), tail.size(), tail) == 0)
            << c.name << ": " << r.out;
    }
}

// ---- The last session's OUT.K7, kept at start ----

// Its last write at 2024-03-05 14:07:09, local time: the name it is kept under.
void date_last_write(const std::string& path) {
    std::tm when{};
    when.tm_year = 2024 - 1900;
    when.tm_mon = 2;
    when.tm_mday = 5;
    when.tm_hour = 14;
    when.tm_min = 7;
    when.tm_sec = 9;
    when.tm_isdst = -1;
    const timespec times[2] = {{std::mktime(&when), 0}, {std::mktime(&when), 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << std::strerror(errno);
}

TEST(Files, LastOutputIsKeptUnderItsDateBeforeTheStartEmptiesIt) {
    const char* const DATED = "OUT-20240305-140709.K7";
    const Bytes last = {0x3C, 0x5A, 0x01};
    struct Case {
        const char* name;
        bool out_k7;        // an OUT.K7 holding `last`, else none
        bool empty_out_k7;  // an empty OUT.K7
        bool name_taken;    // a file of the dated name is there
        bool rom;           // else the start stops on the missing ROM
        bool writable_here; // the user may make names in the directory
        int status;
        const char* kept; // the name OUT.K7 was kept as, or null
        const char* err;  // DIR: the test's folder
    } cases[] = {
        {"bytes kept under the date of their last write", true, false, false, true, true, 0, DATED,
         "The last session's OUT.K7 is kept as OUT-20240305-140709.K7\n"},
        {"the dated name taken: -2 after it, the other file left", true, false, true, true, true, 0,
         "OUT-20240305-140709-2.K7",
         "The last session's OUT.K7 is kept as OUT-20240305-140709-2.K7\n"},
        {"an empty OUT.K7 is not kept", false, true, false, true, true, 0, nullptr, ""},
        {"no OUT.K7, nothing to keep", false, false, false, true, true, 0, nullptr, ""},
        {"a start that stops on its ROM leaves OUT.K7 alone", true, false, false, false, true, 255,
         nullptr, nullptr},
        {"no new name can be made: OUT.K7 left alone, the start stops", true, false, false, true,
         false, 255, nullptr,
         "kestrane: cannot keep the last session's DIR/OUT.K7 under a new name (Permission "
         "denied): "
         "it is left as it was\n"},
    };
    for (const Case& c : cases) {
        if (!c.writable_here && geteuid() != 0) continue;
        TempDir dir;
        if (c.rom) dir.write("mo5.rom", rom_running(TAPE_WRITER));
        if (c.out_k7 || c.empty_out_k7) {
            dir.write("OUT.K7", c.out_k7 ? last : Bytes{});
            date_last_write(dir.file("OUT.K7"));
        }
        if (c.name_taken) dir.write(DATED, {0x99});
        std::string prefix;
        if (!c.writable_here) {
            // The directory is root's: nobody may write OUT.K7, not rename it.
            prefix = unprivileged({dir.file("OUT.K7")});
            ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
        }
        const ProcessResult r =
            c.status == 0 ? run_program(dir, prefix)
                          : run_in(dir.path(), "timeout -s KILL 3 " + prefix + KESTRANE_BINARY);
        EXPECT_EQ(r.status, c.status) << c.name << "\n" << r.err;
        if (c.err) {
            std::string err = c.err;
            if (const size_t at = err.find("DIR"); at != std::string::npos)
                err.replace(at, 3, std::filesystem::canonical(dir.path()).string());
            EXPECT_EQ(r.err, err) << c.name;
        }
        std::vector<std::string> kept = dir.kept_outputs();
        if (c.name_taken) {
            EXPECT_EQ(dir.read(DATED), Bytes{0x99}) << c.name << ": never replaced";
            kept.erase(std::remove(kept.begin(), kept.end(), DATED), kept.end());
        }
        if (c.kept) {
            EXPECT_EQ(kept, std::vector<std::string>{c.kept}) << c.name;
            EXPECT_EQ(dir.read(c.kept), last) << c.name << ": the last session's bytes";
            EXPECT_GT(dir.read("OUT.K7").size(), MANY_FRAMES_OF_TAPE)
                << c.name << ": a new OUT.K7 for this run";
        } else {
            EXPECT_TRUE(kept.empty()) << c.name;
            if (c.status != 0 && c.out_k7) {
                EXPECT_EQ(dir.read("OUT.K7"), last) << c.name << ": OUT.K7 untouched";
            }
        }
        if (c.status != 0) {
            EXPECT_NE(r.out.find(c.rom ? "Cannot create OUT.K7\n" : "Allocated"), std::string::npos)
                << c.name << ": " << r.out;
        }
    }
}

// ---- OUT.K7 write errors ----

// A file-size limit plays the full disk: the first write past it fails with
// EFBIG (SIGXFSZ must not kill the program), and what reached the file stays.
TEST(Files, OutputCassetteThatCannotBeWrittenEndsTheRunWithItsStatus) {
    TempDir dir;
    dir.write("mo5.rom", rom_running(TAPE_WRITER));
    const ProcessResult r = run_program(dir, "prlimit --fsize=3000: ");
    EXPECT_EQ(r.status, EXIT_TAPE_NOT_WRITTEN) << r.out << r.err;
    EXPECT_EQ(r.err, "Cannot write OUT.K7 (File too large): nothing more is saved to tape\n");
    EXPECT_EQ(dir.read("OUT.K7"), counting(3000)) << "an intact prefix of what the MO5 wrote";
}

class OutputFailure : public ::testing::Test {
  protected:
    void TearDown() override {
        reset_cassette();
        setrlimit(RLIMIT_FSIZE, &saved_);
    }
    // The trap at 0xF1AF, n times, going on with the bytes 0, 1, 2, ...
    void save(size_t n) {
        for (size_t i = 0; i < n; ++i) {
            A = static_cast<uint16_t>(next_++ & 0xFF);
            PC = TRAP_WRITE_BYTE + 1;
            perif();
        }
    }
    size_t next_ = 0;
    rlimit saved_{};
};

TEST_F(OutputFailure, FirstFailedWriteIsSaidOnceAndNothingMoreIsAppended) {
    struct Case {
        const char* name;
        const char* file; // stands for OUT.K7
        rlim_t limit;     // file-size limit, or RLIM_INFINITY
        size_t kept;      // bytes the file holds at the end
        const char* reason;
    };
    const Case cases[] = {
        {"a full disk", "/dev/full", RLIM_INFINITY, 0, "No space left on device"},
        {"a file-size limit in the middle of a flush", "OUT.K7", 5000, 5000, "File too large"},
    };
    std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved_), 0);
    for (const Case& c : cases) {
        TempDir dir;
        ChangeDir here(dir.path());
        next_ = 0;
        K7out = std::fopen(c.file, "wb");
        ASSERT_NE(K7out, nullptr) << c.name;
        rlimit limit = saved_;
        limit.rlim_cur = c.limit;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
        testing::internal::CaptureStderr();
        save(3000);
        flush_cassette_output();
        save(3000); // past the failure for both
        flush_cassette_output();
        save(100);
        close_cassettes();
        const std::string err = testing::internal::GetCapturedStderr();
        setrlimit(RLIMIT_FSIZE, &saved_);
        EXPECT_TRUE(cassette_output_failed()) << c.name;
        EXPECT_EQ(err, std::string("Cannot write OUT.K7 (") + c.reason +
                           "): nothing more is saved to tape\n")
            << c.name;
        if (c.kept) { EXPECT_EQ(dir.read("OUT.K7"), counting(c.kept)) << c.name; }
        reset_cassette();
    }
}

// ---- Files written beside their target ----

// A pid no process has: a child's, once it has ended.
pid_t ended_pid() {
    const pid_t child = fork();
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

// F9's state and a tape saved under a name are written in a new file beside
// the target and renamed over it: whatever stands at the names a writer
// might have used (a link planted to another file, a user's own file) is
// never written through nor replaced, and only the temporaries of runs that
// have ended are cleaned up.
TEST(Files, WritesBesideTheirTargetNeverFollowALinkNorReplaceAFile) {
    struct Case {
        const char* name;
        const char* target;
        bool (*write)();
    };
    const Case cases[] = {
        {"a save state", "kestrane.sav", [] { return save_state() == StateStatus::Done; }},
        {"OUT.K7 saved as x.K7", "x.K7",
         [] { return CopyK7(OUT_K7, "x.K7") == K7CopyStatus::Copied; }},
    };
    const mode_t umask_before = umask(022);
    for (const Case& c : cases) {
        reset_machine();
        TempDir dir;
        ChangeDir here(dir.path());
        const std::string target = c.target;
        const Bytes victim = {0xDE, 0xAD}, users = {0x11, 0x22, 0x33};
        dir.write("victim", victim);
        dir.write(OUT_K7, {0x42, 0x43});
        // The old fixed name, as a link to the victim; another as the user's file.
        std::filesystem::create_symlink("victim", dir.file(target + ".part"));
        dir.write("y.K7.part", users);
        const std::string stale = "." + target + "." + std::to_string(ended_pid()) + "-abcdef.part";
        const std::string running = "." + target + ".1-abcdef.part"; // pid 1 never ends
        const std::string stale_link =
            "." + target + "." + std::to_string(ended_pid()) + "-zzzzzz.part";
        dir.write(stale, {1});
        dir.write(running, {2});
        std::filesystem::create_symlink("victim", dir.file(stale_link));

        ASSERT_TRUE(c.write()) << c.name;
        EXPECT_EQ(dir.read("victim"), victim) << c.name << ": nothing written through a link";
        struct stat st;
        ASSERT_EQ(lstat(target.c_str(), &st), 0) << c.name;
        EXPECT_TRUE(S_ISREG(st.st_mode)) << c.name << ": the target is a file, not a link";
        EXPECT_EQ(st.st_mode & 0777, 0644u) << c.name << ": the mode a new file gets";
        EXPECT_TRUE(std::filesystem::is_symlink(dir.file(target + ".part"))) << c.name;
        EXPECT_EQ(dir.read("y.K7.part"), users) << c.name;
        EXPECT_FALSE(dir.exists(stale)) << c.name << ": a killed run's temporary is removed";
        EXPECT_EQ(dir.read(running), Bytes{2}) << c.name << ": a running one's is not";
        EXPECT_TRUE(std::filesystem::is_symlink(dir.file(stale_link))) << c.name;
        std::vector<std::string> expected = {stale_link,       running,  OUT_K7,     target,
                                             target + ".part", "victim", "y.K7.part"};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(dir.names(), expected) << c.name << ": no temporary of this run is left";
    }
    umask(umask_before);
}

// The longest name a folder takes: the temporary beside it fits too, and
// one a killed run left there is removed as a short name's is.
TEST(Files, ALongNamesTemporaryFitsBesideIt) {
    TempDir dir;
    ChangeDir here(dir.path());
    const std::string target(255, 'n');
    const pid_t child = fork();
    if (child == 0) {
        int error = 0;
        platform::begin_replacing(target.c_str(), error);
        _exit(error == 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the killed run's temporary";
    ASSERT_EQ(dir.names().size(), 1u);
    int error = 0;
    platform::ReplacingFile file = platform::begin_replacing(target.c_str(), error);
    ASSERT_NE(file.file, nullptr) << std::strerror(error);
    std::fputs("x", file.file);
    EXPECT_EQ(platform::finish_replacing(file, target.c_str(), false), 0);
    EXPECT_EQ(dir.names(), std::vector<std::string>{target});
    EXPECT_EQ(dir.read(target), Bytes{'x'});
}

// ---- CopyK7 ----

// A tape larger than the memory the process may take: the copy goes through
// in chunks. The limit is set in a child, whose exit status is the verdict.
TEST(Files, CopyOfATapeLargerThanMemory) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's shadow memory does not fit an address-space limit";
#endif
    TempDir dir;
    ChangeDir here(dir.path());
    constexpr off_t SIZE = off_t{128} << 20;
    {
        // Sparse, with a few marks that a copy must carry to their places.
        FILE* f = std::fopen("BIG.K7", "wb");
        ASSERT_NE(f, nullptr);
        for (off_t at : {off_t{0}, SIZE / 2 + 1, SIZE - 1}) {
            ASSERT_EQ(fseeko(f, at, SEEK_SET), 0);
            std::fputc(static_cast<int>(0x40 + at % 7), f);
        }
        ASSERT_EQ(std::fclose(f), 0);
    }
    dir.write("IN.K7", {0x01});
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        long pages = 0;
        if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
            std::fclose(statm);
        }
        // Room for the copy's buffers, not for the tape.
        const rlim_t room = static_cast<rlim_t>(pages) * getpagesize() + (32 << 20);
        const rlimit limit = {room, room};
        if (pages == 0 || setrlimit(RLIMIT_AS, &limit) != 0) _exit(3);
        _exit(CopyK7("BIG.K7", "IN.K7") == K7CopyStatus::Copied ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(read_bytes("IN.K7"), read_bytes("BIG.K7"));
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"BIG.K7", "IN.K7"})) << "no copy left beside";
}

TEST(Files, CopyWhoseSourceCannotBeReadLeavesTheDestination) {
    struct Case {
        const char* name;
        Stand stand;
    };
    const Case cases[] = {
        {"a source that fails to read", Stand::ReadError},
        {"a FIFO for a source, never waited on", Stand::Fifo},
    };
    const Bytes target = {0xAA, 0xBB};
    for (const Case& c : cases) {
        TempDir dir;
        ChangeDir here(dir.path());
        dir.write("TARGET.K7", target);
        place(dir, "GAME.K7", c.stand);
        alarm(10); // a copy that waits kills the test instead of hanging it
        const K7CopyStatus status = CopyK7("GAME.K7", "TARGET.K7");
        alarm(0);
        EXPECT_EQ(status, K7CopyStatus::SourceUnreadable) << c.name;
        EXPECT_EQ(dir.read("TARGET.K7"), target) << c.name;
        EXPECT_EQ(dir.names(), (std::vector<std::string>{"GAME.K7", "TARGET.K7"})) << c.name;
    }
}
