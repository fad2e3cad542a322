/*
 * Tests TOPCClient against the simulated server through the shared fixture: reading the tag file
 * into per-server tables, connecting each server with one group, probing item properties,
 * subscribing, reading and writing typed and text values, and forming the link status with its log
 * lines and reconnects. Each test checks the client's own tables and, where it matters, the
 * simulated server's call log, which shows what actually reached the server. The free text and
 * variant helpers are checked by tables at the end.
 */
#include "thermodesk/opc/TOPCClient.h"

#include <bit>

#include <gmock/gmock.h>

#include "tests/thermodesk/opc/OpcClientFixture.h"

namespace opc_testing {
namespace {

using namespace thermodesk::opc;
using ::testing::ElementsAre;

using TOPCClientTest = OpcClientFixture;

constexpr char kProgId[] = "TELMIRA.TBS.OPC";

// Without a tag file Init fails, the missing-file callback runs exactly once and no server table
// is built.
TEST_F(TOPCClientTest, MissingTagFileCallsForTheEndAndFails) {
    EXPECT_FALSE(client->Init());
    EXPECT_EQ(missingFileCalls, 1);
    EXPECT_TRUE(client->OpcServers().empty());
}

// A file name set before Init replaces the default one, looked for in the same folder.
TEST_F(TOPCClientTest, IniFileNameIsTakenFromTheProgramsFolder) {
    client->SetIniFilename("other.tags");
    std::vector<std::string> lines{"[TAGS]"};
    for (auto& line : LocalTagLines("Furnace1")) lines.push_back(line);
    WriteTagFile(lines);
    std::filesystem::rename(dir / "thermodesk.opc", dir / "other.tags");
    EXPECT_TRUE(client->Init());
    EXPECT_EQ(missingFileCalls, 0);
}

// Tags are grouped into servers by host plus ProgID, in the order each pair first appears, so A
// and C form the local server and B and D form PLANT1. Init connects each server and then creates
// its group before moving to the next.
TEST_F(TOPCClientTest, ServersByHostAndProgIdInOrderOfFirstAppearance) {
    WriteTagFile({"[PLANT1]", "UserName = op", "Password = secret", "Device = Tion", "", "[TAGS]",
                  "A = TELMIRA.TBS.OPC\\Furnace1/00_DEV_SystemTag",
                  "B = \\\\PLANT1\\TELMIRA.TBS.OPC\\Furnace1/11_WRK_ZoneNum",
                  "C = TELMIRA.TBS.OPC\\Furnace1/13_WRK_ZoneTemp",
                  "D = \\\\PLANT1\\TELMIRA.TBS.OPC\\Furnace2/00_DEV_SystemTag"});
    EXPECT_TRUE(client->Init());
    const auto& servers = client->OpcServers();
    ASSERT_EQ(servers.size(), 2U);
    EXPECT_EQ(servers[0].Host, "");
    EXPECT_EQ(servers[0].Tags.size(), 2U);
    EXPECT_EQ(servers[1].Host, "PLANT1");
    EXPECT_EQ(servers[1].User, "op");
    EXPECT_EQ(servers[1].Password, "secret");
    EXPECT_EQ(servers[1].Tags.size(), 2U);
    // D is the second tag of the second server.
    EXPECT_EQ(servers[1].Tags[1].TagIndex, 1);
    EXPECT_EQ(servers[1].Tags[1].DeviceIndex, 1);
    EXPECT_EQ(client->DeviceKind, 0);  // "Tion" lower-cased is "tion"
    EXPECT_THAT(server->calls,
                ElementsAre("connect |TELMIRA.TBS.OPC", "group", "connect PLANT1|TELMIRA.TBS.OPC", "group"));

    // The ProgID-based operations act on the server listed last.
    EXPECT_FALSE(client->SubscribeTag(kProgId, "A", true));
    EXPECT_TRUE(client->SubscribeTag(kProgId, "D", true));
}

// When two lines share a short name, lookup returns the first one, names match with case, and
// subscribing adds only the first item.
TEST_F(TOPCClientTest, FirstTagOfAShortNameWins) {
    WriteTagFile({"[TAGS]", "S/T = TELMIRA.TBS.OPC\\Furnace1/00_DEV_SystemTag",
                  "S/T = TELMIRA.TBS.OPC\\Furnace2/00_DEV_SystemTag"});
    ASSERT_TRUE(client->Init());
    ASSERT_NE(client->getTagByShortName("S/T"), nullptr);
    EXPECT_EQ(client->getTagByShortName("S/T")->ItemID, "Furnace1/00_DEV_SystemTag");
    EXPECT_EQ(client->getTagByShortName("s/t"), nullptr);
    EXPECT_TRUE(client->SubscribeTag(kProgId, "S/T", true));
    EXPECT_THAT(server->GroupItems(), ElementsAre("Furnace1/00_DEV_SystemTag"));
}

TEST_F(TOPCClientTest, EmptyShortNameSubscribesEveryTagAndReturnsFalse) {
    WriteTagFile({"[TAGS]", "A = TELMIRA.TBS.OPC\\Furnace1/00_DEV_SystemTag",
                  std::string("R = TELMIRA.TBS.OPC\\") + kRemovedTagMark,
                  "B = TELMIRA.TBS.OPC\\Furnace1/1C_WRK_StateCode"});
    ASSERT_TRUE(client->Init());
    // An empty name subscribes every tag yet returns false; the tag whose item is the removed mark
    // never reaches the group, so two items are added.
    EXPECT_FALSE(client->SubscribeTag(kProgId, "", true));
    EXPECT_THAT(server->GroupItems(), ElementsAre("Furnace1/00_DEV_SystemTag", "Furnace1/1C_WRK_StateCode"));
    ASSERT_EQ(client->Subscriptions.size(), 2U);
    // Subscribing already left a good quality on the tag.
    EXPECT_EQ(client->getTagByShortName("A")->ReadRecord.Quality, kQualityGood);
    EXPECT_FALSE(client->SubscribeTag(kProgId, "nothing", true));
    // An unknown short name or another ProgID subscribes nothing.
    EXPECT_FALSE(client->SubscribeTag("OTHER.PROG", "A", true));
}

// Probed properties can grant Writable but never take Readable away; no rights at all leave
// Writable false. A range is taken when it is given, and an array value sets the element type and
// count.
TEST_F(TOPCClientTest, ProbeSetsTypesAndOnlyEverGrantsRights) {
    OpcItemProperties onlyWritable;
    onlyWritable.accessRights = kAccessWritable;
    OpcItemProperties noRights;
    OpcItemProperties withRange;
    withRange.accessRights = kAccessReadable;
    withRange.highEU = 1200.0F;
    withRange.lowEU = -50.0F;
    OpcItemProperties array;
    array.value = OpcVariant{VT_I2, true, {1, 2, 3}, {}};
    server->switches.properties = {{"Furnace1/11_WRK_ZoneNum", onlyWritable},
                                   {"Furnace1/13_WRK_ZoneTemp", noRights},
                                   {"Furnace1/15_WRK_StateTime", withRange},
                                   {"Furnace1/22_WRK_ProgNum", array}};
    ASSERT_TRUE(InitWith({"Furnace1"}));
    const auto* writableOnly = client->getTagByShortName("Furnace1/11_WRK_ZoneNum");
    EXPECT_TRUE(writableOnly->Readable);
    EXPECT_TRUE(writableOnly->Writable);
    EXPECT_FALSE(writableOnly->HasEURange);
    const auto* noRightsTag = client->getTagByShortName("Furnace1/13_WRK_ZoneTemp");
    EXPECT_TRUE(noRightsTag->Readable);
    EXPECT_FALSE(noRightsTag->Writable);
    // The default DataType of 1 also stays, since the probe stopped before setting anything from
    // the value.
    EXPECT_TRUE(noRightsTag->HasEURange);  // the probe ended before the range
    EXPECT_EQ(noRightsTag->DataType, 1);
    const auto* ranged = client->getTagByShortName("Furnace1/15_WRK_StateTime");
    EXPECT_TRUE(ranged->HasEURange);
    EXPECT_EQ(ranged->HighEU, 1200.0F);
    EXPECT_EQ(ranged->LowEU, -50.0F);
    const auto* arrayTag = client->getTagByShortName("Furnace1/22_WRK_ProgNum");
    EXPECT_EQ(arrayTag->DataType, VT_I2);
    EXPECT_EQ(arrayTag->ElementCount, 3);
    EXPECT_EQ(client->getTagByShortName("Furnace1/00_DEV_SystemTag")->DataType, VT_UI2);
    EXPECT_EQ(client->getTagByShortName("Furnace1/1E_WRK_StateText")->DataType, VT_BSTR);
}

// Without the property interface no probe runs: type 1, readable, writable, no range.
TEST_F(TOPCClientTest, ServerWithoutPropertiesKeepsTheDefaults) {
    server->switches.hasProperties = false;
    ASSERT_TRUE(InitWith({"Furnace1"}));
    const auto* tag = client->getTagByShortName("Furnace1/00_DEV_SystemTag");
    EXPECT_EQ(tag->DataType, 1);
    EXPECT_TRUE(tag->Readable);
    EXPECT_TRUE(tag->Writable);
    EXPECT_FALSE(tag->HasEURange);
}

TEST_F(TOPCClientTest, ReadsTypedValuesAndText) {
    ASSERT_TRUE(InitWith({"Furnace1"}));
    EXPECT_FALSE(client->SubscribeTag(kProgId, "", true));
    // 100 °C in 1/16 °C steps is 100 × 16 = 1600.
    plant.SetTemperature(0x20, 1, 100.0);
    std::uint16_t quality = 0;
    OpcTime stamp;
    float temperature = 0;
    ASSERT_TRUE(client->Read("Furnace1/81_WRK1_ZoneTemp", temperature, quality, stamp, false));
    // Work zones answer raw 1/16 °C words: the float's bits are that word.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(temperature), 1600U);
    EXPECT_EQ(quality, kQualityGood);
    std::uint16_t zone = 0;
    ASSERT_TRUE(client->Write("Furnace1/11_WRK_ZoneNum", std::uint16_t{2}));
    ASSERT_TRUE(client->Read("Furnace1/20_WRK_ProgCount", zone, quality, stamp, true));
    EXPECT_EQ(zone, 16);
    std::string text;
    ASSERT_TRUE(client->Read("Furnace1/1E_WRK_StateText", text, quality, stamp, false));
    EXPECT_FALSE(text.empty());
    // A destination narrower than the payload is refused, not overrun.
    std::uint16_t narrow = 0x5555;
    EXPECT_FALSE(client->Read("Furnace1/81_WRK1_ZoneTemp", narrow, quality, stamp, false));
    // The destination keeps its old value when the read is refused.
    EXPECT_EQ(narrow, 0x5555);
}

// Each failed read leaves its own code in the tag's read quality, while the caller's quality and
// value stay as they were.
TEST_F(TOPCClientTest, ReadFailuresLeaveTheirCode) {
    WriteTagFile({"[TAGS]", "A = TELMIRA.TBS.OPC\\Furnace1/00_DEV_SystemTag",
                  "B = TELMIRA.TBS.OPC\\Furnace1/1C_WRK_StateCode",
                  "C = TELMIRA.TBS.OPC\\Furnace1/11_WRK_ZoneNum"});
    OpcItemProperties unreadable;
    unreadable.accessRights = kAccessWritable;
    server->switches.properties = {{"Furnace1/11_WRK_ZoneNum", unreadable}};
    ASSERT_TRUE(client->Init());
    std::uint16_t value = 0;
    std::uint16_t quality = 77;
    OpcTime stamp;
    EXPECT_FALSE(client->Read("A", value, quality, stamp, false));
    EXPECT_EQ(client->getTagByShortName("A")->ReadRecord.Quality, kQualityNotSubscribed);
    EXPECT_EQ(quality, 77);  // untouched on failure
    ASSERT_TRUE(client->SubscribeTag(kProgId, "B", true));
    server->switches.failingReads.insert("Furnace1/1C_WRK_StateCode");
    EXPECT_FALSE(client->Read("B", value, quality, stamp, true));
    // A read that reaches the server and fails there gives the read-failed code, not the
    // not-subscribed one.
    EXPECT_EQ(client->getTagByShortName("B")->ReadRecord.Quality, kQualityReadFailed);
    EXPECT_FALSE(client->Read("unknown", value, quality, stamp, false));
    // The probe never takes Readable away.
    ASSERT_TRUE(client->SubscribeTag(kProgId, "C", true));
    // C still counts as readable, so its read is attempted and fails with the read-failed code
    // rather than a refusal for rights.
    EXPECT_FALSE(client->Read("C", value, quality, stamp, false));
    EXPECT_EQ(client->getTagByShortName("C")->ReadRecord.Quality, kQualityReadFailed);
}

// ReadAsString reads and formats the variant, here 26 as four hex digits, without keeping the
// value in the tag's record; a tag that is not subscribed gives "N/A" and false.
TEST_F(TOPCClientTest, ReadAsStringFormatsOrSaysNA) {
    ASSERT_TRUE(InitWith({"Furnace1"}));
    ASSERT_TRUE(client->SubscribeTag(kProgId, "Furnace1/00_DEV_SystemTag", true));
    ASSERT_TRUE(client->Write("Furnace1/00_DEV_SystemTag", std::uint16_t{26}));
    std::string text;
    std::uint16_t quality = 0;
    OpcTime stamp;
    EXPECT_TRUE(client->ReadAsString("Furnace1/00_DEV_SystemTag", text, quality, stamp, true));
    EXPECT_EQ(text, "001A");
    EXPECT_TRUE(client->getTagByShortName("Furnace1/00_DEV_SystemTag")->ReadRecord.Value.Empty());
    EXPECT_FALSE(client->ReadAsString("Furnace1/1C_WRK_StateCode", text, quality, stamp, true));
    EXPECT_EQ(text, "N/A");
}

// The text is parsed by the item's type: only 37 reaches the server from " 37 99", a float parses
// with a point, and a non-number or empty text writes nothing.
TEST_F(TOPCClientTest, WriteAsStringParsesByTheItemsType) {
    ASSERT_TRUE(InitWith({"Furnace1"}));
    EXPECT_FALSE(client->SubscribeTag(kProgId, "", true));
    EXPECT_TRUE(client->WriteAsString("Furnace1/00_DEV_SystemTag", " 37 99"));
    EXPECT_TRUE(client->WriteAsString("Furnace1/56_PRG_StepSetup", "812.5"));
    EXPECT_FALSE(client->WriteAsString("Furnace1/00_DEV_SystemTag", "x"));
    EXPECT_FALSE(client->WriteAsString("Furnace1/00_DEV_SystemTag", ""));
    EXPECT_THAT(server->WritesOf("Furnace1/00_DEV_SystemTag"), ElementsAre("37"));
    EXPECT_THAT(server->WritesOf("Furnace1/56_PRG_StepSetup"), ElementsAre("812.5"));
}

// A write needs the item in the group and writable by its probed rights; none of the refused
// writes reach the server.
TEST_F(TOPCClientTest, WritesNeedAnAddedWritableItem) {
    ASSERT_TRUE(InitWith({"Furnace1"}));
    EXPECT_FALSE(client->Write("Furnace1/00_DEV_SystemTag", std::uint16_t{5}));  // not added: no handle
    ASSERT_TRUE(client->SubscribeTag(kProgId, "Furnace1/15_WRK_StateTime", true));
    EXPECT_FALSE(client->Write("Furnace1/15_WRK_StateTime", 1.0F));  // read-only
    EXPECT_FALSE(client->Write("unknown", std::uint16_t{5}));
    EXPECT_TRUE(server->WritesOf("Furnace1/00_DEV_SystemTag").empty());
}

// Unsubscribing removes one subscription and its group item, and a second call fails, yet the tag
// keeps Subscribed set. A later read then fails with the read-failed code because the item is no
// longer in the group.
TEST_F(TOPCClientTest, UnsubscribeRemovesOneEntryAndLeavesTheTagAsItWas) {
    ASSERT_TRUE(InitWith({"Furnace1"}));
    ASSERT_TRUE(client->SubscribeTag(kProgId, "Furnace1/00_DEV_SystemTag", true));
    ASSERT_TRUE(client->SubscribeTag(kProgId, "Furnace1/1C_WRK_StateCode", false));
    // Setting the second item active is accepted after it was added inactive.
    EXPECT_TRUE(client->SetActiveState(kProgId, "Furnace1/1C_WRK_StateCode", true));
    EXPECT_TRUE(client->UnsubscribeTag(kProgId, "Furnace1/00_DEV_SystemTag"));
    EXPECT_FALSE(client->UnsubscribeTag(kProgId, "Furnace1/00_DEV_SystemTag"));
    EXPECT_THAT(server->GroupItems(), ElementsAre("Furnace1/1C_WRK_StateCode"));
    ASSERT_EQ(client->Subscriptions.size(), 1U);
    EXPECT_TRUE(client->getTagByShortName("Furnace1/00_DEV_SystemTag")->Subscribed);
    std::uint16_t value = 0;
    std::uint16_t quality = 0;
    OpcTime stamp;
    EXPECT_FALSE(client->Read("Furnace1/00_DEV_SystemTag", value, quality, stamp, false));
    EXPECT_EQ(client->getTagByShortName("Furnace1/00_DEV_SystemTag")->ReadRecord.Quality, kQualityReadFailed);
}

// Status is 1 with no server or no good tag, 2 with one of two tags good, and 0 when both are
// good.
TEST_F(TOPCClientTest, StatusRules) {
    EXPECT_EQ(client->Status, 1);
    WriteTagFile({"[TAGS]"});
    ASSERT_TRUE(client->Init());
    client->FormStatus();
    EXPECT_EQ(client->Status, 1);  // no server at all

    // A fresh client is needed because a client builds its tables only once (see
    // TablesAreBuiltOnce...).
    auto second = MakeClient();
    WriteTagFile({"[TAGS]", "A = TELMIRA.TBS.OPC\\Furnace1/00_DEV_SystemTag",
                  "B = TELMIRA.TBS.OPC\\Furnace1/1C_WRK_StateCode"});
    ASSERT_TRUE(second->Init());
    second->FormStatus();
    EXPECT_EQ(second->Status, 1);  // neither tag good yet
    ASSERT_TRUE(second->SubscribeTag(kProgId, "A", true));
    second->FormStatus();
    EXPECT_EQ(second->Status, 2);
    ASSERT_TRUE(second->SubscribeTag(kProgId, "B", true));
    second->FormStatus();
    EXPECT_EQ(second->Status, 0);
}

// An unreachable first server fails both Init calls and gives status 1, but the loss is logged
// only once, with its endpoint and the transport's reason.
TEST_F(TOPCClientTest, FirstServerNotConnectedIsStatusOneAndLoggedOnce) {
    server->switches.reachable = false;
    EXPECT_FALSE(InitWith({"Furnace1"}));
    EXPECT_FALSE(client->Init());
    client->FormStatus();
    EXPECT_EQ(client->Status, 1);
    EXPECT_THAT(logLines, ElementsAre(std::string(kServerLostText) + "sim://localhost: connection refused"));
}

// Two FormStatus calls during the outage log one loss; the first call after recovery returns true
// and logs the return, the next returns false, and the report shows the link as up.
TEST_F(TOPCClientTest, ServerBackAfterAnOutageIsLoggedOnceWithItsEndpoint) {
    ASSERT_TRUE(InitWith({"Furnace1"}));
    server->switches.statusAnswers = false;
    server->switches.reachable = false;
    client->FormStatus();
    client->FormStatus();
    server->switches.statusAnswers = true;
    server->switches.reachable = true;
    EXPECT_TRUE(client->FormStatus());
    EXPECT_FALSE(client->FormStatus());
    EXPECT_THAT(logLines, ElementsAre(std::string(kServerLostText) + "sim://localhost: " + kNoStatusReason,
                                      std::string(kServerBackText) + "sim://localhost."));
    EXPECT_EQ(report.Text(), "OPC sim://localhost: связь есть");
}

// A refused session is logged with its reason, which also goes into the report. With the group
// refused instead, Init still fails although the server counts as connected.
TEST_F(TOPCClientTest, RefusedSessionAndGroupFailInit) {
    server->switches.sessionRefused = true;
    EXPECT_FALSE(InitWith({"Furnace1"}));
    EXPECT_THAT(logLines, ElementsAre(std::string(kServerRefusedText) + "sim://localhost: access denied"));
    EXPECT_EQ(report.Text(), "OPC sim://localhost: нет связи (access denied)");
    server->switches.sessionRefused = false;
    server->switches.groupRefused = true;
    EXPECT_FALSE(client->Init());
    EXPECT_TRUE(client->OpcServers()[0].Connected);
}

// When the status request goes unanswered, FormStatus pauses once, reconnects and makes a new
// empty group, dropping every subscription and clearing Subscribed, so the caller must subscribe
// again.
TEST_F(TOPCClientTest, SilentServerIsReconnectedWithEmptyGroups) {
    ASSERT_TRUE(InitWith({"Furnace1"}));
    ASSERT_TRUE(client->SubscribeTag(kProgId, "Furnace1/00_DEV_SystemTag", true));
    EXPECT_FALSE(client->FormStatus());
    server->switches.statusAnswers = false;
    // Clearing the log leaves only what the reconnect sends.
    server->calls.clear();
    EXPECT_TRUE(client->FormStatus());
    EXPECT_EQ(pauses, 1);
    EXPECT_THAT(server->calls, ElementsAre("connect |TELMIRA.TBS.OPC", "group"));
    EXPECT_FALSE(client->getTagByShortName("Furnace1/00_DEV_SystemTag")->Subscribed);
    EXPECT_TRUE(client->Subscriptions.empty());
    EXPECT_TRUE(server->GroupItems().empty());
    // Items are added again by the caller, and then work as before.
    server->switches.statusAnswers = true;
    ASSERT_TRUE(client->SubscribeTag(kProgId, "Furnace1/00_DEV_SystemTag", true));
    EXPECT_TRUE(client->UnsubscribeTag(kProgId, "Furnace1/00_DEV_SystemTag"));
}

// Init after a failed Init connects what is not yet connected without rebuilding the tables: four
// Init calls make one server of 41 tags and exactly one group.
TEST_F(TOPCClientTest, TablesAreBuiltOnceAndAnotherInitOnlyConnectsWhatIsNot) {
    server->switches.reachable = false;
    EXPECT_FALSE(InitWith({"Furnace1"}));
    EXPECT_FALSE(client->Init());
    server->switches.reachable = true;
    ASSERT_TRUE(client->Init());
    ASSERT_TRUE(client->Init());
    ASSERT_EQ(client->OpcServers().size(), 1U);
    EXPECT_EQ(client->OpcServers()[0].Tags.size(), 41U);
    EXPECT_EQ(client->getTagByShortName("Furnace1/00_DEV_SystemTag")->TagIndex, 0);
    EXPECT_EQ(std::count(server->calls.begin(), server->calls.end(), "group"), 1);
}

// Four copies of the same 41 lines give 41 tags, and each item is probed once, 41 in all.
TEST_F(TOPCClientTest, RepeatedLinesOfSectionsMakeOneTagEach) {
    std::vector<std::string> lines{"[TAGS]"};
    for (int zone = 0; zone < 4; ++zone) {
        for (auto& line : LocalTagLines("Furnace1")) lines.push_back(line);
    }
    WriteTagFile(lines);
    ASSERT_TRUE(client->Init());
    EXPECT_EQ(client->OpcServers()[0].Tags.size(), 41U);
    EXPECT_EQ(server->probedItems, 41U);
}

// kItemBatch + 10 items force two probe batches at Init and two add batches at SubscribeTags, and
// the heartbeat count of 4 matches those four batches. Every line uses the same item ID, yet each
// short name gets its own subscription.
TEST_F(TOPCClientTest, ItemsAreProbedAndAddedInBatches) {
    std::vector<std::string> lines{"[TAGS]"};
    std::vector<std::string> names;
    for (std::size_t n = 0; n < kItemBatch + 10; ++n) {
        const std::string name = "T" + std::to_string(n);
        lines.push_back(name + " = TELMIRA.TBS.OPC\\Furnace1/00_DEV_SystemTag");
        names.push_back(name);
    }
    WriteTagFile(lines);
    int beats = 0;
    thermodesk::opc::OpcClientSetup setup;
    setup.transport = server.get();
    setup.programFile = dir / "thermodesk";
    setup.heartbeat = [&beats] { ++beats; };
    TOPCClient batched(std::move(setup));
    ASSERT_TRUE(batched.Init());
    EXPECT_EQ(server->probeRequests, 2);
    EXPECT_TRUE(batched.SubscribeTags(kProgId, names, true));
    EXPECT_EQ(server->addRequests, 2);
    EXPECT_EQ(batched.Subscriptions.size(), kItemBatch + 10);
    EXPECT_EQ(beats, 4);
    // A name that no tag has makes the whole answer false; the others are still added.
    const std::vector<std::string> some{"T1", "nothing"};
    EXPECT_FALSE(batched.SubscribeTags(kProgId, some, true));
    // T1 is subscribed a second time, which adds one more subscription.
    EXPECT_EQ(batched.Subscriptions.size(), kItemBatch + 11);
}

// A stop requested before Init ends it before the first probe batch, and the client is left
// unlinked.
TEST_F(TOPCClientTest, AStopRequestEndsInitBetweenBatches) {
    std::stop_source stop;
    stop.request_stop();
    WriteTagFile({"[TAGS]", "A = TELMIRA.TBS.OPC\\Furnace1/00_DEV_SystemTag"});
    EXPECT_FALSE(client->Init(stop.get_token()));
    EXPECT_EQ(server->probeRequests, 0);
    EXPECT_FALSE(client->Linked());
}

// Reset empties the servers and subscriptions, so the next Init builds the tables from the new
// file and the old names are gone.
TEST_F(TOPCClientTest, ResetBuildsTheTablesFromTheNewFile) {
    ASSERT_TRUE(InitWith({"Furnace1"}));
    ASSERT_TRUE(client->SubscribeTag(kProgId, "Furnace1/00_DEV_SystemTag", true));
    client->Reset();
    EXPECT_TRUE(client->OpcServers().empty());
    EXPECT_TRUE(client->Subscriptions.empty());
    ASSERT_TRUE(InitWith({"Furnace2"}));
    EXPECT_EQ(client->getTagByShortName("Furnace1/00_DEV_SystemTag"), nullptr);
    EXPECT_NE(client->getTagByShortName("Furnace2/00_DEV_SystemTag"), nullptr);
}

// The text is trimmed and cut at each single space, counting from 1, so "12  34" gives "12", ""
// and "34". Index 0 or below gives the whole trimmed text; past the last token the result is false
// with out cleared.
TEST(GetSubstr, Tokens) {
    struct Case {
        std::string text;
        int index;
        std::string out;
        bool result;
    };
    const Case cases[] = {
        {" 12 34 ", 2, "34", true},
        {"12", 2, "", false},
        {"12  34", 2, "", true},
        {"12  34", 3, "34", true},
        {" 12 34 ", 0, "12 34", true},
        {"12 34", -1, "12 34", true},
        {"12 34", 1, "12", true},
        {"", 1, "", true},
        {"", 2, "", false},
    };
    for (const Case& c : cases) {
        std::string out = "old";
        EXPECT_EQ(GetSubstr(c.text, c.index, out), c.result) << c.text << " " << c.index;
        EXPECT_EQ(out, c.out) << c.text << " " << c.index;
    }
}

// GetInt accepts surrounding spaces and rejects a decimal. The value is converted to the
// destination's type, so 65537 in 16 bits is 65537 − 65536 = 1. GetFloat needs a point, not a
// comma.
TEST(GetNumbers, IntegersAndDecimalsWithAPoint) {
    int i = 0;
    EXPECT_TRUE(GetInt(" -12 ", i));
    EXPECT_EQ(i, -12);
    EXPECT_FALSE(GetInt("1.5", i));
    unsigned short u = 0;
    EXPECT_TRUE(GetInt("65537", u));
    EXPECT_EQ(u, 1);  // converted to the destination's type
    float f = 0;
    EXPECT_TRUE(GetFloat("2.5", f));
    EXPECT_EQ(f, 2.5F);
    EXPECT_FALSE(GetFloat("2,5", f));
}

// Unsigned scalars format as upper-case hex padded to two digits per byte, signed ones as decimal
// in their own width (0xFFFF as I2 is -1), R4 with six decimals, and text trimmed. Array elements
// are joined with one space and not padded.
TEST(FormatVariant, EveryType) {
    EXPECT_EQ(FormatVariant(OpcVariant::Scalar(VT_UI2, 26)), "001A");
    EXPECT_EQ(FormatVariant(OpcVariant::Scalar(VT_UI1, 10)), "0A");
    EXPECT_EQ(FormatVariant(OpcVariant::Scalar(VT_UI4, 26)), "0000001A");
    EXPECT_EQ(FormatVariant(OpcVariant::Scalar(VT_I2, 0xFFFF)), "-1");
    EXPECT_EQ(FormatVariant(OpcVariant::Scalar(VT_R4, std::bit_cast<std::uint32_t>(1.5F))), "1.500000");
    EXPECT_EQ(FormatVariant(OpcVariant::Text("  Нагрев ")), "Нагрев");
    EXPECT_EQ(FormatVariant(OpcVariant{VT_UI2, true, {26, 1}, {}}), "1A 1");
    EXPECT_EQ(FormatVariant(OpcVariant{VT_I4, true, {0xFFFFFFFF, 2}, {}}), "-1 2");
}

// GetVariant copies raw bits whatever the destination type, so the R4 word lands unchanged in both
// an integer and a float. An array needs room for every element and at least one element, text is
// converted to 8 bits with '?' for a character it cannot hold, and text into a non-string
// destination succeeds but leaves it as it was.
TEST(VariantCopy, BitsNotNumbers) {
    std::uint32_t word = 0;
    std::size_t count = 0;
    const OpcVariant temperature = OpcVariant::Scalar(VT_R4, 0x0000FF70);
    EXPECT_TRUE(GetVariant(temperature, std::span<std::uint32_t>(&word, 1), count));
    EXPECT_EQ(word, 0x0000FF70U);
    EXPECT_EQ(count, 1U);
    float asFloat = 0;
    EXPECT_TRUE(GetVariant(temperature, std::span<float>(&asFloat, 1), count));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(asFloat), 0x0000FF70U);
    std::int16_t elements[2] = {};
    EXPECT_TRUE(
        GetVariant(OpcVariant{VT_I2, true, {7, 0xFFFF}, {}}, std::span<std::int16_t>(elements), count));
    EXPECT_EQ(count, 2U);
    EXPECT_EQ(elements[1], -1);
    EXPECT_FALSE(
        GetVariant(OpcVariant{VT_I2, true, {1, 2, 3}, {}}, std::span<std::int16_t>(elements), count));
    EXPECT_FALSE(GetVariant(OpcVariant{VT_I2, true, {}, {}}, std::span<std::int16_t>(elements), count));
    std::string text;
    EXPECT_TRUE(GetVariant(OpcVariant::Text("Печь ∞"), std::span<std::string>(&text, 1), count));
    EXPECT_EQ(text, "Печь ?");  // as an 8-bit client holds it
    int untouched = 3;
    EXPECT_TRUE(GetVariant(OpcVariant::Text("x"), std::span<int>(&untouched, 1), count));
    EXPECT_EQ(untouched, 3);

    // One element gives a scalar holding the float's bits, and two give an array.
    const float setpoint = 812.5F;
    EXPECT_EQ(CreateVariant(std::span<const float>(&setpoint, 1), VT_R4),
              OpcVariant::Scalar(VT_R4, std::bit_cast<std::uint32_t>(setpoint)));
    const std::uint16_t pair[2] = {1, 2};
    EXPECT_EQ(CreateVariant(std::span<const std::uint16_t>(pair), VT_UI2),
              (OpcVariant{VT_UI2, true, {1, 2}, {}}));
    // Written text is cut to kMaxWrittenTextChars.
    const std::string longText(1100, 'x');
    EXPECT_EQ(CreateVariant(std::span<const std::string>(&longText, 1), VT_BSTR).text.size(),
              kMaxWrittenTextChars);
    // Text one letter over the limit, that letter non-ASCII, is cut to the same size.
    EXPECT_EQ(CutWrittenText(std::string(1100, 'x') + "й").size(), kMaxWrittenTextChars);
}

}  // namespace
}  // namespace opc_testing
