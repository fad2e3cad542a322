/*
 * Keeps the grid states consistent with the grid control: moves refused outside the data rows, a
 * program change resetting the step row, and row counts taken from the device.
 */
#include "thermodesk/console/panel/ProgramGrids.h"

#include "thermodesk/model/CDevice.h"

namespace thermodesk {
namespace {

int RowsFor(int count) {
    // A count of 0 still gives one data row below the header, so row 1 always exists.
    return count == 0 ? 2 : count + 1;
}

}  // namespace

bool GridState::MoveTo(int target) {
    if (target < 1 || target >= rowCount) return false;
    row = target;
    return true;
}

bool ProgramGrids::MoveProgram(int target) {
    // Choosing the current program again keeps the step row as it is.
    if (target == programs.row) return true;
    if (!programs.MoveTo(target)) return false;
    steps.MoveTo(1);
    return true;
}

void ProgramGrids::ClearStepCells() {
    for (auto& row : cells) row = {};
}

void ProgramGrids::SetRowCounts(const CDevice& device) {
    programs.rowCount = RowsFor(device.ProgramCount.load());
    steps.rowCount = RowsFor(device.StepCount.load());
    // The control keeps its current row inside its rows.
    if (programs.row >= programs.rowCount) programs.row = programs.rowCount - 1;
    // Clamps the current row into the rows: row 7 with 5 steps (6 rows) becomes row 5.
    if (steps.row >= steps.rowCount) steps.row = steps.rowCount - 1;
}

}  // namespace thermodesk
