#include "thermodesk/console/dialogs/UnitsPresenter.h"

#include "thermodesk/model/CDevice.h"

namespace thermodesk::dialogs {
namespace {

bool IsUnit(int index) {
    return index >= 0 && index < 4;
}

}  // namespace

void UnitsPresenter::Show(std::shared_ptr<CDevice> device) {
    device_ = std::move(device);
    if (!device_) return;
    holdUnit_ = device_->HoldUnit.load();
    speedUnit_ = device_->SpeedUnit.load();
}

void UnitsPresenter::Ok(PlantEditHost& host) {
    if (device_) {
        // A group box without a chosen entry leaves the unit as it was.
        if (IsUnit(holdUnit_)) device_->HoldUnit.store(static_cast<std::uint8_t>(holdUnit_));
        if (IsUnit(speedUnit_)) device_->SpeedUnit.store(static_cast<std::uint8_t>(speedUnit_));
    }
    host.SaveDevices();
}

}  // namespace thermodesk::dialogs
