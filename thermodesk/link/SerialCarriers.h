#pragma once
// The carrier of each serial protocol, for the kernel to put under its SerialPass.

#include <memory>

#include "common/time/Clock.h"
#include "thermodesk/link/CComm.h"
#include "thermodesk/link/CommandCarrier.h"
#include "thermodesk/link/ProtocolKind.h"

namespace thermodesk {

// Nothing for a protocol that does not use the serial line, or whose carrier is not built in.
std::unique_ptr<CommandCarrier> MakeSerialCarrier(ProtocolKind kind, CComm& port,
                                                  const timekeeping::MillisecondCounter& counter);

}  // namespace thermodesk
