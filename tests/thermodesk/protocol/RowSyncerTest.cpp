// Rows synced off the logging thread: everything handed over is synced, also what comes while a sync
// runs and what waits when the syncer ends.
#include "thermodesk/protocol/RowSyncer.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/support/SyncSpy.h"
#include "tests/support/TestSupport.h"

namespace thermodesk {
namespace {

std::vector<ProtocolFile> OpenFiles(const testing_support::TempDir& dir,
                                    const std::vector<std::string>& names) {
    std::vector<ProtocolFile> files;
    for (const std::string& name : names) {
        auto file = ProtocolFile::CreateNew(dir / name);
        if (!file) {
            ADD_FAILURE() << name;
            continue;
        }
        EXPECT_TRUE(file->Append("row\r\n"));
        files.push_back(std::move(*file));
    }
    return files;
}

std::multiset<std::string> Synced(testing_support::SyncSpy& spy) {
    std::multiset<std::string> names;
    for (const auto& call : spy.Calls()) names.insert(call.path.filename().string());
    return names;
}

TEST(RowSyncer, EverythingHandedOverIsSyncedOnceAlsoWhenTheSyncerEnds) {
    testing_support::TempDir dir;
    testing_support::SyncSpy spy;
    {
        RowSyncer syncer;
        syncer.Hand(OpenFiles(dir, {"a.csv", "b.csv"}));
        syncer.Drain();
        EXPECT_EQ(Synced(spy), (std::multiset<std::string>{"a.csv", "b.csv"}));
        spy.Clear();
        // Handed over faster than they are synced: none is lost.
        for (int i = 0; i < 20; ++i) syncer.Hand(OpenFiles(dir, {"f" + std::to_string(i) + ".csv"}));
        syncer.Hand({});
        syncer.Hand(OpenFiles(dir, {"last.csv"}));
    }
    const auto synced = Synced(spy);
    EXPECT_EQ(synced.size(), 21u);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(synced.count("f" + std::to_string(i) + ".csv"), 1u) << i;
    EXPECT_EQ(synced.count("last.csv"), 1u) << "what waited when the syncer ended";
}

}  // namespace
}  // namespace thermodesk
