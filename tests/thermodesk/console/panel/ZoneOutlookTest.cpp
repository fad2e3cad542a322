#include "thermodesk/console/panel/ZoneOutlook.h"

#include <gtest/gtest.h>

#include "tests/thermodesk/console/PlantFixtures.h"

namespace {

using namespace thermodesk;

StepRecord Step(std::uint16_t setpoint, std::uint16_t hold, std::uint16_t rate) {
    return StepRecord{1, 1, setpoint, hold, rate};
}
const std::optional<StepRecord> kEnd = StepRecord{};
const std::optional<StepRecord> kNotRead = std::nullopt;

struct OutlookCase {
    const char* name;
    std::uint8_t phase;
    float temperature;
    std::uint32_t minutesOnPhase;
    std::uint8_t holdUnit;
    std::uint8_t speedUnit;
    std::vector<std::optional<StepRecord>> steps;
    ZoneOutlookView expected;
};

class ZoneOutlookTable : public ::testing::TestWithParam<OutlookCase> {};

TEST_P(ZoneOutlookTable, ShowsWhatTheZoneIsDoingNow) {
    const OutlookCase& c = GetParam();
    OutlookFacts facts;
    facts.state.Phase = c.phase;
    facts.state.Temperature = c.temperature;
    facts.state.PhaseTime = c.minutesOnPhase * 960;
    facts.holdUnit = c.holdUnit;
    facts.speedUnit = c.speedUnit;
    facts.steps = c.steps;
    facts.now = {2026, 12, 13, 10, 0, 0, 0};
    const ZoneOutlookView view = ZoneOutlookFor(facts);
    EXPECT_EQ(view.setpoint, c.expected.setpoint);
    EXPECT_EQ(view.left, c.expected.left);
    EXPECT_EQ(view.reach, c.expected.reach);
    EXPECT_EQ(view.end, c.expected.end);
}

// Now is 10:00. Holds: 1 seconds, 2 minutes, 3 tenths of hours; rates in tenths per unit.
INSTANTIATE_TEST_SUITE_P(
    EveryUnit, ZoneOutlookTable,
    ::testing::Values(OutlookCase{"SoakInMinutes",
                                  kPhaseHold,
                                  800,
                                  10,
                                  2,
                                  2,
                                  {Step(800, 30, 50), kEnd},
                                  {"800 °C", "20.0 мин.", "", "10:20"}},
                      OutlookCase{"SoakInSeconds",
                                  kPhaseHold,
                                  800,
                                  1,
                                  1,
                                  1,
                                  {Step(800, 600, 10), kEnd},
                                  {"800 °C", "540 сек.", "", "10:09"}},
                      OutlookCase{"SoakInTenthsOfHours",
                                  kPhaseHold,
                                  800,
                                  30,
                                  3,
                                  3,
                                  {Step(800, 15, 10), kEnd},
                                  {"800 °C", "1.00 час.", "", "11:00"}},
                      OutlookCase{"SoakInUnitsHasNoKnownLength",
                                  kPhaseHold,
                                  800,
                                  30,
                                  0,
                                  2,
                                  {Step(800, 15, 10), kEnd},
                                  {"800 °C", "", "", ""}},
                      OutlookCase{"SoakOverrunLeavesNothing",
                                  kPhaseHold,
                                  800,
                                  45,
                                  2,
                                  2,
                                  {Step(800, 30, 50)},
                                  {"800 °C", "0.0 мин.", "", "10:00"}},
                      OutlookCase{"HeatingPerMinute",
                                  kPhaseHeating,
                                  500,
                                  3,
                                  2,
                                  2,
                                  {Step(800, 30, 50), kEnd},
                                  {"800 °C", "", "60.0 мин.", "11:30"}},
                      OutlookCase{"HeatingPerHour",
                                  kPhaseHeating,
                                  700,
                                  3,
                                  2,
                                  3,
                                  {Step(800, 0, 1000), kEnd},
                                  {"800 °C", "", "1.00 час.", "11:00"}},
                      OutlookCase{"CoolingPerSecond",
                                  kPhaseCooling,
                                  900,
                                  3,
                                  1,
                                  1,
                                  {Step(800, 0, 10), kEnd},
                                  {"800 °C", "", "100 сек.", "10:01"}},
                      OutlookCase{"HeatingAlreadyThere",
                                  kPhaseHeating,
                                  820,
                                  3,
                                  2,
                                  2,
                                  {Step(800, 5, 50), kEnd},
                                  {"800 °C", "", "0.0 мин.", "10:05"}},
                      OutlookCase{"RateZeroHasNoKnownTime",
                                  kPhaseHeating,
                                  500,
                                  3,
                                  2,
                                  2,
                                  {Step(800, 30, 0), kEnd},
                                  {"800 °C", "", "", ""}},
                      OutlookCase{"RatePerUnitHasNoKnownTime",
                                  kPhaseCooling,
                                  900,
                                  3,
                                  2,
                                  0,
                                  {Step(800, 30, 10), kEnd},
                                  {"800 °C", "", "", ""}},
                      OutlookCase{"FollowingStepsRampAndHold",
                                  kPhaseHold,
                                  800,
                                  20,
                                  2,
                                  2,
                                  {Step(800, 30, 50), Step(1000, 30, 100), Step(200, 0, 100), kEnd},
                                  {"800 °C", "10.0 мин.", "", "12:20"}},
                      OutlookCase{"TheStepCountEndsTheProgram",
                                  kPhaseHold,
                                  800,
                                  20,
                                  2,
                                  2,
                                  {Step(800, 30, 50), Step(1000, 30, 100)},
                                  {"800 °C", "10.0 мин.", "", "11:00"}},
                      OutlookCase{"AFollowingStepNotReadYet",
                                  kPhaseHold,
                                  800,
                                  20,
                                  2,
                                  2,
                                  {Step(800, 30, 50), kNotRead, kEnd},
                                  {"800 °C", "10.0 мин.", "", "- - -"}},
                      OutlookCase{"TheRunningStepNotReadYet",
                                  kPhaseHold,
                                  800,
                                  20,
                                  2,
                                  2,
                                  {kNotRead, Step(800, 30, 50)},
                                  {"- - -", "- - -", "", "- - -"}},
                      OutlookCase{"PastMidnightTheDateIsShown",
                                  kPhaseHold,
                                  800,
                                  0,
                                  3,
                                  2,
                                  {Step(800, 150, 50), kEnd},
                                  {"800 °C", "15.00 час.", "", "14.12 01:00"}},
                      OutlookCase{"NoProgramRunning", kPhaseWaiting, 20, 0, 2, 2, {}, {"", "", "", ""}}),
    [](const auto& info) { return std::string(info.param.name); });

class GatheredOutlook : public ::testing::Test {
  protected:
    std::shared_ptr<CGroup> group = std::make_shared<CGroup>();
    std::shared_ptr<CDevice> zone = console_testing::AddZone(group);
    static constexpr std::uint32_t kNow = 1'000'000;
    const timekeeping::LocalDateTime now{2026, 12, 13, 10, 0, 0, 0};

