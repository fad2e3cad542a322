/*
 * Tests the step record of a controller program: setters that range-check a float and store a
 * 16-bit integer form, and the record's byte and 64-bit word forms. It also tests the program
 * cache, which keeps a record and a read time for each program and step and ignores indexes
 * outside its range.
 */
#include "thermodesk/model/StepRecord.h"

#include <gtest/gtest.h>

#include "thermodesk/model/ProgramCache.h"

namespace {

using thermodesk::ProgramCache;
using thermodesk::StepRecord;

// One setter case: the setter and the field it writes, both as member pointers, plus the input,
// whether it must be accepted and the value expected in the field.
struct SetterCase {
    const char* name;
    bool (StepRecord::*setter)(float);
    std::uint16_t StepRecord::*field;
    float input;
    bool accepted;
    std::uint16_t stored;
};

class StepRecordSetters : public ::testing::TestWithParam<SetterCase> {};

TEST_P(StepRecordSetters, AcceptOnlyTheirRangeAndStoreTheIntegerForm) {
    const SetterCase& c = GetParam();
    StepRecord record;
    // 7 marks the field, so a refused input can be seen to leave it alone.
    record.*(c.field) = 7;
    EXPECT_EQ((record.*(c.setter))(c.input), c.accepted);
    EXPECT_EQ(record.*(c.field), c.accepted ? c.stored : 7);
}

// Rate keeps tenths as an integer and refuses 100, 99.95 and negatives. Setpoint accepts 0 to 2000
// and drops the fraction. Hold accepts 999 but refuses 1000 and NaN.
INSTANTIATE_TEST_SUITE_P(
    Ranges, StepRecordSetters,
    ::testing::Values(
        SetterCase{"Rate100", &StepRecord::SetRate, &StepRecord::Rate, 100.0f, false, 0},
        SetterCase{"Rate12_34", &StepRecord::SetRate, &StepRecord::Rate, 12.34f, true, 123},
        SetterCase{"Rate99_95", &StepRecord::SetRate, &StepRecord::Rate, 99.95f, false, 0},
        SetterCase{"RateNegative", &StepRecord::SetRate, &StepRecord::Rate, -0.1f, false, 0},
        SetterCase{"Setpoint2000", &StepRecord::SetSetpoint, &StepRecord::Setpoint, 2000.0f, true, 2000},
        SetterCase{"Setpoint2000_5", &StepRecord::SetSetpoint, &StepRecord::Setpoint, 2000.5f, false, 0},
        SetterCase{"SetpointMinus1", &StepRecord::SetSetpoint, &StepRecord::Setpoint, -1.0f, false, 0},
        SetterCase{"Setpoint12_9", &StepRecord::SetSetpoint, &StepRecord::Setpoint, 12.9f, true, 12},
        SetterCase{"Hold999", &StepRecord::SetHold, &StepRecord::Hold, 999.0f, true, 999},
        SetterCase{"Hold1000", &StepRecord::SetHold, &StepRecord::Hold, 1000.0f, false, 0},
        SetterCase{"HoldNaN", &StepRecord::SetHold, &StepRecord::Hold,
                   std::numeric_limits<float>::quiet_NaN(), false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StepRecord, BytesAreLittleEndianAndSurviveTheWord) {
    // Each 16-bit field takes its low byte first. The third and fourth bytes make Setpoint, the
    // fifth and sixth Hold, and the last two Rate.
    const std::uint8_t bytes[8] = {3, 2, 0x20, 0x03, 0x0A, 0x00, 0x7B, 0x01};
    const StepRecord r = StepRecord::FromBytes(bytes);
    EXPECT_EQ(r.Program, 3);
    EXPECT_EQ(r.Step, 2);
    EXPECT_EQ(r.Setpoint, 800);
    EXPECT_EQ(r.Hold, 10);
    EXPECT_EQ(r.Rate, 379);
    EXPECT_EQ(StepRecord::Unpack(r.Pack()), r);
    // The word holds byte i at bits 8i to 8i+7, so the first byte is the lowest.
    EXPECT_EQ(r.Pack(), 0x017B000A03200203ull);
}

TEST(ProgramCache, ProgramsAndStepsAreDistinctEntries) {
    ProgramCache cache;
    StepRecord filled;
    filled.Program = 9;
    filled.Step = 1;
    cache.SetStep(9, 1, filled);
    EXPECT_EQ(cache.Step(9, 1), filled);
    // Program 9 step 1 must not show up as program 1 step 2 or program 1 step 9.
    EXPECT_EQ(cache.Step(1, 2).Step, 0);
    EXPECT_EQ(cache.Step(1, 9).Step, 0);
}

TEST(ProgramCache, StepsOutsideTheCacheReadEmptyAndIgnoreWrites) {
    ProgramCache cache;
    StepRecord r;
    r.Step = 5;
    // The pairs lie just outside programs 1 to 100 and steps 1 to 99. They read as empty with read
    // time 0.
    for (auto [p, s] : {std::pair{0, 1}, {101, 1}, {1, 0}, {1, 100}, {-1, -1}}) {
        cache.SetStep(p, s, r);
        cache.StampStep(p, s, 1234);
        EXPECT_EQ(cache.Step(p, s).Step, 0);
        EXPECT_EQ(cache.ReadTime(p, s), 0u);
    }
    cache.SetStep(100, 99, r);
    EXPECT_EQ(cache.Step(100, 99).Step, 5);
}

TEST(ProgramCache, StepAgeCountsWholeSecondsAcrossTheCounterWrap) {
    ProgramCache cache;
    cache.StampStep(1, 1, 4294967000u);
    // The counter wrapped: 296 ms up to 2^32 plus 1000 ms make 1296 ms, which is one whole second.
    EXPECT_EQ(cache.StepAge(1, 1, 1000u), 1u);  // 1296 ms
    cache.StampStep(1, 2, 5000u);
    // 7999 ms count as 7 seconds, and one more millisecond makes 8.
    EXPECT_EQ(cache.StepAge(1, 2, 12999u), 7u);
    EXPECT_EQ(cache.StepAge(1, 2, 13000u), 8u);
    EXPECT_EQ(cache.StepAge(1, 3, 60000u), 60u);  // never read: age since the counter passed 0
}

}  // namespace
