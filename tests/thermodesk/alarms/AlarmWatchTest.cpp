/*
 * Drives AlarmWatch with a hand-set millisecond counter and a real journal in a temporary folder,
 * then reads the journal's entries to see which alarms were raised and which returned. The cases
 * covered are a deviation from the setpoint during a hold that lasts longer than the delay, a
 * running zone that stops answering, each controller error code, a port fault, and plant devices
 * that carry their own band and delay.
 */
#include "thermodesk/alarms/AlarmWatch.h"

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"
#include "thermodesk/model/CDevice.h"
#include "thermodesk/model/CGroup.h"

namespace {

using namespace thermodesk;

class StepCounter final : public timekeeping::MillisecondCounter {
  public:
    // Unsigned 32-bit, so it wraps like the counter it replaces; DelayRunsAcrossTheCounterWrap
    // relies on this.
    std::uint32_t now = 0;
    std::uint32_t NowMs() const override { return now; }
};

CState Soak(float temperature, float setpoint, std::uint8_t error = 0) {
    CState state;
    state.Temperature = temperature;
    // Temperature2 carries the setpoint that the deviation is measured against.
    state.Temperature2 = setpoint;
    state.Phase = kPhaseHold;
    state.Error = error;
    return state;
}

class AlarmWatchTest : public ::testing::Test {
  protected:
    testing_support::TempDir dir;
    testing_support::FixedWallClock clock;
    AlarmJournal journal{dir / "alarms.csv", clock};
    StepCounter counter;
    AlarmWatch watch{journal, counter};
    const int zone = 0;  // its address is the device's key

