/*
 * Builds both kinds of device and decides when a live state may be shown. A section takes its
 * zone's group, program cache and clock, so a step edited through either is seen by both. A state
 * counts as known only after SetState since the credit last fell to 0. The timer ticks and the
 * no-answer reset serialize on linkMutex_ and take stateMutex_ inside it, in that order in each
 * method here.
 */
#include "thermodesk/model/CDevice.h"

#include "thermodesk/model/CGroup.h"
#include "thermodesk/model/DeviceText.h"

namespace thermodesk {

std::shared_ptr<CDevice> CDevice::MakeWorkZone(const std::shared_ptr<CGroup>& group,
                                               const timekeeping::WallClock& clock) {
    // Key is a private type, named here to reach the public constructor through make_shared; a
    // work zone has no parent and gets a fresh cache.
    return std::make_shared<CDevice>(Key{}, DeviceKind::WorkZone, group, std::weak_ptr<CDevice>{},
                                     std::make_shared<ProgramCache>(), clock);
}

std::shared_ptr<CDevice> CDevice::MakeSection(const std::shared_ptr<CDevice>& zone) {
    auto section = std::make_shared<CDevice>(Key{}, DeviceKind::HeatingSection, zone->group_, zone,
                                             zone->cache_, zone->clock_);
    // Address and OPC system are copied once: a later change on the zone does not reach the
    // section, though LineAddress still asks the zone.
    section->SetAddress(zone->Address());
    section->SystemOPC.Set(zone->SystemOPC.Get());
    return section;
}

CDevice::CDevice(Key, DeviceKind kind, std::weak_ptr<CGroup> group, std::weak_ptr<CDevice> parent,
                 std::shared_ptr<ProgramCache> cache, const timekeeping::WallClock& clock)
    : kind_(kind),
      group_(std::move(group)),
      parent_(std::move(parent)),
      cache_(std::move(cache)),
      clock_(clock),
      protocol_(clock) {
    // The folder starts at the default, not at the group's PrtclDir.
    protocol_.SetPrtclDir(kDefaultProtocolFolder);
}

void CDevice::SetAddress(std::uint8_t address) {
    address_.store(address);
    protocol_.SetAddress(address);
}

std::uint8_t CDevice::LineAddress() const {
    // A section whose zone has been released falls back to its own copied address.
    if (const auto zone = Parent()) return zone->Address();
    return Address();
}

void CDevice::SetLinkCredit(int credit) {
    std::lock_guard lock(stateMutex_);
    // Negative credit stores 0. Credit and stateRead_ change together under stateMutex_, which
    // KnownState also holds, so it never pairs a zero credit with a state read before it.
    linkCredit_.store(credit > 0 ? credit : 0);
    if (credit <= 0) stateRead_ = false;
}

CState CDevice::State() const {
    std::lock_guard lock(stateMutex_);
    return state_;
}

void CDevice::SetState(const CState& state) {
    std::lock_guard lock(stateMutex_);
    state_ = state;
    stateRead_ = true;
}

std::optional<CState> CDevice::KnownState() const {
    std::lock_guard lock(stateMutex_);
    if (!stateRead_ || linkCredit_.load() == 0) return std::nullopt;
    return state_;
}

void CDevice::LogProtocolTick() {
    std::lock_guard lock(linkMutex_);
    // Until its state has been read a device writes nothing: neither a row nor, from a state of
    // zeros that reads as waiting, the end of its protocol.
    const auto state = KnownState();
    if (!state) return;
    ProtocolTickInput input;
    input.enabled = Enabled.load();
    input.loggingEnabled = LoggingEnabled.load();
    input.state = *state;
    input.workZone = WorkZone.load();
    input.heatSection = HeatSection.load();
    // The header lambda builds texts only when the protocol asks for them; it reads KnownState
    // again under stateMutex_, which is free here.
    protocol_.LogTick(input, [this] { return ProtocolHeaderOf(*this); });
}

void CDevice::SampleGraph() {
    std::lock_guard lock(linkMutex_);
    if (const auto state = KnownState()) graph_.SampleGraph(*state);
}

void CDevice::ResetForNoAnswer() {
    {
        std::lock_guard lock(linkMutex_);
        {
            std::lock_guard stateLock(stateMutex_);
            state_ = CState{};
            stateRead_ = false;
        }
        // Runs after the state is cleared and under linkMutex_, so no tick can reopen a protocol
        // from the old state.
        protocol_.CloseNoAnswer();
        graph_.ResetDeviceHistory();
    }
    queue_.Clear();
}

}  // namespace thermodesk
