/*
 * Only when the kernel has an OPC driver and runs the OPC protocol: it writes the tag file, then
 * sets the station id before SetReady; on failure it logs and returns the reason.
 */
#include "thermodesk/kernel/OpcStartUp.h"

#include "thermodesk/opc/StationId.h"

namespace thermodesk {

std::string StartOpcMode(CKernel& kernel, const std::function<std::int32_t()>& stationId) {
    opc::OpcDriver* driver = kernel.Opc();
    if (!driver || kernel.Protocol() != ProtocolKind::Opc) return {};
    std::string failure;
    if (!kernel.WriteOpcTagFile(&failure)) {
        kernel.WriteLog(failure);
        return failure;
    }
    driver->SetStationId(stationId());
    driver->SetReady();
    return {};
}

std::string StartOpcMode(CKernel& kernel) {
    return StartOpcMode(kernel, opc::GetStationId);
}

}  // namespace thermodesk
