/*
 * Drives CLineProbe through its button commands on the test thread with a LockstepPump, so worker
 * events are taken in one at a time and checks can run between them. The FakeBus holds 0x10, which
 * always answers, 0x11, which answers every second request, and 0x7F, which never answers, so a
 * search finds exactly 0x10 and 0x11. The tests keep the window's order of calls: ClickCom asks
 * for the dialog, TakeDialogValues opens the port, StartSearch or StartTest starts a run, and
 * RunToEnd pumps events until the run finishes. View and State then show the result.
 */
#include "lineprobe/core/CLineProbe.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "lineprobe/core/Texts.h"
#include "tests/lineprobe/core/FakeBus.h"
#include "tests/lineprobe/core/LockstepPump.h"

namespace {

using lineprobe::Alert;
using lineprobe::ButtonView;
using lineprobe::CLineProbe;
using lineprobe::LineEvent;
using lineprobe::PortChoice;
using lineprobe::ProbeEvent;
using lineprobe_test::Behaviour;
using lineprobe_test::FakeBus;
using lineprobe_test::FakeReplyClock;
using lineprobe_test::LockstepPump;
using Lines = std::vector<std::string>;

// Port entry 1 at rate entry 6, which the opening test shows to be 19200 bit/s with a 20 ms read
// timeout; RTS on, DTR off.
const PortChoice kLine{1, "/tmp/sim/ttyLINE", 6, true, false};

class LineProbeLogic : public ::testing::Test {
  protected:
    LineProbeLogic() {
        bus.Add(0x10);
        bus.Add(0x11, Behaviour::EveryNth, 2);
        bus.Add(0x7F, Behaviour::Silent);
    }

    // An ASSERT inside a helper only returns from the helper, so a failed open marks the test
    // failed but lets its body go on. TakeDialogValues returns no alert on success.
    void Open() {
        ASSERT_EQ(probe.ClickCom(), CLineProbe::ComStep::ShowDialog);
        ASSERT_FALSE(probe.TakeDialogValues(kLine));
    }
    // Runs a whole search and requires that it raised no alert.
    void Search() {
        probe.StartSearch();
        EXPECT_TRUE(pump.RunToEnd(probe).empty());
    }

