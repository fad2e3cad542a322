/*
 * Checks the text lines that record a plant's zones, sections and events, each prefixed with a
 * millisecond timestamp. It also checks that PlantRecord puts each written line into its file at
 * once.
 */
#include "plantsim/app/PlantRecord.h"

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

namespace plantsim::test {
namespace {

TEST(PlantRecordTest, ZoneAndSectionLinesCarryTimeStateTemperatureAndCounters) {
    Plant plant(LineProtocol::Register);
    plant.AddRegisterController(0x20, 2, 2);
    plant.SetTemperature(0x20, 1, 100.0);
    plant.SetProgram(0x20, 2, 3, {{500, 10, 5.0}});
    plant.Start(0x20, 2, 3, 1);
    plant.Advance(std::chrono::milliseconds(1500));  // 20 °C + 5 °C/min for 1.5 s
    // Zone 2 heats at 5 °C/min for 1.5 s, so 20 + 5 × 1.5 / 60 = 20.1250. Phase is printed in
    // decimal, so 32 is 0x20, and Advance alone leaves the request and reply counters at 0.
    EXPECT_EQ(
        RecordZoneLines(1717000000123, plant.Status()),
        (std::vector<std::string>{
            "1717000000123 zone 0x20.1 phase=0 program=1 step=1 temperature=100.0000 phasems=1500 requests=0 "
            "replies=0",
            "1717000000123 zone 0x20.2 phase=32 program=3 step=1 temperature=20.1250 phasems=1500 requests=0 "
            "replies=0"}));
    EXPECT_EQ(RecordSectionLines(1717000000123, plant.Sections()),
              (std::vector<std::string>{"1717000000123 section 0x20.1 temperature=101.5000",
                                        "1717000000123 section 0x20.2 temperature=23.1250"}));
    EXPECT_EQ(RecordEventLine(5, "line back"), "5 line back");
}

TEST(PlantRecordTest, EveryWriteIsInTheFileAtOnce) {
    testing_support::TempDir dir;
    PlantRecord record(dir / "plant.record");
    record.Write({"1 line unplugged", "2 line back"});
    // Each line gets its own newline, and the bytes can be read while the record is still open.
    EXPECT_EQ(testing_support::ReadFileBytes(dir / "plant.record"), "1 line unplugged\n2 line back\n");
}

}  // namespace
}  // namespace plantsim::test
