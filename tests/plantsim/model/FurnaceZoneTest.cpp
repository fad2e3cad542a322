/*
 * Exercises FurnaceZone directly. Steps (setpoint, hold minutes, rate per minute) are set with
 * SetStep, and Start begins a run. Advance moves the run through heating or cooling, hold and
 * waiting. Further tests cover Stop, temperature disturbances, value bounds, and when a
 * ProgramStep counts as empty. The zone starts at 20 °C.
 */
#include "plantsim/model/FurnaceZone.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace plantsim {
namespace {

using namespace std::chrono_literals;

class FurnaceZoneTest : public ::testing::Test {
  protected:
    FurnaceZone zone{4, 4, 20.0};
};

TEST_F(FurnaceZoneTest, RateZeroHeatsAtFullPower) {
    // Rate 0 ramps at kFullPowerRate per minute: half of it after 30 s, and the setpoint after 60
    // s.
    zone.SetStep(1, 1, {20.0 + kFullPowerRate, 1.0, 0.0});
    zone.Start(1, 1);
    zone.Advance(30s);
    EXPECT_DOUBLE_EQ(zone.Temperature(), 20.0 + kFullPowerRate / 2);
    zone.Advance(30s);
    EXPECT_EQ(zone.CurrentPhase(), Phase::Hold);
}

TEST_F(FurnaceZoneTest, StepsWithoutTimePassAtOnce) {
    // Already at 20 °C with no hold: step 1 passes; step 2 heats.
    zone.SetStep(1, 1, {20.0, 0.0, 5.0});
    zone.SetStep(1, 2, {40.0, 0.0, 10.0});
    zone.Start(1, 1);
    EXPECT_EQ(zone.StepNumber(), 2);
    EXPECT_EQ(zone.CurrentPhase(), Phase::Heating);
    zone.Advance(2min);
    EXPECT_EQ(zone.CurrentPhase(), Phase::Waiting);
    EXPECT_EQ(zone.StepNumber(), 2);
    EXPECT_DOUBLE_EQ(zone.Temperature(), 40.0);
}

TEST_F(FurnaceZoneTest, OneLongAdvanceCrossesEveryStep) {
    zone.SetStep(2, 1, {120.0, 1.0, 100.0});
    zone.SetStep(2, 2, {20.0, 1.0, 100.0});
    zone.SetStep(2, 3, {220.0, 1.0, 100.0});
    zone.Start(2, 1);
    zone.Advance(10min);
    EXPECT_EQ(zone.CurrentPhase(), Phase::Waiting);
    EXPECT_EQ(zone.StepNumber(), 3);
    EXPECT_DOUBLE_EQ(zone.Temperature(), 220.0);
    // Step 1 takes 1 min of heating plus 1 min of hold, ending at minute 2; step 2 cools for 1 min
    // plus 1, ending at 4; step 3 heats 200 °C for 2 min plus 1, ending at 7. That leaves 3 min =
    // 180000 ms waiting.
    EXPECT_EQ(zone.PhaseMilliseconds(), (10 - 7) * 60000);
}

TEST_F(FurnaceZoneTest, StartOfAnEmptyOrMissingStepLeavesTheZoneWaiting) {
    zone.SetStep(1, 1, {100.0, 1.0, 1.0});
    // None of these pairs names a step that was set, so Start leaves the zone waiting.
    for (const auto& [program, step] : {std::pair{1, 2}, {0, 1}, {5, 1}, {1, 5}}) {
        zone.Start(program, step);
        EXPECT_EQ(zone.CurrentPhase(), Phase::Waiting) << program << "/" << step;
    }
}

TEST_F(FurnaceZoneTest, ADisturbedRampStartsAgainFromTheNewTemperature) {
    zone.SetStep(1, 1, {100.0, 1.0, 10.0});
    zone.Start(1, 1);
    zone.Advance(1min);
    // After 1 min the zone is at 30 °C. Jumping to 150 °C puts it above the setpoint, so the step
    // turns to cooling with its phase time reset; 50 °C at 10 °C/min then takes the 5 min.
    zone.SetTemperature(150.0);
    EXPECT_EQ(zone.CurrentPhase(), Phase::Cooling);
    EXPECT_EQ(zone.PhaseMilliseconds(), 0);
    zone.Advance(5min);
    EXPECT_EQ(zone.CurrentPhase(), Phase::Hold);
    EXPECT_DOUBLE_EQ(zone.Temperature(), 100.0);
}

TEST_F(FurnaceZoneTest, StopKeepsProgramStepAndTemperature) {
    zone.SetStep(3, 2, {100.0, 1.0, 10.0});
    zone.Start(3, 2);
    zone.Advance(3min);
    zone.Stop();
    EXPECT_EQ(zone.CurrentPhase(), Phase::Waiting);
    EXPECT_EQ(zone.Program(), 3);
    EXPECT_EQ(zone.StepNumber(), 2);
    // 3 min at 10 °C/min from 20 °C gives 50 °C, which stays put while waiting.
    EXPECT_DOUBLE_EQ(zone.Temperature(), 50.0);
    zone.Advance(1h);
    EXPECT_DOUBLE_EQ(zone.Temperature(), 50.0);
}

TEST_F(FurnaceZoneTest, ExtremeValuesAreBoundedAndNonFiniteOnesIgnored) {
    const double inf = std::numeric_limits<double>::infinity();
    zone.SetStep(1, 1, {1e30, 1e30, 1e30});
    EXPECT_DOUBLE_EQ(zone.Step(1, 1).setpoint, kMaxTemperature);
    EXPECT_DOUBLE_EQ(zone.Step(1, 1).holdMinutes, kMaxHoldMinutes);
    zone.SetStep(1, 2, {std::nan(""), 1.0, 1.0});
    EXPECT_TRUE(zone.Step(1, 2).Empty());
    zone.SetTemperature(inf);
    EXPECT_DOUBLE_EQ(zone.Temperature(), 20.0);
    zone.Start(1, 1);
    zone.Advance(std::chrono::milliseconds(std::numeric_limits<std::int64_t>::max() / 4));
    EXPECT_DOUBLE_EQ(zone.Temperature(), kMaxTemperature);
}

TEST(ProgramStepTest, EmptinessFollowsBothProtocolsConventions) {
    EXPECT_TRUE(ProgramStep{}.Empty());
    // A negative setpoint, or all three fields at zero, makes a step empty; a zero setpoint with a
    // nonzero hold, or a setpoint alone, does not.
    EXPECT_TRUE((ProgramStep{-1.0, 5.0, 1.0}.Empty()));
    EXPECT_TRUE((ProgramStep{0.0, 0.0, 0.0}.Empty()));
    EXPECT_FALSE((ProgramStep{0.0, 10.0, 0.0}.Empty()));
    EXPECT_FALSE((ProgramStep{500.0, 0.0, 0.0}.Empty()));
}

}  // namespace
}  // namespace plantsim
