#include "thermodesk/link/SerialCarriers.h"

#include "thermodesk/link/DirectPass.h"

namespace thermodesk {

std::unique_ptr<CommandCarrier> MakeSerialCarrier(ProtocolKind kind, CComm& port,
                                                  const timekeeping::MillisecondCounter& counter) {
    switch (kind) {
        case ProtocolKind::Dorvi: return std::make_unique<DirectPass>(port, counter);
        case ProtocolKind::TavirOpc:  // the register protocol's carrier joins here
        case ProtocolKind::Opc: return nullptr;
    }
    return nullptr;
}

}  // namespace thermodesk
