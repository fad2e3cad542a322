/*
 * Tests the panel presenters. ShowDevicePanel fills the PanelView, the program and step grids and
 * the active protocol from one device's state; ShowGroupPanel does the same for a group. The
 * device fixture builds a zone with sixteen programs and steps. Tests vary its state through
 * Answer, Silence and SetState, and vary the PanelContext fields for protocol kind, read-only mode
 * and alert text.
 */
#include "thermodesk/console/panel/PanelPresenter.h"

#include <gtest/gtest.h>

#include "tests/thermodesk/console/PlantFixtures.h"

namespace {

using namespace thermodesk;
using console_testing::AddSection;
using console_testing::AddZone;
using console_testing::Answer;
using console_testing::Silence;

class DevicePanel : public ::testing::Test {
  protected:
    std::shared_ptr<CGroup> group = std::make_shared<CGroup>();
    std::shared_ptr<CDevice> zone = AddZone(group);
    ProgramGrids grids;
    PanelView view;
    // It starts non-empty so that the tests can see the presenter clear it.
    ActiveProtocol protocol{"old.csv", "00000001"};
    PanelContext context{ProtocolKind::Dorvi, false, "", 1'000'000, 10};

    void SetUp() override {
        zone->ProgramCount.store(16);
        zone->StepCount.store(16);
        grids.SetRowCounts(*zone);
        grids.steps.visibleRows = 16;
    }
    void Show() { ShowDevicePanel(*zone, context, grids, view, protocol); }
};

TEST_F(DevicePanel, RunningProgramShowsItsPlaceAndLocksTheGrids) {
    CState state;
    state.Temperature = 512.25f;
    state.Program = 3;
    state.Step = 2;
    state.Phase = kPhaseHeating;
    // Phase time counts sixteenths of a second: (25·60+7)·16 ticks are 1507 s, shown as 00:25:07.
    state.PhaseTime = (25 * 60 + 7) * 16;
    zone->SetState(state);
    zone->SetLinkCredit(3);
    Show();
    // A running device shows its own program and step, moves the grid rows to them and locks both
    // grids.
    EXPECT_EQ(view.program, "№ 03");
    EXPECT_EQ(view.step, "№ 02");
    EXPECT_EQ(view.phase, "НАГРЕВ");
    EXPECT_EQ(view.phaseTime, "00:25:07");
    EXPECT_EQ(view.temperature, "512.2 °С");
    EXPECT_EQ(view.error, "");
    EXPECT_EQ(view.alert, "");
    EXPECT_FALSE(view.warningVisible);
    EXPECT_FALSE(view.startEnabled);
    EXPECT_TRUE(view.stopEnabled);
    EXPECT_FALSE(grids.programs.enabled);
    EXPECT_FALSE(grids.steps.enabled);
    EXPECT_EQ(grids.programs.row, 3);
    EXPECT_EQ(grids.steps.row, 2);
    EXPECT_EQ(grids.programs.selectionActive, 1);
    EXPECT_EQ(grids.steps.selectionActive, 1);
    EXPECT_TRUE(grids.steps.editable);
    EXPECT_FALSE(grids.steps.rowSelect);
    // 512.25 rounds to 512 on the indicator, so 0512 and the degree sign fill the first five
    // cells.
    EXPECT_EQ(view.digits, (DigitCells{0, 5, 1, 2, 40, 16, 16, 16, 16, 16}))
        << "direct: second indicator blank";
    EXPECT_EQ(protocol.name, "") << "no protocol rows";
}

TEST_F(DevicePanel, IdleDeviceShowsTheGridRowsAndMayStart) {
    Answer(*zone, 20);
    // An idle device takes its program and step from the grid rows and shows no phase time.
    grids.MoveProgram(5);
    grids.MoveStep(7);
    Show();
    EXPECT_EQ(view.program, "№ 05");
    EXPECT_EQ(view.step, "№ 07");
    EXPECT_EQ(view.phase, "ОЖИДАНИЕ");
    EXPECT_EQ(view.phaseTime, "");
    EXPECT_TRUE(view.startEnabled);
    EXPECT_TRUE(grids.programs.enabled);
}

TEST_F(DevicePanel, RunningRowsBeyondTheGridGoToRowOne) {
    // The running program lies beyond the grid's two rows, so the program row falls back to 1.
    // Step 4 still fits the sixteen steps.
    zone->ProgramCount.store(2);
    grids.SetRowCounts(*zone);
    Answer(*zone, 20, kPhaseHold, 0, 9, 4);
    Show();
    EXPECT_EQ(grids.programs.row, 1);
    EXPECT_EQ(grids.steps.row, 4);
}

TEST_F(DevicePanel, ErrorWithTheDirectProtocolBlinksAndForbidsStart) {
    // Error code 5 under the direct protocol gives its alert text, "ERR 05" and the blinking error
    // digits, and it forbids Start.
    Answer(*zone, 700, kPhaseWaiting, 5);
    Show();
    EXPECT_EQ(view.alert, "ОШИБКА:  Превышение допуст. температуры");
    EXPECT_EQ(view.error, "ERR 05");
    EXPECT_TRUE(view.warningVisible);
    EXPECT_FALSE(view.startEnabled);
    EXPECT_EQ(view.digits, (DigitCells{14 + 128, 31 + 128, 31 + 128, 16, 5 + 128, 16, 16, 16, 16, 16}));

    // Under TavirOpc, the alert comes from the context's alert text and the phase from the
    // device's StateText.
    context.protocol = ProtocolKind::TavirOpc;
    context.alertText = "Авария";
    zone->StateText.Set("ОСТАНОВ");
    Show();
    EXPECT_TRUE(view.startEnabled) << "the register protocol may start despite an error";
    EXPECT_EQ(view.alert, "Авария");
    EXPECT_EQ(view.phase, "ОСТАНОВ");
}

TEST_F(DevicePanel, DirectErrorTexts) {
    // Codes without a text of their own, such as 2 and 0x1A, give the unknown-error text. Code 7
    // is a warning rather than an error, and 0 shows nothing.
    const std::pair<int, const char*> cases[] = {
        {0, ""},
        {1, "ОШИБКА:  Ошибка загрузки системных парам."},
        {2, "ОШИБКА:  Неизвестная ошибка"},
        {3, "ОШИБКА:  Ошибка загрузки парам. ступени"},
        {4, "ОШИБКА:  Недопустимые параметры ступени"},
        {6, "ОШИБКА:  Ошибка в работе силовых цепей"},
        {7, "ВНИМАНИЕ:  Открыта дверца печи"},
        {0x1A, "ОШИБКА:  Неизвестная ошибка"},
    };
    for (const auto& [code, text] : cases) {
        Answer(*zone, 20, kPhaseWaiting, static_cast<std::uint8_t>(code));
        Show();
        EXPECT_EQ(view.alert, text) << code;
    }
}

TEST_F(DevicePanel, RegisterProtocolShowsBothTemperaturesAndItsHints) {
    context.protocol = ProtocolKind::TavirOpc;
    CState state;
    state.Temperature = 849.6f;
    state.Temperature2 = 900;
    zone->SetState(state);
    zone->SetLinkCredit(1);
    Show();
    // The register protocol uses both indicators. 849.6 rounds to 0850 on the first, and the
    // second temperature of 900 shows 0900.
    EXPECT_EQ(view.digits, (DigitCells{0, 8, 5, 0, 40, 0, 9, 0, 0, 40}));
    EXPECT_EQ(view.workingHint, "Температура рабочей зоны");
    EXPECT_EQ(view.secondHint, "Текущая уставка температуры");

    // A section gets different hints from a zone for the same two values.
    auto section = AddSection(zone);
    section->SetState(state);
    section->SetLinkCredit(1);
    ShowDevicePanel(*section, context, grids, view, protocol);
    EXPECT_EQ(view.workingHint, "Температура нагревательной секции");
    EXPECT_EQ(view.secondHint, "Защитная температура");
}

TEST_F(DevicePanel, SectionWithoutDigitsShowsValueCaption) {
    auto section = AddSection(zone);
    // Without temperature digits, a section hides the indicators and uses a different caption for
    // its value.
    section->ShowTempDigits.store(false);
    Answer(*section, 12.5f);
    ShowDevicePanel(*section, context, grids, view, protocol);
    EXPECT_EQ(view.temperatureCaption, "Значение:");
    EXPECT_FALSE(view.indicatorsVisible);
    section->ShowTempDigits.store(true);
    ShowDevicePanel(*section, context, grids, view, protocol);
    EXPECT_EQ(view.temperatureCaption, "Температура:");
    EXPECT_TRUE(view.indicatorsVisible);
}

TEST_F(DevicePanel, ReadOnlyModeDisablesStartAndStopAndLeavesTheGridAsItWas) {
    context.readOnly = true;
    Answer(*zone, 20);
    Show();
    EXPECT_FALSE(view.startEnabled);
    EXPECT_FALSE(view.stopEnabled);
    EXPECT_FALSE(grids.steps.editable);
    // A read-only Show does not touch the editable flag, so a flag set true earlier stays true.
    grids.steps.editable = true;  // made editable before ReadOnlyMode was set
    Show();
    EXPECT_TRUE(grids.steps.editable);
}

TEST_F(DevicePanel, SilentDeviceEmptiesEverything) {
    Answer(*zone, 20);
    Show();
    // Cell texts put in the grid must be cleared once the device falls silent.
    grids.cells[1] = {"a", "b", "c"};
    Silence(*zone);
    Show();
    EXPECT_FALSE(grids.programs.enabled);
    EXPECT_FALSE(grids.steps.enabled);
    EXPECT_EQ(grids.cells[1], (StepCellTexts{}));
    EXPECT_EQ(grids.programs.selectionActive, 0);
    EXPECT_EQ(grids.steps.selectionActive, 0);
    for (const std::string* text :
         {&view.temperature, &view.program, &view.step, &view.phase, &view.phaseTime, &view.error}) {
        EXPECT_EQ(*text, "");
    }
    EXPECT_EQ(protocol.name, "");
    EXPECT_EQ(protocol.count, "");
    EXPECT_FALSE(view.startEnabled);
    EXPECT_FALSE(view.stopEnabled);
    EXPECT_TRUE(view.warningVisible);
    EXPECT_EQ(view.alert, "ВНИМАНИЕ:  Нет ответа от устройства");
    EXPECT_EQ(view.digits, kBlankCells);
}

TEST_F(DevicePanel, AnIdentifiedDeviceWhoseStateIsStillToComeShowsNoValuesAndNoAlarm) {
    // Link credit without any state means the device answers but its state has not come in yet.
    // The panel shows no values and raises no alarm.
    zone->SetLinkCredit(3);
    Show();
    for (const std::string* text :
         {&view.temperature, &view.program, &view.step, &view.phase, &view.phaseTime, &view.error}) {
        EXPECT_EQ(*text, "");
    }
    EXPECT_EQ(view.digits, kBlankCells) << "not the zeros of an empty state";
    EXPECT_FALSE(view.startEnabled);
    EXPECT_FALSE(view.warningVisible);
    EXPECT_EQ(view.alert, "");
}

class GroupPanel : public ::testing::Test {
  protected:
    std::shared_ptr<CGroup> group = std::make_shared<CGroup>();
    ProgramGrids grids;
    PanelView view;
    ActiveProtocol protocol;
    PanelContext context{ProtocolKind::Dorvi, false, "", 0, 10};

