#pragma once
// Writing a step row typed into the step grid: the three cells are read, each value inside its range
// replaces the cached one (a value outside keeps the cached one), and the row goes to the controller
// as write step, then read step, so that the grid ends up showing what the controller accepted.
// Threads: the user-interface thread (the polling thread may refresh the same record meanwhile).

#include <cstdint>
#include <string_view>

#include "thermodesk/console/panel/ProgramGrids.h"

namespace thermodesk {

class CDevice;

// The number a text starts with: leading blanks, a sign, digits with "." and an exponent; whatever
// follows (a unit) is ignored. 0 when the text does not start with a number.
double LeadingNumber(std::string_view text);

// Row `step` of program `program`: validated into the cached record, stamped fresh at `nowMs`, and
// queued as write step (3, p, s) then read step (2, p, s).
void WriteStepRow(CDevice& device, int program, int step, const StepCellTexts& cells, std::uint32_t nowMs);

}  // namespace thermodesk
