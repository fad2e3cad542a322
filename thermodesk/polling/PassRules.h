#pragma once
// The rules every driver's pass shares, serial or OPC: which device is served, what a command's outcome
// does to its link credit, and which routine commands an enabled device gets when every queue is empty.
// Threads: the polling thread.

#include <memory>

#include "thermodesk/polling/PassHost.h"

namespace thermodesk {

struct DeviceChoice {
    std::shared_ptr<CDevice> device;  // nullptr when there is no device
    int highestCode = -1;             // -1: every queue is empty
};

// The device whose queue holds the highest command code. Device 0 starts; then from the last index down
// a strictly higher code takes over, so among equals device 0 keeps its place and otherwise the highest
// index wins.
DeviceChoice ChooseDevice(CSequence<std::shared_ptr<CDevice>>& devices);

// Success: the head command leaves the queue and the credit is refilled to Attempts. Failure costs one
// credit; at zero the device is reset (state, protocol, queue, history) and the host told.
void ApplyCommandOutcome(PassHost& host, CDevice& device, bool success);

// The routine commands of one enabled device: identify and read state when it does not answer; else a
// read of every shown step older than three quarters of Validity, then read state.
void QueueRoutineCommands(PassHost& host, CDevice& device);

// A step read from the controller's three step registers goes into the device's program cache, stamped
// `nowMs`; registers that describe no step store an all-zero record.
void StoreStepRead(CDevice& device, std::uint8_t program, std::uint8_t step, float setup, float holdTime,
                   float speed, std::uint32_t nowMs);

}  // namespace thermodesk
