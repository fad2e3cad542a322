#pragma once
// Told when a device stops answering (its link credit fell to 0), before its state, queue and graph
// history are reset; the protocol writer closes an open protocol with its no-answer row here.
// Threads: called on the polling thread.

namespace thermodesk {

class CDevice;

class DeviceResetListener {
public:
    virtual ~DeviceResetListener() = default;
    virtual void OnNoAnswer(CDevice& device) = 0;
};

}  // namespace thermodesk
