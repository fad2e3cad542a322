/*
 * Fills the status panel, the digit indicators, the grid states and the status-bar protocol for
 * the node selected in the tree, once per refresh. ShowDevicePanel takes the live path only for a
 * device with a known state, and blanks the panel otherwise. ShowGroupPanel works from a summary
 * of the group's zones and never shows live texts. Everything is written into the PanelView,
 * ProgramGrids and ActiveProtocol the caller passes in, and these outputs are the only state
 * shared between calls. The Start and Stop flags set here are the ones StartPrograms and
 * StopPrograms later check.
 */
#include "thermodesk/console/panel/PanelPresenter.h"

#include "common/text/Numbers.h"
#include "thermodesk/console/panel/PanelTexts.h"
#include "thermodesk/console/panel/StepCells.h"
#include "thermodesk/console/tree/TreeStatus.h"
#include "thermodesk/model/CGroup.h"
#include "thermodesk/model/DeviceText.h"

namespace thermodesk {
namespace {

// Clears only the live texts and the status-bar protocol. The caption, date, time, hints, alert
// and button states are left for the caller to set.
void EmptyLiveTexts(PanelView& view, ActiveProtocol& protocol) {
    view.temperature.clear();
    view.program.clear();
    view.step.clear();
    view.phase.clear();
    view.phaseTime.clear();
    view.error.clear();
    protocol = {};
}

void ShowAnsweringDevice(const CDevice& device, const CState& state, const PanelContext& context,
                         ProgramGrids& grids, PanelView& view, ActiveProtocol& protocol) {
    // Any phase other than waiting counts as running. While running, both grids are frozen on the
    // controller's own program and step.
    const bool running = state.Phase != kPhaseWaiting;

    grids.steps.rowSelect = false;
    if (!context.readOnly) grids.steps.editable = true;
    grids.programs.enabled = !running;
    grids.steps.enabled = !running;
    if (running) {
        // A row the grid does not have is simply not chosen.
        if (state.Program != 0) grids.MoveProgram(grids.programs.RowOrFirst(state.Program));
        if (state.Step != 0) grids.MoveStep(grids.steps.RowOrFirst(state.Step));
    }
    if (grids.programs.row == 0) grids.MoveProgram(1);
    // The step cells are filled after the moves. MoveProgram puts the step grid back on row 1, and
    // the cells must belong to the program that is now current.
    FillVisibleStepRows(device, grids.programs.row, context.nowMs, context.validitySeconds, grids);
    grids.programs.selectionActive = 1;
    grids.steps.selectionActive = 1;

    view.temperature =
        text::Format(MagnitudeFormat(state.Temperature), static_cast<double>(state.Temperature)) + " " +
        device.Unit.Get();
    // The code is printed in hex: 26 gives "ERR 1A". A code of 0 leaves the field empty.
    view.error = state.Error != 0 ? text::Format("ERR %02X", state.Error) : std::string();
    view.phase = PhaseName(state.Phase);
    // While running, the panel shows what the controller reports. While waiting, it shows the rows
    // chosen in the grids, which are what Start would send.
    if (running) {
        view.program = RowNumberText(state.Program);
        view.step = RowNumberText(state.Step);
        view.phaseTime = PhaseTimeText(state.PhaseTime);
    } else {
        view.program = RowNumberText(grids.programs.row);
        view.step = RowNumberText(grids.steps.row);
        view.phaseTime.clear();
    }

    const CProtocol& file = device.Protocol();
    const std::int32_t rows = file.RowCount();
    if (device.LoggingEnabled.load() && rows >= 1) {
        // The row count is zero-padded: 42 rows gives "00000042". With logging off or an empty
        // file, no protocol is shown.
        protocol = {file.FileName(), text::Format("%08i", rows)};
    } else {
        protocol = {};
    }

    const bool direct = context.protocol == ProtocolKind::Dorvi;
    if (context.readOnly) {
        view.startEnabled = false;
        view.stopEnabled = false;
    } else {
        view.stopEnabled = true;
        // Under the direct protocol an error also blocks Start. Under the other protocols only a
        // running program does.
        view.startEnabled = !running && (!direct || state.Error == 0);
    }

    if (direct) {
        view.alert = DirectErrorText(state.Error);
        view.workingHint = kZoneTemperatureHint;
        view.secondHint.clear();
    } else {
        view.alert = context.alertText;
        // The other protocols overwrite the phase name set above with the device's own state text.
        view.phase = device.StateText.Get();
        view.workingHint = device.IsWorkZone() ? kZoneTemperatureHint : kSectionTemperatureHint;
        view.secondHint = device.IsWorkZone() ? kSetpointHint : kProtectiveTemperatureHint;
    }
    view.warningVisible = state.Error != 0;

    // With an error, the error code replaces both temperatures. Otherwise the second indicator
    // starts kCellsPerIndicator cells in.
    if (state.Error != 0) {
        SetErrorCells(view.digits, state.Error);
    } else {
        SetTemperatureCells(view.digits, 0, state.Temperature);
        SetTemperatureCells(view.digits, kCellsPerIndicator, state.Temperature2);
    }
    // This runs after the cells were filled, so under the direct protocol only the first indicator
    // stays lit.
    if (direct) BlankIndicator(view.digits, kCellsPerIndicator);
}

}  // namespace

void ShowDevicePanel(const CDevice& device, const PanelContext& context, ProgramGrids& grids, PanelView& view,
                     ActiveProtocol& protocol) {
    // Work zones always get the digit indicators; other devices get them only when ShowTempDigits
    // is set.
    const bool digits = device.IsWorkZone() || device.ShowTempDigits.load();
    view.temperatureCaption = digits ? kTemperatureCaption : kValueCaption;
    view.indicatorsVisible = digits;
    if (const auto state = device.KnownState()) {
        ShowAnsweringDevice(device, *state, context, grids, view, protocol);
        return;
    }
    // With the grids disabled and their selections inactive, ChosenInGrids yields 0 and Start has
    // nothing to send.
    grids.programs.enabled = false;
    grids.steps.enabled = false;
    grids.ClearStepCells();
    grids.programs.selectionActive = 0;
    grids.steps.selectionActive = 0;
    EmptyLiveTexts(view, protocol);
    view.startEnabled = false;
    view.stopEnabled = false;
    // A controller that answers but whose state is still to be read shows nothing yet, no alarm either.
    view.warningVisible = !device.Answering();
    view.alert = device.Answering() ? "" : kNoAnswerAlert;
    view.digits = kBlankCells;
}

void ShowGroupPanel(const CGroup& group, const PanelContext& context, ProgramGrids& grids, PanelView& view,
                    ActiveProtocol& protocol) {
    const ZonesSummary zones = SummariseZones(group);
    view.workingHint.clear();
    view.secondHint.clear();
    // A group is startable only when all its zones answer, none reports an error and none is
    // running. Otherwise the selections are dropped so Start sees no chosen row.
    const bool startable = zones.allAnswer && !zones.error && !zones.running;
    if (!startable) {
        grids.programs.selectionActive = 0;
        grids.steps.selectionActive = 0;
    }
    grids.programs.enabled = startable;
    grids.steps.enabled = startable;
    grids.ClearStepCells();
    EmptyLiveTexts(view, protocol);

    // Start and Stop follow ReadOnlyMode at every refresh, for a group as for a device.
    const bool direct = context.protocol == ProtocolKind::Dorvi;
    // This function only ever sets selectionActive to 0, so a group Start also needs a selection
    // that is still active from earlier.
    view.startEnabled = !context.readOnly && grids.steps.selectionActive == 1 && zones.allAnswer &&
                        !zones.running && (!direct || !zones.error);
    view.stopEnabled = !context.readOnly && zones.someAnswer;

    // An error takes precedence over a missing answer. An empty group counts as not answering.
    if (zones.error) {
        view.alert = kGroupErrorAlert;
    } else if (!zones.allAnswer || zones.count == 0) {
        view.alert = kNoAnswerAlert;
    } else {
        view.alert.clear();
    }
    view.warningVisible = !view.alert.empty();
    view.digits = kBlankCells;
}

}  // namespace thermodesk
