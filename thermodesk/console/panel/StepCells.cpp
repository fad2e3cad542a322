/*
 * Produces the texts of the step grid's rows. FillVisibleStepRows walks the rows in view, decides
 * from the device cache whether each record is fresh, and passes fresh records to FormatStepCells
 * for the device's hold and rate units.
 */
#include "thermodesk/console/panel/StepCells.h"

#include "common/text/Numbers.h"
#include "thermodesk/console/panel/PanelTexts.h"
#include "thermodesk/model/CDevice.h"

namespace thermodesk {

void FormatStepCells(const StepRecord& record, std::uint8_t holdUnit, std::uint8_t speedUnit,
                     StepCellTexts& cells) {
    // The setpoint is rounded and zero-padded to four digits: 850 gives "0850 °C".
    cells[0] = text::Format("%04.0f °C", static_cast<double>(record.Setpoint));
    const double hold = record.Hold;
    switch (holdUnit) {
        case 0:
            cells[1] = text::Format("%03.0f ед.", hold);
            break;
        case 1:
            cells[1] = text::Format("%03.0f cек.", hold);
            break;
        case 2:
            cells[1] = text::Format("%03.0f мин.", hold);
            break;
        case 3:
            // Hours are held in tenths: 25 gives "02.5 час.".
            cells[1] = text::Format("%04.1f час.", hold * 0.1);
            break;
        default:
            break;
    }
    // Rates are held in tenths of a degree per unit: 125 with minutes gives "12.5 °C/мин.".
    const double rate = record.Rate * 0.1;
    switch (speedUnit) {
        case 0:
            cells[2] = text::Format("%04.1f °C/ед.", rate);
            break;
        case 1:
            cells[2] = text::Format("%04.1f °C/сек.", rate);
            break;
        case 2:
            cells[2] = text::Format("%04.1f °C/мин.", rate);
            break;
        case 3:
            cells[2] = text::Format("%04.1f °C/час.", rate);
            break;
        default:
            break;
    }
}

void FillVisibleStepRows(const CDevice& device, int program, std::uint32_t nowMs, int validitySeconds,
                         ProgramGrids& grids) {
    const GridState& steps = grids.steps;
    const int stepCount = device.StepCount.load();
    // Only data rows 1..99 that are in view are touched; rows scrolled out of view keep their old
    // texts.
    for (int r = std::max(steps.topRow, 1); r <= std::min(steps.LastVisibleRow(), kGridRows); ++r) {
        // The row with an open editor is skipped so the user's typing is not overwritten.
        if (r == steps.editingRow) continue;
        StepCellTexts& cells = grids.cells[static_cast<std::size_t>(r)];
        // A row past the step count, outside the cache, or older than validitySeconds is shown
        // blank rather than with stale values.
        const bool fresh = r <= stepCount && ProgramCache::Holds(program, r) &&
                           device.StepAge(program, r, nowMs) < static_cast<std::uint32_t>(validitySeconds);
        if (!fresh) {
            cells = {};
            continue;
        }
        const StepRecord record = device.StepRecordAt(program, r);
        if (record.Step == 0) {
            cells = {kEmptyStepText, kEmptyStepText, kEmptyStepText};
        } else {
            FormatStepCells(record, device.HoldUnit.load(), device.SpeedUnit.load(), cells);
        }
    }
}

}  // namespace thermodesk
