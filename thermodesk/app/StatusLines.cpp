/*
 * Builds the headless status print: a header with the time, exchange counters and an optional
 * diagnosis, then one line per device. StatusReport remembers whether the empty-plant message was
 * already given, so it appears only once.
 */
#include "thermodesk/app/StatusLines.h"

#include <utility>

#include "common/text/Numbers.h"
#include "thermodesk/model/DeviceText.h"

namespace thermodesk {
namespace {

std::string KindText(const CDevice& device) {
    if (device.IsWorkZone()) return "зона   ";
    // Pads a section to the same seven characters as the zone text, e.g. section 1 gives "секц.1
    // ".
    return text::Format("секц.%-2u", static_cast<unsigned>(device.HeatSection.load()));
}

std::string PhaseText(std::uint8_t phase) {
    const std::string name = PhaseName(phase);
    // A phase with no known name shows its code in hex, e.g. 5 gives "0x05".
    return name.empty() ? text::Format("0x%02X", phase) : name;
}

}  // namespace

std::string StatusHeader(const timekeeping::LocalDateTime& now, const LinkStatistics& link,
                         const std::string& diagnosis) {
    std::string header = text::Format("[%02d:%02d:%02d] обменов: %llu, неудачных: %llu", now.hour, now.minute,
                                      now.second, static_cast<unsigned long long>(link.exchanges),
                                      static_cast<unsigned long long>(link.failedExchanges));
    // The diagnosis follows a semicolon only when non-empty, so a healthy port ends the header at
    // the counters.
    if (!diagnosis.empty()) header += "; " + diagnosis;
    return header;
}

std::string DeviceStatusLine(CDevice& device) {
    std::string line = text::Format("0x%02X ", device.LineAddress()) + KindText(device) + " ";
    if (!device.Enabled.load()) line += "отключено ";
    line += text::Format("кредит=%d ", device.LinkCredit());
    // Without a known state the line shows the no-value text for a device that answers, or says it
    // does not answer.
    if (const auto known = device.KnownState()) {
        const CState& s = *known;
        line += "T=" + text::Format(MagnitudeFormat(s.Temperature), static_cast<double>(s.Temperature)) +
                " " + device.Unit.Get();
        line += text::Format(" программа=%u шаг=%u фаза=", static_cast<unsigned>(s.Program),
                             static_cast<unsigned>(s.Step));
        line += PhaseText(s.Phase);
        line += text::Format(" ошибка=%02X", static_cast<unsigned>(s.Error));
    } else {
        // Identified, its state still to be read.
        line += device.Answering() ? kNoValueText : "нет ответа";
    }
    line += " «" + FormatCaption(device) + "»";
    const std::string protocol = device.Protocol().FileName();
    if (!protocol.empty())
        line += text::Format(" протокол=%s строк=%d", protocol.c_str(), device.Protocol().RowCount());
    return line;
}

std::vector<std::string> StatusReport::Lines(const timekeeping::LocalDateTime& now,
                                             const LinkStatistics& link, const std::string& diagnosis,
                                             const std::vector<std::shared_ptr<CDevice>>& devices) {
    if (devices.empty()) {
        // std::exchange sets the flag and returns the old value, so the first empty print yields
        // the message and later ones return no lines.
        if (std::exchange(noDevicesSaid_, true)) return {};
        return {text::Format("[%02d:%02d:%02d] ", now.hour, now.minute, now.second) + kNoDevicesText};
    }
    std::vector<std::string> lines{StatusHeader(now, link, diagnosis)};
    for (const auto& device : devices) lines.push_back(DeviceStatusLine(*device));
    return lines;
}

std::vector<std::string> StatusReport::Lines(CKernel& kernel, const timekeeping::LocalDateTime& now) {
    // In OPC mode the header tells the OPC link's state instead of the unused port's.
    const std::string diagnosis =
        kernel.Protocol() == ProtocolKind::Opc ? kernel.OpcLinkText() : kernel.Port().Diagnosis();
    return Lines(now, kernel.Statistics(), diagnosis, kernel.Devices().Snapshot());
}

}  // namespace thermodesk
