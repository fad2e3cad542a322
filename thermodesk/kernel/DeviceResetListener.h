#pragma once
// Told when a device stops answering (its link credit fell to 0), once it has been reset: state
// cleared, open protocol ended with its no-answer row, queue cleared, device history reset.
// Threads: called on the polling thread.

namespace thermodesk {

class CDevice;

class DeviceResetListener {
  public:
    virtual ~DeviceResetListener() = default;
    virtual void OnNoAnswer(CDevice& device) = 0;
};

}  // namespace thermodesk
