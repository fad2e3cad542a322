#pragma once
// The carrier of each serial protocol, for the kernel to put under its SerialPass.

#include <memory>

#include "common/time/Clock.h"
#include "thermodesk/link/CComm.h"
#include "thermodesk/model/LockedString.h"
#include "thermodesk/polling/CommandCarrier.h"
#include "thermodesk/polling/ProtocolKind.h"

namespace thermodesk {

// Nothing for a protocol that does not use the serial line. `alertText` is the program-wide alert
// text that the register protocol fills; it must outlive the carrier.
std::unique_ptr<CommandCarrier> MakeSerialCarrier(ProtocolKind kind, CComm& port,
                                                  const timekeeping::MillisecondCounter& counter,
                                                  LockedString& alertText);

}  // namespace thermodesk
