/*
 * Tests GroupStartCheck, which finds the zones a group start left idle. Started reports at once
 * the zones already known to fail. Later Look calls report each remaining idle zone once: after
 * kSettleMs, or after kGiveUpMs while a start is still queued for it.
 */
#include "thermodesk/console/panel/GroupStartCheck.h"

#include <gtest/gtest.h>

#include "tests/thermodesk/console/PlantFixtures.h"

namespace {

using namespace thermodesk;

class GroupStartCheckTest : public ::testing::Test {
  protected:
    // Both zones answer, with link credit 3, and hold an empty, idle state before each test.
    std::shared_ptr<CGroup> group = std::make_shared<CGroup>();
    std::shared_ptr<CDevice> running = Zone("Зона 1");
    std::shared_ptr<CDevice> other = Zone("Зона 2");
    GroupStartCheck check;
    const ChosenStep chosen{3, 1};

    std::shared_ptr<CDevice> Zone(const char* caption) {
        auto zone = console_testing::AddZone(group);
        zone->Caption.Set(caption);
        zone->SetLinkCredit(3);
        zone->SetState(CState{});
        return zone;
    }
    // Marks a zone as started by giving it the heating phase.
    static void Run(CDevice& zone) {
        CState state;
        state.Phase = kPhaseHeating;
        zone.SetState(state);
    }
};

TEST_F(GroupStartCheckTest, ZonesKnownIdleAtTheStartAreToldAtOnce) {
    // Started itself reports a zone with no link credit.
    other->SetLinkCredit(0);
    EXPECT_EQ(check.Started(group->Devices().Snapshot(), chosen, 0),
              std::vector<std::string>{"Групповой пуск: «Зона 2» не запущена: не отвечает"});
    other->SetLinkCredit(3);
    // A step record read as empty for the chosen step counts as no program. The first zone's
    // record was never set, and that zone is not reported.
    StepRecord empty;
    empty.Program = 3;
    empty.Step = 1;
    other->SetStepRecordAt(3, 1, empty);
    EXPECT_EQ(check.Started(group->Devices().Snapshot(), chosen, 0),
              std::vector<std::string>{"Групповой пуск: «Зона 2» не запущена: нет программы"});
}

TEST_F(GroupStartCheckTest, AZoneStillWaitingAfterItsAnswerWasRefused) {
    EXPECT_TRUE(check.Started(group->Devices().Snapshot(), chosen, 0xFFFF'F000u).empty());
    Run(*running);
    // An idle zone is not reported before kSettleMs has passed since the start; at exactly
    // kSettleMs it is.
    EXPECT_TRUE(check.Look(0xFFFF'F000u + 1000).empty());
    EXPECT_TRUE(check.Look(0xFFFF'F000u + GroupStartCheck::kSettleMs - 1).empty());
    EXPECT_EQ(check.Look(0xFFFF'F000u + GroupStartCheck::kSettleMs),
              std::vector<std::string>{"Групповой пуск: «Зона 2» не запущена: отказ контроллера"});
    EXPECT_TRUE(check.Look(0xFFFF'F000u + 2 * GroupStartCheck::kSettleMs).empty()) << "told once";
}

TEST_F(GroupStartCheckTest, QueuedCommandsAreWaitedForUntilTheyLeaveOrTimeRunsOut) {
    check.Started(group->Devices().Snapshot(), chosen, 0);
    Run(*running);
    // A start command still in the zone's queue holds the report back past kSettleMs, up to
    // kGiveUpMs.
    other->Append(kStart, 3, 1);
    EXPECT_TRUE(check.Look(GroupStartCheck::kSettleMs).empty()) << "a slow line: the start has not gone yet";
    EXPECT_EQ(check.Look(GroupStartCheck::kGiveUpMs).size(), 1u);
}

TEST_F(GroupStartCheckTest, AZoneThatStopsAnsweringMeanwhileIsTold) {
    check.Started(group->Devices().Snapshot(), chosen, 0);
    Run(*running);
    // A lost link is reported at the next Look without waiting for kSettleMs.
    other->SetLinkCredit(0);
    EXPECT_EQ(check.Look(10), std::vector<std::string>{"Групповой пуск: «Зона 2» не запущена: не отвечает"});
}

}  // namespace
