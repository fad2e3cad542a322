#pragma once
// The OPC device driver: the third command carrier beside the serial ones. Each pass either performs the
// head command of the device chosen by the shared rule, or, when every queue is empty, keeps each device's
// items in the group as its Enabled says and queues the routine commands, resting 250 ms for every
// answering device (which paces the polling). Values travel through the items of the register map and
// land in the same device fields as the serial register driver's.
//
// Every command first reads the controller's owner tag and claims it (writes this station's id) unless
// another station holds it; it releases it (writes 0) afterwards. While another station holds it for less
// than 20 s, read-step, write-step, start and stop commands are dropped as if done. A claim the server
// refuses is no claim: those four commands then fail (they stay queued and cost link credit), and the link
// report says which write was refused; reads of the state go on without a claim.
//
// The controllers of one OPC system share its 41 items: they join the group with the first enabled
// device of the system and leave it with the last, many items per request. A routine pass gives the
// heartbeat for every device and rests at least once, so that a plant whose devices all fail at once
// retries at a walk instead of spinning.
//
// Departure from the driver of old: a routine pass rests 250 ms per answering device only up to 5 s in
// all; beyond 20 devices each gets its share of the 5 s. At 250 ms each, a plant of 240 zones read each
// controller once a minute and came back from a server outage a minute late.
//
// Departures from the driver of old, each a fault there: the time an owner has held a controller is
// counted per device from the moment its value was first seen (a tick shared by all devices and added up
// anew on every command made 20 s pass in a few); the program shown through 0x52 is remembered per
// controller and forgotten whenever a write of it fails or another command wrote it, so a step read never
// stores another program's step; the owner tag is read from the device, not from the group's cache, which
// may be a second old; a step is written only into the program and step whose selection (0x52, 0x53)
// succeeded, else the command fails with nothing else written; the items every enabled device gets at
// the start are added active, without a second request to activate them.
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
#include <vector>

#include "thermodesk/model/LockedString.h"
#include "thermodesk/opc/OpcLinkReport.h"
#include "thermodesk/opc/TOPCClient.h"
#include "thermodesk/polling/CommandCarrier.h"
#include "thermodesk/polling/PassHost.h"

namespace thermodesk::opc {

inline constexpr char kControllerProgId[] = "TELMIRA.TBS.OPC";
inline constexpr std::chrono::milliseconds kRoutineRest{250};
// What a routine pass rests in all: a large plant's devices share it.
inline constexpr std::chrono::milliseconds kRoutinePassRest{5000};
inline constexpr std::uint32_t kOwnerPatienceSeconds = 20;

struct OpcPassHooks {
    // Waits between routine requests (tests record it instead); default: a pause that a stop ends.
    std::function<void(std::chrono::milliseconds, std::stop_token)> rest;
    // The polling thread is still turning.
    std::function<void()> heartbeat;
    // Where refused commands are told; may be null.
    OpcLinkReport* report = nullptr;
};

class OpcPass final : public CommandCarrier {
  public:
    // `stationId` is this station's owner value; `alertText` the program-wide alert text. Both outlive
    // the pass.
    OpcPass(TOPCClient& client, PassHost& host, const std::atomic<std::int32_t>& stationId,
            LockedString& alertText, OpcPassHooks hooks = {});

    // Thread start and after a reconnection: the items of every enabled device's system are added.
    void SubscribeAll(std::stop_token stop = {});
    PassOutcome Run(std::stop_token stop);
    bool Carry(CDevice& device, const CCommand& command) override;

    std::uint64_t Commands() const { return commands_.load(); }
    std::uint64_t FailedCommands() const { return failures_.load(); }

  private:
    enum class Ownership { Ours, HeldElsewhere, ClaimRefused };

    struct DeviceEntry {
        std::weak_ptr<CDevice> device;
        bool subscribed = false;  // the device's items are in the group
        std::string system;       // the system it was subscribed under
        std::uint8_t lastOwner = 0;
        std::uint32_t ownerSeenMs = 0;
        std::uint32_t ownerHeldSeconds = 0;
    };

    // The entry of a listed device; a new device taking the place of a released one starts afresh.
    DeviceEntry& EntryOf(const std::shared_ptr<CDevice>& device);
    void Subscribe(const std::shared_ptr<CDevice>& device, std::stop_token stop);
    void Unsubscribe(const std::shared_ptr<CDevice>& device);
    bool QueueRoutine(std::stop_token stop);

    Ownership Claim(CDevice& device, const std::string& system, std::uint16_t owner);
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
    // Notes the first refused write of a command; returns `written`.
    bool Written(const std::string& name, bool written);
    bool SelectProgram(const std::string& system, std::uint8_t program);

    TOPCClient& client_;
    PassHost& host_;
    const std::atomic<std::int32_t>& stationId_;
    LockedString& alertText_;
    OpcPassHooks hooks_;
    std::map<const CDevice*, DeviceEntry> entries_;
    std::map<std::string, int> systemUsers_;  // enabled devices per system whose items are in the group
    std::string refused_;                     // the write the server refused in the command under way
    bool claimed_ = false;                    // the command under way held the controller
    std::map<std::string, std::uint8_t> shownProgram_;  // per system: what 0x52 was last set to by us
    std::atomic<std::uint64_t> commands_{0};
    std::atomic<std::uint64_t> failures_{0};
};

// The OPC system name of a device: its own for a work zone, its work zone's for a heating section.
std::string OpcSystemOf(const CDevice& device);
// The short names of a system's 41 items, in canonical order.
std::vector<std::string> OpcItemNamesOf(const std::string& system);

}  // namespace thermodesk::opc
