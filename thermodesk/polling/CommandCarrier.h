#pragma once
// How one protocol carries out a queued command on the line. The shared serial pass (SerialPass)
// chooses the device and the command and applies the outcome; a carrier only exchanges the frames and
// stores what the reply says in the device.
// Threads: the polling thread only.

#include "thermodesk/model/CCommand.h"
#include "thermodesk/model/CDevice.h"

namespace thermodesk {

class CommandCarrier {
  public:
    virtual ~CommandCarrier() = default;
    // True when the command succeeded. A carrier that finds the controller unusable (for example of an
    // unknown type) sets the device's credit to 0 and returns false, which resets the device at once.
    virtual bool Carry(CDevice& device, const CCommand& command) = 0;
};

}  // namespace thermodesk