    void SetUp() override {
        zone->StepCount.store(16);
        console_testing::Answer(*zone, 800, kPhaseHold, 0, 3, 2);
    }
    void Cache(int step, const StepRecord& record, std::uint32_t ageMs) {
        zone->SetStepRecordAt(3, step, record);
        zone->StampStep(3, step, kNow - ageMs);
    }
};

TEST_F(GatheredOutlook, TakesFreshStepsFromTheRunningOneToTheFirstEmpty) {
    Cache(2, Step(800, 30, 50), 1000);
    Cache(3, Step(900, 30, 50), 9999);    // 9 s: still valid
    Cache(4, Step(1000, 30, 50), 10000);  // 10 s: too old
    Cache(5, StepRecord{}, 0);
    Cache(6, Step(1000, 30, 50), 0);  // past the end
    const auto facts = GatherOutlookFacts(*zone, kNow, 10, now);
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->steps, (std::vector<std::optional<StepRecord>>{Step(800, 30, 50), Step(900, 30, 50),
                                                                    kNotRead, StepRecord{}}));
}

TEST_F(GatheredOutlook, NothingForASilentZoneOrASection) {
    auto section = console_testing::AddSection(zone);
    console_testing::Answer(*section, 800, kPhaseHold, 0, 3, 2);
    EXPECT_FALSE(GatherOutlookFacts(*section, kNow, 10, now));
    console_testing::Silence(*zone);
    EXPECT_FALSE(GatherOutlookFacts(*zone, kNow, 10, now));
}

}  // namespace
