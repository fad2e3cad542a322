#pragma once
// The device dialog "Параметры устройства" (TFormDeviceSettings) without widgets: what it shows for the
// selected work zone or heating section, its fields with their limits, the silent restore of a bad
// entry when a field is left, the speed warning, and what OK writes to the device and Devices.set.
// User-interface thread; the polling and timer threads go on using the device meanwhile.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/time/Clock.h"
#include "thermodesk/console/dialogs/EditText.h"
#include "thermodesk/console/dialogs/GraphFields.h"
#include "thermodesk/console/dialogs/PlantEditHost.h"
#include "thermodesk/polling/ProtocolKind.h"

namespace thermodesk {
class CDevice;
}

namespace thermodesk::dialogs {

inline constexpr char kDeviceDialogTitle[] = "Параметры устройства";
inline constexpr char kAlarmBandLabel[] = "Допуск аварии, °С (0 - нет)";
inline constexpr char kFolderChooserTitle[] = "Выберите папку сохранения протоколов";

enum class DeviceField {
    Caption,
    Address,
    OpcSystem,
    Unit,
    GraphMin,
    GraphMax,
    GraphSpd,
    ProtocolDir,
    ProtocolPeriod,
    AlarmBand
};

// Everything of the dialog apart from the edit fields' texts.
struct DeviceSettingsView {
    int outerHeight = 356;  // 356 for a work zone, 398 for a heating section
    bool sectionRows = false;  // "Единицы измерения" and "Отображать панель температур" shown
    bool addressPanel = true;        // Panel_DORVI shown; Panel_OPC otherwise
    bool addressEditable = true;     // Edit_Preffix and EditOPCSystem enabled
    bool numberListEnabled = false;  // CB_HeatSectionNum
    bool advancedEnabled = true;     // "Дополнительно"
    std::string numberLabel = "Рабочая зона";
    std::vector<std::string> numberItems;
    int numberIndex = -1;    // none chosen
    std::int32_t color = 0;  // 0x00BBGGRR
    bool loggingEnabled = false;
    bool showTempDigits = false;
    bool speedWarning = false;
};

class DeviceSettingsPresenter final {
  public:
    // `counter` dates the program cache when a changed controller makes it stale.
    explicit DeviceSettingsPresenter(
        const timekeeping::MillisecondCounter& counter = timekeeping::SystemCounter());

    // FormShow: `device` is the selected node's device (none when a group is selected); without one the
    // fields keep the texts of the previous use.
    void Show(std::shared_ptr<CDevice> device, ProtocolKind protocol);
    const std::shared_ptr<CDevice>& Device() const { return device_; }

    const DeviceSettingsView& View() const { return view_; }
    const std::string& Text(DeviceField field) const { return Field(field).Text(); }
    std::size_t MaxLength(DeviceField field) const { return Field(field).MaxLength(); }

    // Typing (refused beyond the field's limit); the speed updates the warning.
    void Type(DeviceField field, std::string text);
    // Leaving the field or Enter in it: the field's rule accepts the text or restores the last one.
    void Leave(DeviceField field);
    // The folder button: a chosen folder replaces the text; then, chosen or not, the folder rule.
    void ChooseFolder(const std::optional<std::string>& folder);
    void ChooseNumber(int index);
    void ChooseColor(std::int32_t color) { view_.color = color; }
    void SetLoggingEnabled(bool on) { view_.loggingEnabled = on; }
    void SetShowTempDigits(bool on) { view_.showTempDigits = on; }

    // OK: the device takes the fields, Devices.set is written. Cancel: nothing changes.
    void Ok(PlantEditHost& host);
    void Cancel() { shown_ = false; }

  private:
    EditText& Field(DeviceField field);
    const EditText& Field(DeviceField field) const;
    void Fill(CDevice& device);
    void ApplyTo(CDevice& device, PlantEditHost& host);

    const timekeeping::MillisecondCounter& counter_;
    std::shared_ptr<CDevice> device_;
    bool shown_ = false;
    DeviceSettingsView view_;
    EditText caption_;
    EditText address_;
    EditText opcSystem_;
    EditText unit_{7};
    GraphFields graph_{5};
    EditText protocolDir_;
    EditText protocolPeriod_{5};
    EditText alarmBand_{6};  // °C, 0: off
};

}  // namespace thermodesk::dialogs
