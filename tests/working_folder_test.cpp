// The installed program's working folder: started where no mo5.rom stands
// and with no option naming one, it works in $XDG_DATA_HOME/kestrane with the
// demo ROM; anywhere else nothing changes. The program runs from a prefix laid
// out as an install lays it out, with a tape-writing ROM standing in for the
// demo ROM, so that the folder it ran in shows by the tape it saved there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "support/machine_programs.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

// Saves the bytes first, first + 1, ... to tape for ever:
//     LDS #$8000 / LDA #first / loop: JSR $F1AF / INCA / BRA loop
Bytes tape_writer_rom(unsigned char first) {
    return machine_programs::rom_running(
        {0x10, 0xCE, 0x80, 0x00, 0x86, first, 0xBD, 0xF1, 0xAF, 0x4C, 0x20, 0xFA});
}

const Bytes DEMO = tape_writer_rom(0x00);
const Bytes OWN = tape_writer_rom(0x80);

// A run must have saved many frames of tape before SIGTERM (see files_test).
constexpr size_t MANY_FRAMES_OF_TAPE = 20000;

void write_bytes(const std::string& path, const Bytes& bytes) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

mode_t mode_of(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

} // namespace

TEST(WorkingFolder, InstalledProgramWorksInTheUserFolderOnlyWhereNoMo5RomStands) {
    enum class Where { UserFolder, Here, Nowhere };
    struct Case {
        const char* name;
        const char* xdg_data_home; // null: unset; {DATA} stands for a folder of the test
        bool home_is_a_file;       // no folder can be made under it
        bool rom_here;             // a mo5.rom in the folder it is started in
        bool own_rom_there;        // the user's own mo5.rom already in the user folder
        const char* options;       // {DIR} and {ROM}: a folder and an image of the test
        int status;
        Where files;           // where mo5.rom ran and the tape was saved
        const char* folder;    // the user folder, {HOME} and {DATA} standing for the test's
        const char* out_piece; // in standard output, or "" when it must say nothing more
        const char* err_piece; // in standard error; "" when it is empty
    };
    const Case cases[] = {
        {"an empty folder, XDG_DATA_HOME unset", nullptr, false, false, false, "", 0,
         Where::UserFolder, "{HOME}/.local/share/kestrane",
         "Working folder: {HOME}/.local/share/kestrane\nKestrane's demo ROM is its mo5.rom", ""},
        {"XDG_DATA_HOME set", "{DATA}", false, false, false, "", 0, Where::UserFolder,
         "{DATA}/kestrane", "Working folder: {DATA}/kestrane\n", ""},
        {"XDG_DATA_HOME relative, which the XDG rules leave out", "data", false, false, false, "",
         0, Where::UserFolder, "{HOME}/.local/share/kestrane",
         "Working folder: {HOME}/.local/share/kestrane\n", ""},
        {"the user's own mo5.rom in the user folder, kept and run", nullptr, false, false, true, "",
         0, Where::UserFolder, "{HOME}/.local/share/kestrane",
         "Working folder: {HOME}/.local/share/kestrane\nAllocated", ""},
        {"a mo5.rom where it is started: nothing changes", nullptr, false, true, false, "", 0,
         Where::Here, "{HOME}/.local/share/kestrane", "", ""},
        {"--rom: nothing changes", nullptr, false, false, false, "--rom {ROM}", 0, Where::Here,
         "{HOME}/.local/share/kestrane", "", ""},
        {"--dir without a mo5.rom: the ROM is missing there", nullptr, false, false, false,
         "--dir {DIR}", 255, Where::Nowhere, "{HOME}/.local/share/kestrane", "",
         "ROM introuvable !!!\nKestrane looked for {DIR}/mo5.rom (No such file or directory). "
         "Put an MO5 ROM image there: Kestrane's demo ROM ({PREFIX}/share/kestrane/"
         "kestrane-demo.rom)"},
        {"a user folder that cannot be made", nullptr, true, false, false, "", 255, Where::Nowhere,
         "{HOME}/.local/share/kestrane", "",
         "Cannot work in {HOME}/.local/share/kestrane (Not a directory)\nROM introuvable !!!\n"},
    };
    for (const Case& c : cases) {
        TempDir here, prefix, home_parent, data, work, roms;
        fs::create_directories(prefix.file("bin"));
        fs::create_directories(prefix.file("share/kestrane"));
        fs::copy_file(KESTRANE_BINARY, prefix.file("bin/kestrane"));
        prefix.write("share/kestrane/kestrane-demo.rom", DEMO);
        const std::string home = home_parent.file("home");
        if (c.home_is_a_file)
            home_parent.write("home", {});
        else
            fs::create_directory(home);
        if (c.rom_here) here.write("mo5.rom", OWN);
        roms.write("own.rom", OWN);

        const auto fill = [&](std::string text) {
            for (const auto& [word, path] : {std::pair<std::string, std::string>{"{HOME}", home},
                                             {"{DATA}", data.path()},
                                             {"{DIR}", work.path()},
                                             {"{ROM}", roms.file("own.rom")},
                                             {"{PREFIX}", prefix.path()}})
                for (size_t at; (at = text.find(word)) != std::string::npos;)
                    text.replace(at, word.size(), path);
            return text;
        };
        const std::string folder = fill(c.folder);
        if (c.own_rom_there) {
            fs::create_directories(folder);
            write_bytes(folder + "/mo5.rom", OWN);
        }
        std::string environment = "HOME='" + home + "' ";
        environment += c.xdg_data_home ? "XDG_DATA_HOME='" + fill(c.xdg_data_home) + "' "
                                       : std::string("env -u XDG_DATA_HOME ");
        const ProcessResult r =
            run_in(here.path(), environment + "timeout -k 2 --preserve-status -s TERM 2 " +
                                    prefix.file("bin/kestrane") + " " + fill(c.options));

        EXPECT_EQ(r.status, c.status) << c.name << "\n" << r.out << r.err;
        const std::string out_piece = fill(c.out_piece), err_piece = fill(c.err_piece);
        if (out_piece.empty()) {
            EXPECT_EQ(r.out.find("Working folder"), std::string::npos) << c.name << "\n" << r.out;
        } else {
            EXPECT_NE(r.out.find(out_piece), std::string::npos) << c.name << "\n" << r.out;
        }
        if (err_piece.empty()) {
            EXPECT_EQ(r.err, "") << c.name;
        } else {
            EXPECT_EQ(r.err.substr(0, err_piece.size()), err_piece) << c.name;
        }

        const bool there = c.files == Where::UserFolder;
        EXPECT_EQ(fs::exists(folder), there || c.own_rom_there) << c.name << ": " << folder;
        if (there) {
            EXPECT_EQ(read_bytes(folder + "/mo5.rom"), c.own_rom_there ? OWN : DEMO)
                << c.name << ": a mo5.rom there is never replaced";
            const Bytes tape = read_bytes(folder + "/OUT.K7");
            EXPECT_GT(tape.size(), MANY_FRAMES_OF_TAPE) << c.name << ": the emulation ran there";
            if (!tape.empty()) {
                EXPECT_EQ(tape[0], c.own_rom_there ? 0x80 : 0x00) << c.name << ": which ROM ran";
            }
            EXPECT_TRUE(fs::exists(folder + "/IN.K7")) << c.name;
            EXPECT_FALSE(here.exists("OUT.K7") || here.exists("IN.K7") || here.exists("mo5.rom"))
                << c.name << ": the folder it was started in is left alone";
            if (!c.own_rom_there) {
                EXPECT_EQ(mode_of(folder), 0700u) << c.name;
                EXPECT_EQ(mode_of(fs::path(folder).parent_path().string()), 0700u)
                    << c.name << ": the folders made on the way too";
            }
        }
        if (c.files == Where::Here) {
            EXPECT_GT(here.read("OUT.K7").size(), MANY_FRAMES_OF_TAPE) << c.name;
            EXPECT_EQ(here.read("OUT.K7").at(0), 0x80) << c.name;
        }
    }
}
