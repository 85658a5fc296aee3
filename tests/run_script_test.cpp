// The README's run command: scripts/run starts the program in run/ with the
// demo ROM as mo5.rom when the user has put none there, and never replaces
// one the user has put there.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// A copy of the script and the ROM image in a tree of their own, so that the
// test's run/ is not the repository's.
class RunScript : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(fs::path(tree.path()) / "scripts");
        fs::create_directories(fs::path(tree.path()) / "rom");
        fs::copy_file(KESTRANE_SOURCE_DIR "/scripts/run", tree.file("scripts/run"));
        fs::copy_file(DEMO_ROM, tree.file("rom/kestrane.rom"));
    }
    // Runs the script with a stand-in program that lists its working directory.
    ProcessResult run() { return run_in(tree.path(), "scripts/run /bin/ls"); }

    TempDir tree;
};

TEST_F(RunScript, CopiesTheDemoRomWhenRunHasNone) {
    const ProcessResult result = run();
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("mo5.rom"), std::string::npos) << "the program runs in run/";
    EXPECT_EQ(read_bytes(tree.file("run/mo5.rom")), read_bytes(DEMO_ROM));
}

TEST_F(RunScript, LeavesTheUsersRomAlone) {
    fs::create_directories(tree.file("run"));
    tree.write("run/mo5.rom", {0x12, 0x34});
    const ProcessResult result = run();
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(read_bytes(tree.file("run/mo5.rom")), (std::vector<unsigned char>{0x12, 0x34}));
}

} // namespace
