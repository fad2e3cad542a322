/*
 * Picks the command carrier for a protocol: DirectPass for Dorvi and RegisterPass for TavirOpc. It
 * returns a null pointer for Opc and for any value outside the switch.
 */
#include "thermodesk/link/SerialCarriers.h"

#include "thermodesk/link/DirectPass.h"
#include "thermodesk/link/RegisterPass.h"

namespace thermodesk {

std::unique_ptr<CommandCarrier> MakeSerialCarrier(ProtocolKind kind, CComm& port,
                                                  const timekeeping::MillisecondCounter& counter,
                                                  LockedString& alertText) {
    switch (kind) {
        case ProtocolKind::Dorvi:
            return std::make_unique<DirectPass>(port, counter);
        case ProtocolKind::TavirOpc:
            return std::make_unique<RegisterPass>(port, counter, alertText);
        case ProtocolKind::Opc:
            return nullptr;
    }
    return nullptr;
}

}  // namespace thermodesk