    void See(const std::optional<CState>& state, double band = 5, bool answering = true, int delay = 10) {
        // With delay 10, the tests below show that an alarm needs more than 10'000 counter
        // milliseconds of continuous deviation.
        watch.Look(&zone, "Печь 1", {true, answering, state, {band, delay}});
    }
    std::vector<AlarmEntry> Entries() const { return journal.Entries(); }
};

TEST_F(AlarmWatchTest, DeviationIsRaisedOnlyAfterTheDelayAndReturnsInsideTheBand) {
    See(Soak(606, 600));
    counter.now = 10'000;
    See(Soak(606, 600));
    // 606 lies 6 from 600, outside the band of 5, but exactly 10'000 ms after the first sighting
    // is not yet past the delay.
    EXPECT_TRUE(Entries().empty()) << "exactly the delay is not longer than it";
    counter.now = 10'001;
    See(Soak(606.25f, 600));
    ASSERT_EQ(Entries().size(), 1u);
    // The temperature appears with one decimal and a comma: 606.25 shows as "606,2".
    EXPECT_EQ(Entries()[0].text, "Отклонение от уставки: 606,2 °С при уставке 600,0 °С");
    counter.now = 20'000;
    See(Soak(607, 600));
    EXPECT_EQ(Entries().size(), 1u) << "one alarm while the deviation lasts";
    // 604 lies 4 from 600, inside the band of 5, so the alarm returns.
    See(Soak(604, 600));
    EXPECT_FALSE(Entries()[0].returned.empty());
    EXPECT_EQ(journal.Unacknowledged(), 1) << "a returned alarm still waits for the operator";
}

TEST_F(AlarmWatchTest, ABriefExcursionRestartsTheDelay) {
    See(Soak(590, 600));
    counter.now = 8'000;
    // 599 is back inside the band, so the deviation restarts at 12'000: by 21'000 only 9 s have
    // passed, and by 22'001 more than 10 s.
    See(Soak(599, 600));
    counter.now = 12'000;
    See(Soak(590, 600));
    counter.now = 21'000;
    See(Soak(590, 600));
    EXPECT_TRUE(Entries().empty());
    counter.now = 22'001;
    See(Soak(590, 600));
    EXPECT_EQ(Entries().size(), 1u);
}

TEST_F(AlarmWatchTest, NoDeviationAlarmOutsideASoakOrWithTheBandOff) {
    struct Case {
        const char* name;
        std::uint8_t phase;
        double band;
    };
    for (const Case& c : {Case{"heating", kPhaseHeating, 5}, Case{"cooling", kPhaseCooling, 5},
                          Case{"waiting", kPhaseWaiting, 5}, Case{"band off", kPhaseHold, 0}}) {
        CState state = Soak(900, 600);
        state.Phase = c.phase;
        counter.now = 0;
        See(state, c.band);
        counter.now = 60'000;
        See(state, c.band);
        EXPECT_TRUE(Entries().empty()) << c.name;
    }
}

TEST_F(AlarmWatchTest, DelayRunsAcrossTheCounterWrap) {
    counter.now = 0xFFFF'F000u;
    See(Soak(700, 600));
    // The unsigned difference from 0xFFFFF000 to 0x00002000 is 0x3000, which is 12'288 ms and
    // longer than the 10 s delay.
    counter.now = 0x0000'2000u;  // 12.3 s later
    See(Soak(700, 600));
    EXPECT_EQ(Entries().size(), 1u);
}

TEST_F(AlarmWatchTest, ARunningZoneThatStopsAnsweringRaisesUntilItAnswers) {
    See(std::nullopt, 5, false);
    EXPECT_TRUE(Entries().empty()) << "a zone never seen running is not an alarm";
    See(Soak(600, 600));
    // Two no-answer looks in a row still give one alarm.
    See(std::nullopt, 5, false);
    See(std::nullopt, 5, false);
    ASSERT_EQ(Entries().size(), 1u);
    EXPECT_EQ(Entries()[0].text, kNoAnswerAlarmText);
    See(std::nullopt, 5, true);
    EXPECT_TRUE(Entries()[0].returned.empty()) << "answering again counts once its state is read";
    See(Soak(600, 600));
    EXPECT_FALSE(Entries()[0].returned.empty());
}

TEST_F(AlarmWatchTest, ControllerErrorCodesRaiseOneAlarmPerCode) {
    See(Soak(600, 600, 3));
    See(Soak(600, 600, 3));
    See(Soak(600, 600, 4));
    // Code 4 brings its own alarm, and code 0 leaves both returned.
    See(Soak(600, 600, 0));
    const auto entries = Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].text, "Ошибка контроллера, код 3");
    EXPECT_EQ(entries[1].text, "Ошибка контроллера, код 4");
    EXPECT_FALSE(entries[0].returned.empty());
    EXPECT_FALSE(entries[1].returned.empty());
}

TEST_F(AlarmWatchTest, ThePlantsDevicesBringTheirOwnBandAndADisabledOneEndsItsAlarms) {
    const auto group = std::make_shared<CGroup>();
    const auto zone = CDevice::MakeWorkZone(group);
    zone->Caption.Set("Зона 1");
    // With delay 0, a look one millisecond later already raises the alarm; a link credit of 3
    // counts as answering.
    zone->AlarmBand.store(5);
    zone->AlarmDelay.store(0);
    zone->SetLinkCredit(3);
    zone->SetState(Soak(620, 600));
    watch.LookAt({zone});
    counter.now = 1;
    watch.LookAt({zone});
    ASSERT_EQ(Entries().size(), 1u);
    EXPECT_EQ(Entries()[0].device, "Зона 1");
    // Disabling the device returns its open alarm on the next look.
    zone->Enabled.store(false);
    watch.LookAt({zone});
    EXPECT_FALSE(Entries()[0].returned.empty());
}

TEST_F(AlarmWatchTest, PortFaultRaisesOnceAndReturns) {
    watch.LookAtPort("нет доступа");
    watch.LookAtPort("нет доступа");
    // An empty fault text returns the port alarm.
    watch.LookAtPort("");
    const auto entries = Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].device, kPortAlarmDevice);
    EXPECT_EQ(entries[0].text, "Ошибка порта: нет доступа");
    EXPECT_FALSE(entries[0].returned.empty());
}

}  // namespace
