/*
 * Checks the pure folder rules and hint splitting on literal paths. TheFolderAtStart also creates
 * folders and files in a temporary directory to exercise creation and its failure.
 */
#include "trendscope/viewer/FolderRules.h"
#include "trendscope/viewer/Hints.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/TestSupport.h"

namespace {

using namespace trendscope;

TEST(FolderRules, TrailingSeparator) {
    EXPECT_EQ(WithTrailingSeparator("a/b"), "a/b/");
    EXPECT_EQ(WithTrailingSeparator("a/b/"), "a/b/");
    EXPECT_EQ(WithTrailingSeparator("a\\"), "a\\");
    // An empty path is left empty rather than becoming a bare separator.
    EXPECT_EQ(WithTrailingSeparator(""), "");
}

TEST(FolderRules, ResolveAgainstTheWorkingDirectory) {
    EXPECT_EQ(ResolveFolder("/w", "протоколы/"), "/w/протоколы/");
    // Backslashes are turned into slashes after the path is joined to the working directory. An
    // absolute path ignores the working directory entirely.
    EXPECT_EQ(ResolveFolder("/w", "..\\архив\\"), "/w/../архив/");  // written on Windows
    EXPECT_EQ(ResolveFolder("/w", "/data/p/"), "/data/p/");
}

TEST(FolderRules, ChosenFoldersAreKeptRelative) {
    EXPECT_EQ(RelativeToAppDir("/w/run", "/w/run/протоколы"), "протоколы/");
    EXPECT_EQ(RelativeToAppDir("/w/run", "/w/архив/2013/"), "../архив/2013/");
    // The working directory itself stays absolute and is not reduced to an empty relative path.
    EXPECT_EQ(RelativeToAppDir("/w/run", "/w/run/"), "/w/run/");  // the working directory itself
    EXPECT_EQ(RelativeToAppDir("/w/run", "/"), "../../");
    // Input that is already relative only gets its trailing separator.
    EXPECT_EQ(RelativeToAppDir("/w/run", "already/relative"), "already/relative/");
}

TEST(FolderRules, TheFolderAtStart) {
    const testing_support::TempDir dir;
    const std::string app = dir.Path().string();
    const auto fallback = DefaultProtocolDir(app);
    ASSERT_TRUE(fallback);
    EXPECT_EQ(*fallback, app + "/протоколы");
    EXPECT_TRUE(std::filesystem::is_directory(*fallback));
    EXPECT_EQ(ProtocolDirAtStart(app, "", *fallback), *fallback);             // empty: the default
    // A missing folder is created, including its intermediate levels, and is kept as written.
    EXPECT_EQ(ProtocolDirAtStart(app, "new/deep/", *fallback), "new/deep/");  // created
    EXPECT_TRUE(std::filesystem::is_directory(dir / "new/deep"));
    testing_support::WriteFileBytes(dir / "file", "x");
    // "file" is a regular file, so "file/sub/" cannot be created and the fallback is used. For the
    // same reason, no default folder can be made under it.
    EXPECT_EQ(ProtocolDirAtStart(app, "file/sub/", *fallback), *fallback);  // cannot be created
    EXPECT_FALSE(DefaultProtocolDir(app + "/file"));
    EXPECT_EQ(MissingFolderMessage("x/"), "Директория x/ не существует. Каталог протоколов не изменен.");
}

TEST(Hints, TooltipBeforeTheBarStatusAfterIt) {
    // The text before the bar becomes the tooltip and the text after it becomes the status line.
    // Without a bar, both receive the whole text.
    EXPECT_EQ(SplitHint("Печать|Напечатать графики").tooltip, "Печать");
    EXPECT_EQ(SplitHint("Печать|Напечатать графики").status, "Напечатать графики");
    EXPECT_EQ(SplitHint("Фильтр протоколов").status, "Фильтр протоколов");
    EXPECT_EQ(SplitHint("Фильтр протоколов").tooltip, "Фильтр протоколов");
}

}  // namespace