    // The order matters: the pump must exist before the probe is given its Post, and members are
    // destroyed in reverse, so the probe goes first, before the pump and the bus it uses.
    FakeReplyClock clock;
    FakeBus bus{&clock};
    LockstepPump pump;
    CLineProbe probe{bus, clock, pump.Post()};
};

TEST_F(LineProbeLogic, StartsClosedWithOnlyThePortButton) {
    const auto view = probe.View();
    EXPECT_EQ(view.com, (ButtonView{"Открыть порт", true}));
    EXPECT_EQ(view.search, (ButtonView{"Поиск", false}));
    EXPECT_EQ(view.test, (ButtonView{"Тест", false}));
    EXPECT_EQ(view.report, (ButtonView{"Отчёт...", false}));
    EXPECT_EQ(view.progressPosition, 0);
    EXPECT_EQ(view.progressMaximum, 128);
    EXPECT_TRUE(view.memo.empty());
}

// While the port is closed and nothing has been taken, the preset is the empty PortChoice, and the
// click opens nothing by itself.
TEST_F(LineProbeLogic, PortButtonWhenClosedAsksForTheDialogWithNoPortPreset) {
    EXPECT_EQ(probe.ClickCom(), CLineProbe::ComStep::ShowDialog);
    EXPECT_EQ(probe.DialogPreset(), PortChoice{});
    EXPECT_EQ(bus.opens, 0);
}

// Handing the preset back unchanged stands for a dialog closed without OK: the empty choice is
// refused with no alert and the port stays closed.
TEST_F(LineProbeLogic, DialogClosedWithoutOkLeavesThePortClosedSilently) {
    probe.ClickCom();
    EXPECT_FALSE(probe.TakeDialogValues(probe.DialogPreset()));
    EXPECT_EQ(probe.State().PortIndex, 0);
    EXPECT_EQ(bus.opens, 0);
    EXPECT_EQ(probe.View().com, (ButtonView{"Открыть порт", true}));
}

TEST_F(LineProbeLogic, OpeningTakesTheDialogValuesAndEnablesTheSearch) {
    Open();
    const auto& state = probe.State();
    EXPECT_EQ(state.PortIndex, 1);
    EXPECT_EQ(state.PortName, "/tmp/sim/ttyLINE");
    EXPECT_EQ(state.RateIndex, 6);
    EXPECT_TRUE(state.RtsOn);
    EXPECT_FALSE(state.DtrOn);
    EXPECT_EQ(bus.BaudRate(), 19200U);
    EXPECT_EQ(bus.ReadTimeout(), std::chrono::milliseconds(20));
    EXPECT_EQ(bus.rts, true);
    EXPECT_EQ(bus.dtr, false);
    const auto view = probe.View();
    EXPECT_EQ(view.com, (ButtonView{"Закрыть порт", true}));
    EXPECT_EQ(view.search, (ButtonView{"Поиск", true}));
    EXPECT_EQ(view.test, (ButtonView{"Тест", false}));
}

// The alert joins a fixed heading, the bus's own message and a hint chosen from openErrno; EACCES
// picks the dialout-group hint. The state fields are reset rather than left holding the refused
// choice.
TEST_F(LineProbeLogic, APortThatCannotBeOpenedAlertsAndLeavesEverythingClosed) {
    bus.openError = "/tmp/sim/ttyLINE: доступ запрещён (EACCES)";
    bus.openErrno = EACCES;
    probe.ClickCom();
    const auto alert = probe.TakeDialogValues(kLine);
    ASSERT_TRUE(alert);
    EXPECT_EQ(*alert, (Alert{"Ошибка !!!",
                             "Ошибка при инициализации COM-порта\n/tmp/sim/ttyLINE: доступ запрещён (EACCES) "
                             "(нет доступа: добавьте пользователя в группу dialout)"}));
    EXPECT_EQ(probe.State().PortIndex, 0);
    EXPECT_EQ(probe.State().RateIndex, 0);
    EXPECT_FALSE(probe.State().RtsOn);
    EXPECT_EQ(probe.View().com, (ButtonView{"Открыть порт", true}));
    EXPECT_FALSE(probe.View().search.enabled);
}

// The check runs only once, at the first event that arrives while the probe is busy. During a
// search the port button is disabled and ignored, StartTest does nothing and the search button
// reads Стоп. Afterwards the silent 0x7F is absent from the list, and the test and report buttons
// come on because addresses were found.
TEST_F(LineProbeLogic, SearchRunsWithOnlyItsStopButtonThenEnablesTheTest) {
    Open();
    probe.StartSearch();
    bool checkedWhileRunning = false;
    pump.RunToEnd(probe, [&](const ProbeEvent&) {
        if (checkedWhileRunning || !probe.Busy()) return;
        const auto view = probe.View();
        EXPECT_EQ(view.com, (ButtonView{"Закрыть порт", false}));
        EXPECT_EQ(view.search, (ButtonView{"Стоп", true}));
        EXPECT_EQ(view.test, (ButtonView{"Тест", false}));
        EXPECT_FALSE(view.report.enabled);
        EXPECT_EQ(probe.ClickCom(), CLineProbe::ComStep::Ignored);
        probe.StartTest();
        EXPECT_TRUE(bus.IsOpen());
        EXPECT_EQ(probe.View().search, (ButtonView{"Стоп", true}));
        checkedWhileRunning = true;
    });
    EXPECT_TRUE(checkedWhileRunning);
    const auto view = probe.View();
    EXPECT_EQ(view.memo, (Lines{"Найдено: 0x10", "Найдено: 0x11"}));
    EXPECT_EQ(view.search, (ButtonView{"Поиск", true}));
    EXPECT_EQ(view.test, (ButtonView{"Тест", true}));
    EXPECT_EQ(view.report, (ButtonView{"Отчёт...", true}));
    EXPECT_EQ(view.progressPosition, 0);
    EXPECT_TRUE(probe.State().Found[0x10]);
    EXPECT_TRUE(probe.State().Found[0x11]);
    EXPECT_EQ(probe.State().Found.count(), 2U);
}

// A test run replaces the search list, which the change of memoGeneration shows; 0x11 answers
// every second request, so it scores 50%. Closing the port then clears the found addresses, the
// memo, the rate and the dialog preset.
TEST_F(LineProbeLogic, TestReplacesTheListAndClosingForgetsTheFoundAddresses) {
    Open();
    Search();
    const unsigned searchGeneration = probe.View().memoGeneration;
    probe.StartTest();
    EXPECT_EQ(probe.View().test, (ButtonView{"Стоп", true}));
    EXPECT_TRUE(pump.RunToEnd(probe).empty());
    auto view = probe.View();
    EXPECT_NE(view.memoGeneration, searchGeneration);
    ASSERT_GE(view.memo.size(), 3U);
    EXPECT_EQ(view.memo[0], "Проверка 0x10: 100%");
    EXPECT_EQ(view.memo[1], "Проверка 0x11: 50%");
    EXPECT_EQ(view.memo[2], "Статистика ответов:");
    EXPECT_EQ(view.test, (ButtonView{"Тест", true}));

    EXPECT_EQ(probe.ClickCom(), CLineProbe::ComStep::Closed);
    view = probe.View();
    EXPECT_FALSE(bus.IsOpen());
    EXPECT_TRUE(view.memo.empty());
    EXPECT_EQ(view.com, (ButtonView{"Открыть порт", true}));
    EXPECT_EQ(view.test, (ButtonView{"Тест", false}));
    EXPECT_EQ(view.search, (ButtonView{"Поиск", false}));
    EXPECT_TRUE(probe.State().Found.none());
    EXPECT_EQ(probe.State().RateIndex, 0);
    EXPECT_EQ(probe.DialogPreset(), PortChoice{});
}

// Stop is pressed in the callback for 0x10's found line, while the pump still holds the worker, so
// no further exchange starts. The expected count is 0x10 * 2 + 1 = 33 exchanges: two for each of
// the 16 silent addresses below 0x10 and one for 0x10.
TEST_F(LineProbeLogic, StopEndsTheSearchAfterTheCurrentExchange) {
    Open();
    probe.StartSearch();
    pump.RunToEnd(probe, [&](const ProbeEvent& event) {
        const auto* line = std::get_if<LineEvent>(&event);
        if (!line || line->text != "Найдено: 0x10") return;
        probe.Stop();
        EXPECT_EQ(probe.View().search, (ButtonView{"Стоп", false}));
    });
    EXPECT_EQ(probe.View().memo, (Lines{"Найдено: 0x10", "Прервано оператором"}));
    EXPECT_EQ(probe.State().Found.count(), 1U);
    EXPECT_EQ(bus.exchanges, 0x10 * 2 + 1);
    EXPECT_TRUE(probe.View().test.enabled);
}

// The read fault is placed 120 exchanges after the search has ended, so it lands during the test,
// after 0x10's line. The alert carries the bus message under the window title, and the memo ends
// with the same message. The port stays open and the window stays usable.
TEST_F(LineProbeLogic, APortFaultEndsTheRunWithTheSystemsMessageAndLeavesTheWindowUsable) {
    Open();
    Search();
    bus.readFailsAtExchange = bus.exchanges + 120;
    probe.StartTest();
    const auto alerts = pump.RunToEnd(probe);
    ASSERT_EQ(alerts.size(), 1U);
    EXPECT_EQ(alerts[0], (Alert{"ДОРВИ - Тест RS-232/485", "чтение: устройство отключено"}));
    const auto view = probe.View();
    EXPECT_EQ(view.memo.front(), "Проверка 0x10: 100%");
    EXPECT_EQ(view.memo.back(), "Ошибка порта: чтение: устройство отключено");
    EXPECT_EQ(view.com, (ButtonView{"Закрыть порт", true}));
    EXPECT_TRUE(view.search.enabled);
    EXPECT_TRUE(view.test.enabled);
    EXPECT_EQ(probe.ClickCom(), CLineProbe::ComStep::Closed);
}

// With the port closed neither run starts. After opening, StartTest still does nothing until a
// search has found an address, and no exchange reaches the bus.
TEST_F(LineProbeLogic, CommandsAreIgnoredWhereTheirButtonIsDisabled) {
    probe.StartSearch();
    probe.StartTest();
    EXPECT_FALSE(probe.Busy());
    Open();
    probe.StartTest();  // nothing found yet
    EXPECT_FALSE(probe.Busy());
    EXPECT_EQ(bus.exchanges, 0);
}

// ReportText uses the time fields it is given, so the date line is fixed; the memo lines follow
// the port header and a blank line.
TEST_F(LineProbeLogic, ReportHoldsThePortAndTheListAsShown) {
    Open();
    Search();
    const std::string report = probe.ReportText({2024, 5, 7, 9, 3, 4, 0});
    EXPECT_EQ(report,
              "ДОРВИ - Тест RS-232/485\n"
              "Дата: 2024-05-07 09:03:04\n"
              "Порт: /tmp/sim/ttyLINE\n"
              "Скорость: 19200 бит/с\n"
              "RTS: вкл, DTR: выкл\n"
              "\n"
              "Найдено: 0x10\n"
              "Найдено: 0x11\n");
}

}  // namespace
