#pragma once
// The texts of a step row: temperature, hold time in the device's hold unit, rate in its rate unit.

#include <cstdint>

#include "thermodesk/console/panel/ProgramGrids.h"
#include "thermodesk/model/StepRecord.h"

namespace thermodesk {

// A record read from the controller. A hold or rate unit outside 0..3 leaves that cell as it was.
void FormatStepCells(const StepRecord& record, std::uint8_t holdUnit, std::uint8_t speedUnit,
                     StepCellTexts& cells);

// The step rows in view, but not the one being edited, of program `program` of `device`: fresh
// records (younger than `validitySeconds`) formatted, "- - - - -" for an empty step, nothing else.
void FillVisibleStepRows(const CDevice& device, int program, std::uint32_t nowMs, int validitySeconds,
                         ProgramGrids& grids);

}  // namespace thermodesk
