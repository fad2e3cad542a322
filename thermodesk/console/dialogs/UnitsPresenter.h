#pragma once
// The units dialog "Дополнительные параметры" (TfAdvancedSettings), opened from the device dialog: how
// the step grid shows and reads the hold time and the rate of the device being edited. The controller's
// numbers are not converted. User-interface thread.

#include <array>
#include <memory>

#include "thermodesk/console/dialogs/PlantEditHost.h"

namespace thermodesk {
class CDevice;
}

namespace thermodesk::dialogs {

inline constexpr char kUnitsDialogTitle[] = "Дополнительные параметры";
inline constexpr std::array<const char*, 4> kHoldUnitItems = {"единицы", "секунды", "минуты", "часы"};
inline constexpr std::array<const char*, 4> kSpeedUnitItems = {" °C/ед.", " °C/сек.", " °C/мин.", " °C/час"};

class UnitsPresenter final {
  public:
    // FormShow: the device dialog's device, if it has one, gives the chosen entries.
    void Show(std::shared_ptr<CDevice> device);
    int HoldUnit() const { return holdUnit_; }
    int SpeedUnit() const { return speedUnit_; }
    void ChooseHoldUnit(int index) { holdUnit_ = index; }
    void ChooseSpeedUnit(int index) { speedUnit_ = index; }
    // OK: the device takes the chosen units and Devices.set is written. Cancel changes nothing.
    void Ok(PlantEditHost& host);

  private:
    std::shared_ptr<CDevice> device_;
    int holdUnit_ = -1;
    int speedUnit_ = -1;
};

}  // namespace thermodesk::dialogs
