#pragma once
// The OPC device driver: the third command carrier beside the serial ones. Each pass either performs the
// head command of the device chosen by the shared rule, or, when every queue is empty, keeps each device's
// items in the group as its Enabled says and queues the routine commands, resting 250 ms for every
// answering device (which paces the polling). Values travel through the items of the register map and
// land in the same device fields as the serial register driver's.
//
// Every command first reads the controller's owner tag and claims it (writes this station's id) unless
// another station holds it; it releases it (writes 0) afterwards. While another station holds it for less
// than 20 s, read-step, write-step, start and stop commands are dropped as if done.
//
// Departures from the driver of old, each a fault there: the time an owner has held a controller is
// counted per device from the moment its value was first seen (a tick shared by all devices and added up
// anew on every command made 20 s pass in a few); the program shown through 0x52 is remembered per
// controller and forgotten whenever a write of it fails or another command wrote it, so a step read never
// stores another program's step; the owner tag is read from the device, not from the group's cache, which
// may be a second old.
//
// Threads: the polling thread only; the station id may be set from another thread.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stop_token>
#include <string>

#include "thermodesk/link/CommandCarrier.h"
#include "thermodesk/link/SerialPass.h"
#include "thermodesk/model/LockedString.h"
#include "thermodesk/opc/TOPCClient.h"

namespace thermodesk::opc {

inline constexpr char kControllerProgId[] = "TELMIRA.TBS.OPC";
inline constexpr std::chrono::milliseconds kRoutineRest{250};
inline constexpr std::uint32_t kOwnerPatienceSeconds = 20;

class OpcPass final : public CommandCarrier {
public:
    using Rest = std::function<void(std::chrono::milliseconds, std::stop_token)>;

    // `stationId` is this station's owner value; `alertText` the program-wide alert text. Both outlive
    // the pass. `rest` waits between routine requests (tests record it instead).
    OpcPass(TOPCClient& client, PassHost& host, const std::atomic<std::int32_t>& stationId,
            LockedString& alertText, Rest rest = {});

    // Thread start and after a reconnection: every enabled device's items are added, every device's
    // active state set, from the last device to the first.
    void SubscribeAll();
    PassOutcome Run(std::stop_token stop);
    bool Carry(CDevice& device, const CCommand& command) override;

    std::uint64_t Commands() const { return commands_.load(); }
    std::uint64_t FailedCommands() const { return failures_.load(); }

private:
    struct DeviceEntry {
        std::weak_ptr<CDevice> device;
        bool subscribed = false;  // the device's items are in the group
        std::uint8_t lastOwner = 0;
        std::uint32_t ownerSeenMs = 0;
        std::uint32_t ownerHeldSeconds = 0;
    };

    // The entry of a listed device; a new device taking the place of a released one starts afresh.
    DeviceEntry& EntryOf(const std::shared_ptr<CDevice>& device);
    void ForEachTag(const CDevice& device, const std::function<void(const std::string&)>& action) const;
    void Subscribe(const std::shared_ptr<CDevice>& device);
    void Unsubscribe(const std::shared_ptr<CDevice>& device);
    bool QueueRoutine(std::stop_token stop);

    bool MayCommand(CDevice& device, const std::string& system, std::uint16_t owner);
    bool Connect(CDevice& device, const std::string& system);
    bool ReadState(CDevice& device, const std::string& system);
    bool ReadStep(CDevice& device, const std::string& system, std::uint8_t program, std::uint8_t step);
    bool WriteStep(CDevice& device, const std::string& system, std::uint8_t program, std::uint8_t step);
    bool Start(const std::string& system, std::uint8_t program, std::uint8_t step);
    bool Stop(const std::string& system);

    bool ReadU16(const std::string& name, std::uint16_t& value, bool fromDevice = false);
    bool ReadFloatBits(const std::string& name, std::uint32_t& bits, bool fromDevice = false);
    bool ReadText(const std::string& name, std::string& text);
    bool WriteU16(const std::string& name, std::uint16_t value);
    bool WriteFloat(const std::string& name, float value);
    bool SelectProgram(const std::string& system, std::uint8_t program);

    TOPCClient& client_;
    PassHost& host_;
    const std::atomic<std::int32_t>& stationId_;
    LockedString& alertText_;
    Rest rest_;
    std::map<const CDevice*, DeviceEntry> entries_;
    std::map<std::string, std::uint8_t> shownProgram_;  // per system: what 0x52 was last set to by us
    std::atomic<std::uint64_t> commands_{0};
    std::atomic<std::uint64_t> failures_{0};
};

// The OPC system name of a device: its own for a work zone, its work zone's for a heating section.
std::string OpcSystemOf(const CDevice& device);

}  // namespace thermodesk::opc