    void Show() { ShowGroupPanel(*group, context, grids, view, protocol); }
};

TEST_F(GroupPanel, StartNeedsTheChosenStepAndEveryZoneAnsweringIdle) {
    auto a = AddZone(group);
    auto b = AddZone(group);
    Answer(*a, 20);
    Answer(*b, 20);
    // The group view clears the step cells.
    grids.cells[3] = {"x", "y", "z"};
    Show();
    EXPECT_TRUE(grids.programs.enabled);
    EXPECT_FALSE(view.startEnabled) << "no step chosen yet";
    EXPECT_TRUE(view.stopEnabled);
    EXPECT_EQ(grids.cells[3], (StepCellTexts{}));
    EXPECT_EQ(view.alert, "");
    EXPECT_FALSE(view.warningVisible);
    EXPECT_EQ(view.digits, kBlankCells);
    EXPECT_EQ(view.workingHint, "");

    // Setting both selections active stands for a chosen step.
    grids.programs.selectionActive = 1;
    grids.steps.selectionActive = 1;
    Show();
    EXPECT_TRUE(view.startEnabled);

    // One running zone is enough to forbid the group start and to drop and disable the step
    // selection.
    Answer(*b, 500, kPhaseHeating);
    Show();
    EXPECT_FALSE(view.startEnabled);
    EXPECT_EQ(grids.steps.selectionActive, 0);
    EXPECT_FALSE(grids.steps.enabled);
}

TEST_F(GroupPanel, AlertsForErrorsSilenceAndEmptiness) {
    // An empty group shows the no-answer alert.
    Show();
    EXPECT_EQ(view.alert, "ВНИМАНИЕ:  Нет ответа от устройства") << "empty group";
    auto a = AddZone(group);
    auto b = AddZone(group);
    Answer(*a, 20);
    // One silent zone gives the same alert, and Stop stays enabled while any zone answers.
    Silence(*b);
    Show();
    EXPECT_EQ(view.alert, "ВНИМАНИЕ:  Нет ответа от устройства");
    EXPECT_TRUE(view.stopEnabled) << "stop while any zone answers";
    EXPECT_FALSE(view.startEnabled);
    // An error code in any zone gives the group's device-error alert.
    Answer(*a, 20, kPhaseWaiting, 4);
    Show();
    EXPECT_EQ(view.alert, "ВНИМАНИЕ:  Ошибка в работе устройства");
    EXPECT_TRUE(view.warningVisible);
    // Once no zone answers, Stop is disabled too.
    Silence(*a);
    Show();
    EXPECT_FALSE(view.stopEnabled);
}

TEST_F(GroupPanel, ReadOnlyModeDisablesBothButtons) {
    auto a = AddZone(group);
    Answer(*a, 20);
    grids.programs.selectionActive = 1;
    grids.steps.selectionActive = 1;
    // Read-only mode disables both buttons even with a chosen step and an idle, answering zone.
    context.readOnly = true;
    Show();
    EXPECT_FALSE(view.startEnabled);
    EXPECT_FALSE(view.stopEnabled);
}

}  // namespace
