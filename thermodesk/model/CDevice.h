#pragma once
// One device of the plant: a work zone (one controller on the line) or a heating section inside a work
// zone's controller, sharing that controller's address, program cache, group and OPC system.
// Ownership: std::shared_ptr, held by the kernel's device list, a group's Devices (work zones) and a
// work zone's Sections. Back references (section -> work zone, device -> group) are weak, so unlinking
// never leaves a dangling pointer and nothing forms a cycle.
// Threads: the polling thread writes the live state, counts, credit and cache; the user-interface
// thread appends commands, edits steps and settings; the timer thread samples the graph and writes the
// protocol. Every field is atomic, a LockedString, or behind its own small lock (the live state); no
// lock is held across a line exchange.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include "common/time/Clock.h"
#include "thermodesk/model/CCommand.h"
#include "thermodesk/model/CGraph.h"
#include "thermodesk/model/CSequence.h"
#include "thermodesk/model/LockedString.h"
#include "thermodesk/model/ProgramCache.h"
#include "thermodesk/model/TreeNode.h"
#include "thermodesk/protocol/CProtocol.h"
#include "thermodesk/state/CState.h"

namespace thermodesk {

class CGroup;

enum class DeviceKind : std::uint8_t { WorkZone = 0, HeatingSection = 1 };

// The unit of every work zone: degree sign and Cyrillic capital Es.
inline constexpr char kWorkZoneUnit[] = "°С";
inline constexpr char kDefaultSystemOpc[] = "System";
inline constexpr char kDefaultProtocolFolder[] = "./протоколы/";
inline constexpr std::int32_t kDefaultDeviceColor = 128;
inline constexpr int kDefaultAlarmDelay = 10;

class CDevice final {
    struct Key {};  // construction goes through the two factories below

  public:
    // A work zone of `group` with its own program cache; `clock` dates its protocol files.
    static std::shared_ptr<CDevice> MakeWorkZone(
        const std::shared_ptr<CGroup>& group,
        const timekeeping::WallClock& clock = timekeeping::SystemWall());
    // A heating section of `zone`: the zone's group, cache and clock, a copy of its address and OPC system.
    static std::shared_ptr<CDevice> MakeSection(const std::shared_ptr<CDevice>& zone);

    CDevice(Key, DeviceKind kind, std::weak_ptr<CGroup> group, std::weak_ptr<CDevice> parent,
            std::shared_ptr<ProgramCache> cache, const timekeeping::WallClock& clock);
    CDevice(const CDevice&) = delete;
    CDevice& operator=(const CDevice&) = delete;

    DeviceKind Kind() const { return kind_; }
    bool IsWorkZone() const { return kind_ == DeviceKind::WorkZone; }
    // Nothing once the group or work zone has been deleted and released.
    std::shared_ptr<CGroup> Group() const { return group_.lock(); }
    std::shared_ptr<CDevice> Parent() const { return parent_.lock(); }
    CSequence<std::shared_ptr<CDevice>>& Sections() { return sections_; }
    const CSequence<std::shared_ptr<CDevice>>& Sections() const { return sections_; }

    std::uint8_t Address() const { return address_.load(); }
    // Also the protocol writer's copy, which names the files.
    void SetAddress(std::uint8_t address);
    // The address on the line: a heating section's is its work zone's.
    std::uint8_t LineAddress() const;

    // Failed exchanges left before the device counts as not answering; 0: not answering. A device that
    // stops answering forgets its state: what it shows next must be read from the controller first.
    int LinkCredit() const { return linkCredit_.load(); }
    void SetLinkCredit(int credit);
    bool Answering() const { return LinkCredit() > 0; }

    // The live state as last stored (all zero when none was).
    CState State() const;
    // Stored from a reply of the controller.
    void SetState(const CState& state);
    // The state to show and record: only while the device answers and its state has been read since
    // it last stopped answering. An identified controller whose state is still to come has none.
    std::optional<CState> KnownState() const;

