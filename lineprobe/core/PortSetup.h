#pragma once
// Opening the port for a choice of the dialog: device, speed and its read time-out, write time-out,
// open, then RTS and DTR. Called by the thread that owns the channel while no search or test runs.

#include "common/frame/SerialChannel.h"
#include "lineprobe/core/PortChoice.h"

namespace lineprobe {

// On failure the channel is left closed and the result carries the system's message.
serial::IoResult OpenLinePort(serial::SerialChannel& channel, const PortChoice& choice);

}  // namespace lineprobe
