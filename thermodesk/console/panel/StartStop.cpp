/*
 * Turns Start and Stop into controller commands. The chosen program and step come from the grids'
 * active selections, and each command is queued with a state read right after it, to the selected
 * device or else to every device of the group.
 */
#include "thermodesk/console/panel/StartStop.h"

#include <cstdio>

#include "thermodesk/model/CGroup.h"

namespace thermodesk {
namespace {

void SendToTargets(CDevice* device, CGroup* group, std::uint8_t code, std::uint8_t program,
                   std::uint8_t step) {
    // Each command is followed by a state read with the same program and step, so the panel soon
    // shows the new phase.
    const auto send = [&](CDevice& target) {
        target.Append(code, program, step);
        target.Append(kReadStateAfterStartStop, program, step);
    };
    // A selected device takes precedence over a group; with neither, nothing is queued.
    if (device) {
        send(*device);
        return;
    }
    if (!group) return;
    const auto zones = group->Devices().Snapshot();
    // Works on a snapshot of the group's devices, walked from the last to the first.
    for (auto zone = zones.rbegin(); zone != zones.rend(); ++zone) send(**zone);
}

}  // namespace

ChosenStep ChosenInGrids(const ProgramGrids& grids) {
    return {grids.programs.selectionActive == 1 ? grids.programs.row : 0,
            grids.steps.selectionActive == 1 ? grids.steps.row : 0};
}

std::string StartQuestion(const ChosenStep& chosen, std::string_view caption) {
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, "Пуск программы %02d со ступени %02d на «", chosen.program,
                  chosen.step);
    return std::string(numbers).append(caption).append("»?");
}

bool StartPrograms(CDevice* device, CGroup* group, const ProgramGrids& grids, bool startEnabled) {
    if (!startEnabled || (!device && !group)) return false;
    const ChosenStep chosen = ChosenInGrids(grids);
    // A grid whose selection is inactive yields 0, so Start sends nothing rather than a row the
    // user cannot see chosen.
    if (chosen.program == 0 || chosen.step == 0) return false;
    SendToTargets(device, group, kStart, static_cast<std::uint8_t>(chosen.program),
                  static_cast<std::uint8_t>(chosen.step));
    return true;
}

bool StopPrograms(CDevice* device, CGroup* group, bool stopEnabled) {
    if (!stopEnabled || (!device && !group)) return false;
    SendToTargets(device, group, kStop, 0, 0);
    return true;
}

}  // namespace thermodesk
