#pragma once
// Start and Stop for the selected device or group: commands to the controllers, each followed by a
// state read, work zones of a group from the last to the first. The optional question is asked by
// the caller (StartQuestion).
// Threads: the user-interface thread.

#include <string>
#include <string_view>

#include "thermodesk/console/panel/ProgramGrids.h"

namespace thermodesk {

class CDevice;
class CGroup;

// The program and step chosen in the grids (0 where a grid's selection is not active).
struct ChosenStep {
    int program = 0;
    int step = 0;
};
ChosenStep ChosenInGrids(const ProgramGrids& grids);

inline constexpr char kStartQuestionCaption[] = "Подтверждение";
// The question asked before a start when ConfirmStart is on; `caption` is the device's or group's.
std::string StartQuestion(const ChosenStep& chosen, std::string_view caption);

// Start (4, p, s) and state after start (6, p, s) to the device, or to every work zone of the group.
// False when nothing was sent: Start disabled, or no program or step chosen.
bool StartPrograms(CDevice* device, CGroup* group, const ProgramGrids& grids, bool startEnabled);
// Stop (5, 0, 0) and state after stop (6, 0, 0); false when Stop is disabled.
bool StopPrograms(CDevice* device, CGroup* group, bool stopEnabled);

}  // namespace thermodesk
