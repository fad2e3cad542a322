#include "thermodesk/model/CDevice.h"

#include "thermodesk/model/CGroup.h"

namespace thermodesk {

std::shared_ptr<CDevice> CDevice::MakeWorkZone(const std::shared_ptr<CGroup>& group) {
    return std::make_shared<CDevice>(Key{}, DeviceKind::WorkZone, group, std::weak_ptr<CDevice>{},
                                     std::make_shared<ProgramCache>());
}

std::shared_ptr<CDevice> CDevice::MakeSection(const std::shared_ptr<CDevice>& zone) {
    auto section = std::make_shared<CDevice>(Key{}, DeviceKind::HeatingSection, zone->group_, zone, zone->cache_);
    section->SetAddress(zone->Address());
    section->SystemOPC.Set(zone->SystemOPC.Get());
    return section;
}

CDevice::CDevice(Key, DeviceKind kind, std::weak_ptr<CGroup> group, std::weak_ptr<CDevice> parent,
                 std::shared_ptr<ProgramCache> cache)
    : kind_(kind), group_(std::move(group)), parent_(std::move(parent)), cache_(std::move(cache)) {}

std::uint8_t CDevice::LineAddress() const {
    if (const auto zone = Parent()) return zone->Address();
    return Address();
}

CState CDevice::State() const {
    std::lock_guard lock(stateMutex_);
    return state_;
}

void CDevice::SetState(const CState& state) {
    std::lock_guard lock(stateMutex_);
    state_ = state;
}

}  // namespace thermodesk
