// Whole-file replace and backup against a power cut (every step synced, in order), a full disk and
// failing system calls: the old file always survives a failure, and nothing is left beside it.
#include "common/files/ReplaceFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <cerrno>

#include "tests/support/SyncSpy.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFileBytes;
using testing_support::SyncSpy;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

// Each test starts with the file holding "old" in a fresh folder. The spy records every fsync with
// its path and can make sync or close fail for paths that contain a given fragment.
class ReplaceFileTest : public ::testing::Test {
  protected:
    TempDir dir;
    fs::path file = dir / "thermodesk.ini";
    SyncSpy spy;

    void SetUp() override { WriteFileBytes(file, "old"); }

    // A sorted listing of the folder, which proves that no temporary or other file was left beside
    // the target.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.Path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    static mode_t Mode(const fs::path& path) {
        struct stat info {};
        ::stat(path.c_str(), &info);
        // Only the permission bits, set-id and sticky bits included, are compared.
        return info.st_mode & 07777;
    }
};

TEST_F(ReplaceFileTest, TheNewFileIsSyncedBeforeItsRenameAndTheFolderAfterIt) {
    ASSERT_TRUE(files::ReplaceFile(file, "new"));
    EXPECT_EQ(ReadFileBytes(file), "new");
    const auto calls = spy.Calls();
    // Exactly two syncs; an extra or a missing one would show a step added or skipped.
    ASSERT_EQ(calls.size(), 2u);
    // The first sync is on a temporary file in the target's own folder, so the later rename stays
    // within one file system.
    EXPECT_EQ(calls[0].function, "fsync");
    // Still under its temporary name: the sync came before the rename.
    EXPECT_EQ(calls[0].path.parent_path(), dir.Path());
    EXPECT_TRUE(calls[0].path.filename().string().starts_with("thermodesk.ini.tmp")) << calls[0].path;
    EXPECT_EQ(calls[1].function, "fsync");
    // Syncing the folder after the rename makes the new name itself survive a power cut.
    EXPECT_EQ(calls[1].path, dir.Path());
    EXPECT_EQ(Names(), std::vector<std::string>{"thermodesk.ini"});
}

TEST_F(ReplaceFileTest, AnyFailingStepLeavesTheOldFileAndNoTemporaryFile) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        {"sync of the new file", [&] { spy.FailSync(".tmp", EIO); }},
        {"close of the new file", [&] { spy.FailClose(".tmp", EIO); }},
    };
    for (const auto& c : cases) {
        // Failures match any path containing .tmp, so only the temporary file's sync or close
        // fails.
        c.arrange();
        const files::WriteResult result = files::ReplaceFile(file, "new");
        EXPECT_FALSE(result) << c.name;
        EXPECT_EQ(result.error, EIO) << c.name << ": the system's reason reaches the caller";
        EXPECT_EQ(ReadFileBytes(file), "old") << c.name;
        EXPECT_EQ(Names(), std::vector<std::string>{"thermodesk.ini"}) << c.name;
        // A pattern that matches nothing, with error 0, clears the failure before the next case.
        spy.FailSync("nothing matches this", 0);
        spy.FailClose("nothing matches this", 0);
    }
}

TEST_F(ReplaceFileTest, AFullDiskLeavesTheOldFileAndNoTemporaryFile) {
    // With a 10-byte file size limit, the 100-byte write stops partway and reports EFBIG, like a
    // disk that fills during the write.
    const int error = testing_support::RunWithFileSizeLimit(
        10, [&] { return files::ReplaceFile(file, std::string(100, 'x')).error; });
    EXPECT_EQ(error, EFBIG);
    EXPECT_EQ(ReadFileBytes(file), "old");
    EXPECT_EQ(Names(), std::vector<std::string>{"thermodesk.ini"});
}

TEST_F(ReplaceFileTest, AReplacedFileKeepsItsPermissionsAndACredentialFileIsTheOwnersOnly) {
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    ASSERT_TRUE(files::ReplaceFile(file, "new"));
    EXPECT_EQ(Mode(file), 0640u);
    const fs::path secret = dir / "thermodesk.opc";
    // A file that did not exist yet, made with OwnerOnly, gets 0600.
    ASSERT_TRUE(files::ReplaceFile(secret, "Password = x", files::FileAccess::OwnerOnly));
    EXPECT_EQ(Mode(secret), 0600u);
}

TEST_F(ReplaceFileTest, TheBackupIsMadeOnceAndTheOriginalNeverLeaves) {
    const fs::path backup = dir / "thermodesk.bak";
    // The backup is a copy: the original stays in place with the same content.
    ASSERT_TRUE(files::KeepBackupOnce(file, backup));
    EXPECT_EQ(ReadFileBytes(backup), "old");
    EXPECT_EQ(ReadFileBytes(file), "old");
    ASSERT_TRUE(files::ReplaceFile(file, "new"));
    EXPECT_EQ(ReadFileBytes(backup), "old") << "the replace must not reach the backup";
    // A second call refuses because the backup exists, and leaves the backup as it was.
    EXPECT_FALSE(files::KeepBackupOnce(file, backup));
    EXPECT_EQ(ReadFileBytes(backup), "old");
    // A missing source fails and creates no empty backup.
    EXPECT_FALSE(files::KeepBackupOnce(dir / "none", dir / "none.bak"));
    EXPECT_FALSE(fs::exists(dir / "none.bak"));
}

}  // namespace
