/*
 * Holds the device settings dialog's editable state: Show copies a device into text fields and
 * view flags, Type and Leave record and check edits field by field, and Ok checks the fields once
 * more before ApplyTo writes them into the device and the host saves the plant. A work zone and a
 * heating section fill different rows and heights.
 */
#include "thermodesk/console/dialogs/DeviceSettingsPresenter.h"

#include <cmath>

#include "common/text/Numbers.h"
#include "thermodesk/console/dialogs/FieldRules.h"
#include "thermodesk/model/CDevice.h"
#include "thermodesk/model/DeviceText.h"

namespace thermodesk::dialogs {
namespace {

// Dialog heights of a work zone and of a heating section, whose view adds the section rows.
constexpr int kWorkZoneHeight = 356;
constexpr int kSectionHeight = 398;
constexpr double kMaxAlarmBand = 2000;  // the controllers' whole temperature range

// Choice texts from "1" to count, e.g. 4 gives "1", "2", "3", "4".
std::vector<std::string> Numbers(int count) {
    std::vector<std::string> items;
    for (int n = 1; n <= count; ++n) items.push_back(std::to_string(n));
    return items;
}

// List index of a 1-based number, or -1 when out of range; e.g. section 3 of 8 gives 2, while 0 or
// 9 give -1.
int EntryOf(int number, int count) {
    return number >= 1 && number <= count ? number - 1 : -1;
}

std::string LiveNumber(float value) {
    return text::Format(MagnitudeFormat(value), static_cast<double>(value));
}

std::uint32_t WholePart(double value) {
    return static_cast<std::uint32_t>(std::trunc(value));
}

}  // namespace

DeviceSettingsPresenter::DeviceSettingsPresenter(const timekeeping::MillisecondCounter& counter)
    : counter_(counter) {}

EditText& DeviceSettingsPresenter::Field(DeviceField field) {
    // Reuses the const switch and casts constness away, which holds because each returned field is
    // a member of this object.
    return const_cast<EditText&>(static_cast<const DeviceSettingsPresenter&>(*this).Field(field));
}

const EditText& DeviceSettingsPresenter::Field(DeviceField field) const {
    switch (field) {
        case DeviceField::Caption:
            return caption_;
        case DeviceField::Address:
            return address_;
        case DeviceField::OpcSystem:
            return opcSystem_;
        case DeviceField::Unit:
            return unit_;
        case DeviceField::GraphMin:
            return graph_.min;
        case DeviceField::GraphMax:
            return graph_.max;
        case DeviceField::GraphSpd:
            return graph_.speed;
        case DeviceField::ProtocolDir:
            return protocolDir_;
        case DeviceField::ProtocolPeriod:
            return protocolPeriod_;
        case DeviceField::AlarmBand:
            return alarmBand_;
    }
    // Reached only for a value outside the enumerators; falls back to the caption.
    return caption_;
}

void DeviceSettingsPresenter::Show(std::shared_ptr<CDevice> device, ProtocolKind protocol) {
    // Cleared first, so a speed warning left from the previous device does not show.
    graph_.HideWarning();
    device_ = std::move(device);
    // Only the Dorvi protocol enables the advanced rows and disables the number list.
    const bool direct = protocol == ProtocolKind::Dorvi;
    view_.numberListEnabled = !direct;
    view_.advancedEnabled = direct;
    if (device_) Fill(*device_);
    view_.addressPanel = protocol != ProtocolKind::Opc;
    view_.speedWarning = graph_.Warning();
}

void DeviceSettingsPresenter::Fill(CDevice& device) {
    caption_.Fill(device.Caption.Get());
    if (device.IsWorkZone()) {
        view_.outerHeight = kWorkZoneHeight;
        view_.sectionRows = false;
        address_.Fill(AddressText(device.Address()));
        opcSystem_.Fill(device.SystemOPC.Get());
        view_.numberLabel = "Рабочая зона";
        view_.numberItems = Numbers(4);
        view_.numberIndex = EntryOf(device.WorkZone.load(), 4);
        view_.addressEditable = true;
    } else {
        view_.outerHeight = kSectionHeight;
        view_.sectionRows = true;
        unit_.Fill(device.Unit.Get());
        // A section shows its work zone's address and OPC system; it cannot change them.
        const auto zone = device.Parent();
        // A section without a parent zone shows its own address and system instead.
        const CDevice& owner = zone ? *zone : device;
        address_.Fill(AddressText(owner.Address()));
        opcSystem_.Fill(owner.SystemOPC.Get());
        view_.numberLabel = "Нагревательная секция";
        view_.numberItems = Numbers(8);
        view_.numberIndex = EntryOf(device.HeatSection.load(), 8);
        view_.addressEditable = false;
    }
    const CGraph& graph = device.Graph();
    graph_.min.Fill(LiveNumber(graph.GraphMin()));
    graph_.max.Fill(LiveNumber(graph.GraphMax()));
    graph_.speed.Fill(std::to_string(graph.DeviceRate()));
    protocolDir_.Fill(device.Protocol().PrtclDir());
    protocolPeriod_.Fill(std::to_string(device.Protocol().PrtclPer()));
    view_.color = device.Color.load();
    view_.loggingEnabled = device.LoggingEnabled.load();
    view_.showTempDigits = device.ShowTempDigits.load();
    alarmBand_.Fill(text::FormatShortest(device.AlarmBand.load()));
    shown_ = true;
}

void DeviceSettingsPresenter::Type(DeviceField field, std::string text) {
    // Speed edits go through the graph fields, so the warning is recomputed on each keystroke.
    if (field == DeviceField::GraphSpd) {
        graph_.TypeSpeed(std::move(text), shown_);
        view_.speedWarning = graph_.Warning();
        return;
    }
    Field(field).Type(std::move(text));
}

void DeviceSettingsPresenter::Leave(DeviceField field) {
    switch (field) {
        case DeviceField::Address:
            // An address that does not parse returns the field to its last accepted text; a valid
            // one is stored as the parsed address's text.
            if (const auto address = AddressOf(address_.Text())) {
                address_.Accept(address->text);
            } else {
                address_.Restore();
            }
            break;
        case DeviceField::GraphMin:
            graph_.LeaveMin();
            break;
        case DeviceField::GraphMax:
            graph_.LeaveMax();
            break;
        case DeviceField::GraphSpd:
            graph_.LeaveSpeed();
            break;
        case DeviceField::ProtocolPeriod:
            // The period is checked as a positive number under the limit; LeaveNumber receives the
            // check's result.
            LeaveNumber(protocolPeriod_, PositiveBelowLimit(protocolPeriod_.Text()));
            break;
        case DeviceField::ProtocolDir:
            protocolDir_.Accept(WithTrailingSeparator(protocolDir_.Text()));
            break;
        case DeviceField::AlarmBand:
            LeaveNumber(alarmBand_, InRange(NumberOf(alarmBand_.Text()), 0, kMaxAlarmBand, false));
            break;
        case DeviceField::Caption:
        case DeviceField::OpcSystem:
        case DeviceField::Unit:
            break;
    }
}

void DeviceSettingsPresenter::ChooseFolder(const std::optional<std::string>& folder) {
    // With no folder chosen, the folder field's leave rule still runs on its current text.
    if (folder) protocolDir_.Type(*folder);
    Leave(DeviceField::ProtocolDir);
}

void DeviceSettingsPresenter::ChooseNumber(int index) {
    // An index outside the list means no choice, stored as -1.
    view_.numberIndex = index >= 0 && index < static_cast<int>(view_.numberItems.size()) ? index : -1;
}

void DeviceSettingsPresenter::Ok(PlantEditHost& host) {
    // Leaving a field validates it; this covers a field whose leaving never came.
    for (const DeviceField field :
         {DeviceField::Address, DeviceField::GraphMin, DeviceField::GraphMax, DeviceField::GraphSpd,
          DeviceField::ProtocolDir, DeviceField::ProtocolPeriod, DeviceField::AlarmBand}) {
        Leave(field);
    }
    // With no device shown nothing is applied, yet the devices are still saved.
    if (device_) ApplyTo(*device_, host);
    // Cleared so that TypeSpeed sees no filled device until the next Show fills one.
    shown_ = false;
    host.SaveDevices();
}

void DeviceSettingsPresenter::ApplyTo(CDevice& device, PlantEditHost& host) {
    device.Caption.Set(caption_.Text());
    // An address that fails to parse falls back to a default Address's value.
    const std::uint8_t address = AddressOf(address_.Text()).value_or(Address{}).value;
    const bool newAddress = address != device.Address();
    // numberIndex -1 gives 0, meaning no zone or section chosen; index 2 gives number 3.
    const int chosen = view_.numberIndex + 1;  // 0: none chosen
    if (newAddress) device.SetLinkCredit(0);   // identified anew at the new address
    // A changed address, OPC system or zone number marks every cached value stale and sends the
    // program grids back to their first row.
    if (newAddress || opcSystem_.Text() != device.SystemOPC.Get() ||
        (device.IsWorkZone() && chosen != device.WorkZone.load())) {
        device.Cache().MarkAllStale(counter_.NowMs());
        host.ProgramGridsToFirstRow();
    }
    // Set only after the comparisons above, which need the old address and system.
    device.SetAddress(address);
    device.SystemOPC.Set(opcSystem_.Text());
    if (!device.IsWorkZone()) device.Unit.Set(unit_.Text());

    CGraph& graph = device.Graph();
    graph.SetGraphMin(static_cast<float>(graph_.MinValue()));
    graph.SetGraphMax(static_cast<float>(graph_.MaxValue()));
    // The history is reset only when the speed changes; the new rate keeps its whole part, e.g.
    // 2.7 becomes 2.
    if (graph_.SpeedValue() != static_cast<double>(graph.DeviceRate())) {
        graph.ResetDeviceHistory();
        graph.SetDeviceRate(WholePart(graph_.SpeedValue()));
    }
    device.Protocol().SetPrtclDir(protocolDir_.Text());
    device.Protocol().SetPrtclPer(
        WholePart(NumberOf(protocolPeriod_.Text()).value_or(0)));  // validated above

    // Tree icons are rebuilt only when the colour changed.
    if (view_.color != device.Color.load()) {
        device.Color.store(view_.color);
        host.RebuildTreeIcons();
    }
    // The chosen number goes to the zone or to the section number by the device's kind, 0 when
    // nothing was chosen.
    if (device.IsWorkZone()) {
        device.WorkZone.store(static_cast<std::uint8_t>(chosen));
    } else {
        device.HeatSection.store(static_cast<std::uint8_t>(chosen));
    }
    if (device.Enabled.load()) device.Append(kIdentify, 0, 0);
    device.LoggingEnabled.store(view_.loggingEnabled);
    device.ShowTempDigits.store(view_.showTempDigits);
    device.AlarmBand.store(static_cast<float>(NumberOf(alarmBand_.Text()).value_or(0)));  // validated above
}

}  // namespace thermodesk::dialogs
