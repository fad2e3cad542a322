#include "thermodesk/kernel/OpcStartUp.h"

#include "thermodesk/opc/StationId.h"

namespace thermodesk {

void StartOpcMode(CKernel& kernel, const std::function<std::int32_t()>& stationId) {
    opc::OpcDriver* driver = kernel.Opc();
    if (!driver) return;
    kernel.WriteOpcTagFile();
    driver->SetStationId(stationId());
    driver->SetReady();
}

void StartOpcMode(CKernel& kernel) {
    StartOpcMode(kernel, opc::GetStationId);
}

}  // namespace thermodesk
