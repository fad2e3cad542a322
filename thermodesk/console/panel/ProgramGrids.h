#pragma once
// The program grid and the step grid as the console sees them: row counts, current rows, what is in
// view, enabled and editable states, the selection-active flags, and the step cells. The widgets copy
// their current rows, view and open editor in here and show the rest.
// Threads: the user-interface thread.

#include <array>
#include <string>

namespace thermodesk {

class CDevice;

inline constexpr int kGridRows = 99;  // data rows 1..99 under the header row 0

struct GridState {
    int rowCount = kGridRows + 1;  // the header row included
    int row = 1;                   // current row
    int column = 0;                // current column
    int topRow = 1;                // first data row in view
    int visibleRows = 1;           // data rows in view
    bool enabled = true;
    bool editable = false;
    bool rowSelect = true;    // whole rows; else single cells
    int selectionActive = 0;  // 0: no current row drawn and Start ignores the grid
    int editingRow = 0;       // row whose cell editor is open; 0: none

    // Moves the current row as the grid control does: a row outside 1 .. rowCount - 1 is refused.
    bool MoveTo(int target);
    // `number`, or row 1 when the grid has no such row.
    int RowOrFirst(int number) const { return number >= rowCount ? 1 : number; }
    int LastVisibleRow() const { return topRow + visibleRows - 1; }
};

// Temperature, hold and rate texts of one step row.
using StepCellTexts = std::array<std::string, 3>;

struct ProgramGrids {
    GridState programs;                              // StringGridP
    GridState steps;                                 // StringGridS
    std::array<StepCellTexts, kGridRows + 1> cells;  // index: step row; row 0 unused

    ProgramGrids() { steps.column = 1; }

    // Choosing another program row puts the step grid on row 1.
    bool MoveProgram(int target);
    bool MoveStep(int target) { return steps.MoveTo(target); }
    void ClearStepCells();
    // Program rows := program count + 1, step rows := step count + 1 (2 when a count is 0).
    void SetRowCounts(const CDevice& device);
};

}  // namespace thermodesk
