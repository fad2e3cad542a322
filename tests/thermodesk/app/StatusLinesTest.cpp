/*
 * Checks the console status text. It covers the header with time and exchange counters followed by
 * any port problem, and a one-time notice for a plant without devices. It also covers one line per
 * device built from address, kind, enabled flag, link credit, state and caption, with the open
 * protocol file's name and row count at the end.
 */
#include "thermodesk/app/StatusLines.h"

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"
#include "thermodesk/model/CGroup.h"

namespace {

using namespace thermodesk;

TEST(StatusLines, HeaderCarriesTimeAndLinkCounters) {
    timekeeping::LocalDateTime now{2024, 5, 6, 7, 8, 9, 0};
    // Only the time of day appears, not the date.
    EXPECT_EQ(StatusHeader(now, {1234, 56}), "[07:08:09] обменов: 1234, неудачных: 56");
}

TEST(StatusLines, WhatIsWrongWithThePortFollowsTheCounters) {
    timekeeping::LocalDateTime now{2024, 5, 6, 7, 8, 9, 0};
    const std::string problem =
        "COM-порт /dev/ttyUSB0: доступ запрещён (EACCES) (нет доступа: добавьте пользователя "
        "в группу dialout)";
    EXPECT_EQ(StatusHeader(now, {0, 0}, problem), "[07:08:09] обменов: 0, неудачных: 0; " + problem);
}

TEST(StatusLines, APlantWithoutDevicesIsSaidOnceInsteadOfEmptyCounters) {
    timekeeping::LocalDateTime now{2024, 5, 6, 7, 8, 9, 0};
    StatusReport report;
    EXPECT_EQ(
        report.Lines(now, {5, 5}, "", {}),
        std::vector<std::string>{"[07:08:09] в Devices.set нет ни одного устройства: опрашивать нечего"});
    // The empty-plant notice is given once; a second call without devices returns no lines.
    EXPECT_TRUE(report.Lines(now, {9, 9}, "", {}).empty());

    auto zone = CDevice::MakeWorkZone(std::make_shared<CGroup>());
    zone->SetAddress(0x10);
    // With a device present, the header line comes back followed by one line per device.
    EXPECT_EQ(report.Lines(now, {1, 1}, "", {zone}),
              (std::vector<std::string>{"[07:08:09] обменов: 1, неудачных: 1",
                                        "0x10 зона    кредит=0 нет ответа «»"}));
}

TEST(StatusLines, OneLinePerDeviceByItsLinkState) {
    auto group = std::make_shared<CGroup>();
    auto zone = CDevice::MakeWorkZone(group);
    zone->SetAddress(0x10);
    zone->Caption.Set("Зона (%T)");
    // Credit 0 shows as "нет ответа", and the caption's %T reads "- - -" while no state is known.
    EXPECT_EQ(DeviceStatusLine(*zone), "0x10 зона    кредит=0 нет ответа «Зона (- - -)»");
    zone->SetLinkCredit(3);  // identified, its state still to be read
    EXPECT_EQ(DeviceStatusLine(*zone), "0x10 зона    кредит=3 - - - «Зона (- - -)»");

    CState s;
    s.Temperature = 500.0f;
    s.Program = 3;
    s.Step = 2;
    s.Phase = kPhaseHeating;
    s.Error = 0x1A;
    zone->SetState(s);
    zone->SetLinkCredit(3);
    // The error shows as two hex digits (0x1A becomes 1A), and a temperature in °С has one
    // decimal.
    EXPECT_EQ(DeviceStatusLine(*zone),
              "0x10 зона    кредит=3 T=500.0 °С программа=3 шаг=2 фаза=НАГРЕВ ошибка=1A «Зона (500.0 °С)»");

    auto section = CDevice::MakeSection(zone);
    section->HeatSection.store(2);
    section->Enabled.store(false);
    section->Unit.Set("mV");
    s.Phase = 0x50;
    s.Temperature = 7.5f;
    section->SetState(s);
    section->SetLinkCredit(1);
    // A disabled section shows "отключено", an unknown phase 0x50 stays in hex, and 7.5 in mV is
    // printed with two decimals.
    EXPECT_EQ(DeviceStatusLine(*section),
              "0x10 секц.2  отключено кредит=1 T=7.50 mV программа=3 шаг=2 фаза=0x50 ошибка=1A «»");
}

TEST(StatusLines, AnOpenProtocolShowsItsNameAndRows) {
    testing_support::TempDir dir;
    testing_support::FixedWallClock clock;
    auto zone = CDevice::MakeWorkZone(std::make_shared<CGroup>(), clock);
    zone->SetAddress(0x10);
    zone->WorkZone.store(1);
    // The protocol folder is given with a trailing slash.
    zone->Protocol().SetPrtclDir(dir.Path().string() + "/");
    CState s;
    s.Phase = kPhaseHold;
    zone->SetState(s);
    zone->SetLinkCredit(3);
    zone->LogProtocolTick();
    // After one LogProtocolTick the protocol file exists with one row; its name carries the fixed
    // clock's date and time.
    EXPECT_EQ(DeviceStatusLine(*zone),
              "0x10 зона    кредит=3 T=0.0000 °С программа=0 шаг=0 фаза=ВЫДЕРЖКА ошибка=00 «» "
              "протокол=1010-2013-03-05-14-07-09.csv строк=1");
}

}  // namespace
