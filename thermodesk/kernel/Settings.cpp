#include "thermodesk/kernel/Settings.h"

#include <algorithm>
#include <limits>

#include "common/text/Cp1251.h"
#include "thermodesk/kernel/SectionValues.h"
#include "thermodesk/link/PortSettings.h"

namespace thermodesk {
namespace {

constexpr long long kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr long long kIntMax = std::numeric_limits<std::int32_t>::max();

}  // namespace

ProtocolKind ProtocolFromText(std::string_view value) {
    const std::string lower = text::LowerUtf8(value);
    if (lower == "taviropc") return ProtocolKind::TavirOpc;
    if (lower == "opc") return ProtocolKind::Opc;
    return ProtocolKind::Dorvi;
}

std::string PortBusyText(std::string_view portName) {
    return "COM-порт " + std::string(portName) + " занят другой программой.\nПрограмма будет завершена.";
}

Settings LoadSettings(const ini::ProfileFile& file, ErrorLog& log) {
    const SectionValues system(file.Entries("System"), "System", file.Path().filename().string(), log);
    Settings s;
    s.portName = PortNameFromIni(system.Text("CommPort").value_or("1"));
    s.baudRate = BaudRateFromIni(system.IntegerOr<long long>("BaudRate", 0, kIntMin, kIntMax));
    s.byteTime = std::chrono::milliseconds(system.IntegerOr<int>("ByteTime", 0, 0, kIntMax));
    s.dtr = system.IntegerOr<int>("DTRState", 0, kIntMin, kIntMax) != 0;
    s.rts = system.IntegerOr<int>("RTSState", 0, kIntMin, kIntMax) != 0;
    s.attempts = std::max(system.IntegerOr<int>("Attempts", 0, kIntMin, kIntMax), 1);
    s.validity = std::max(system.IntegerOr<int>("Validity", 0, kIntMin, kIntMax), 10);
    s.windowCW = system.IntegerOr<int>("WindowCW", 0, kIntMin, kIntMax);
    s.windowCH = system.IntegerOr<int>("WindowCH", 0, kIntMin, kIntMax);
    s.graphHeight = system.IntegerOr<int>("GraphHeight", 0, kIntMin, kIntMax);
    s.protocol = ProtocolFromText(system.Text("Protocol").value_or(""));
    s.stationId = system.IntegerOr<std::int32_t>("UID", 0, kIntMin, kIntMax);
    s.remHost = system.Text("RemHost").value_or("0");
    s.remUser = system.Text("RemUser").value_or("0");
    s.remPass = system.Text("RemPass").value_or("0");
    s.deviceWord = system.Text("Device").value_or("pc");
    s.readOnly = system.IntegerOr<int>("ReadOnly", 1, kIntMin, kIntMax) != 0;
    return s;
}

}  // namespace thermodesk