    ProgramCache& Cache() { return *cache_; }
    const ProgramCache& Cache() const { return *cache_; }
    StepRecord StepRecordAt(int program, int step) const { return cache_->Step(program, step); }
    void SetStepRecordAt(int program, int step, const StepRecord& record) {
        cache_->SetStep(program, step, record);
    }
    void StampStep(int program, int step, std::uint32_t nowMs) { cache_->StampStep(program, step, nowMs); }
    std::uint32_t StepAge(int program, int step, std::uint32_t nowMs) const {
        return cache_->StepAge(program, step, nowMs);
    }

    CCommandQueue& Queue() { return queue_; }
    const CCommandQueue& Queue() const { return queue_; }
    void Append(std::uint8_t code, std::uint8_t program, std::uint8_t step) {
        queue_.Append(code, program, step);
    }

    CGraph& Graph() { return graph_; }
    const CGraph& Graph() const { return graph_; }

    // The process protocol writer; it holds the protocol folder and period (PrtclDir, PrtclPer).
    CProtocol& Protocol() { return protocol_; }
    const CProtocol& Protocol() const { return protocol_; }

    // The logging timer's tick (timer thread): a device with a known state (KnownState) hands its
    // protocol a copy of it and, should a file open, the header texts of that moment. Nothing otherwise.
    void LogProtocolTick();
    // The graph timer's tick (timer thread): a device with a known state adds it to its graph.
    void SampleGraph();
    // The link credit fell to 0 (polling thread): state cleared, open protocol ended with its no-answer
    // row, queue cleared, device history reset. Never overlaps a logging tick or a graph sample of this
    // device, so neither can land the state from before after the reset (a new protocol after the
    // no-answer row, a stale or zero sample in the emptied history).
    void ResetForNoAnswer();

    // Settings (Devices.set) and console fields.
    LockedString Caption;
    LockedString Unit{kWorkZoneUnit};
    LockedString SystemOPC{kDefaultSystemOpc};
    std::atomic<std::uint8_t> HoldUnit{2};                 // 0 units, 1 seconds, 2 minutes, 3 hours
    std::atomic<std::uint8_t> SpeedUnit{2};                // 0 °C/unit, 1 °C/s, 2 °C/min, 3 °C/h
    std::atomic<std::int32_t> Color{kDefaultDeviceColor};  // 0x00BBGGRR
    std::atomic<bool> Enabled{true};
    std::atomic<bool> LoggingEnabled{true};
    std::atomic<bool> ShowTempDigits{true};
    std::atomic<float> AlarmBand{0};  // °C either side of the set point in a soak; 0: no deviation alarm
    std::atomic<int> AlarmDelay{kDefaultAlarmDelay};  // seconds outside the band before the alarm
    std::atomic<std::uint8_t> HeatSection{0};         // 1..8 for a section, 0 for a work zone
    std::atomic<std::uint8_t> WorkZone{0};
    std::atomic<bool> Expanded{false};
    std::atomic<TreeNodeHandle> TreeNode{kNoTreeNode};
    std::atomic<std::int32_t> StatusIcon{0};

    // What the controller reported about itself.
    std::atomic<std::uint8_t> DeviceType{0};
    std::atomic<std::uint8_t> DeviceVersion{0};
    std::atomic<std::uint8_t> ProgramCount{0};
    std::atomic<std::uint8_t> StepCount{0};
    LockedString StateText;

  private:
    const DeviceKind kind_;
    const std::weak_ptr<CGroup> group_;
    const std::weak_ptr<CDevice> parent_;
    const std::shared_ptr<ProgramCache> cache_;
    const timekeeping::WallClock& clock_;
    std::atomic<std::uint8_t> address_{0};
    std::atomic<int> linkCredit_{0};
    mutable std::mutex stateMutex_;  // state_, stateRead_ and, for writes, linkCredit_
    CState state_;
    bool stateRead_ = false;
    CCommandQueue queue_;
    CGraph graph_;
    CSequence<std::shared_ptr<CDevice>> sections_;
    std::mutex linkMutex_;  // a logging tick or a graph sample against the no-answer reset
    CProtocol protocol_;
};

}  // namespace thermodesk
