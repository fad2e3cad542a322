/*
 * Joins the journal and the rules. The journal lives in the folder of Devices.set and is read back
 * at once, so numbering continues from the file before any rule raises.
 */
#include "thermodesk/alarms/PlantAlarms.h"

namespace thermodesk {

PlantAlarms::PlantAlarms(const std::filesystem::path& devicesFile, const timekeeping::WallClock& clock,
                         const timekeeping::MillisecondCounter& counter)
    : journal_(devicesFile.parent_path() / kAlarmsFileName, clock), watch_(journal_, counter) {
    journal_.Load();
}

void PlantAlarms::Look(const std::vector<std::shared_ptr<CDevice>>& devices,
                       const std::string& portDiagnosis) {
    // The port is looked at before the devices, on every call.
    watch_.LookAtPort(portDiagnosis);
    watch_.LookAt(devices);
}

}  // namespace thermodesk
