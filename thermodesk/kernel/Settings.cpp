/*
 * Builds a Settings value from section System of a profile file. One snapshot is taken and read
 * once, and a file read as UTF-8 is reported first. Each key goes through SectionValues with its
 * own default when it is missing or invalid. Some values then get a floor or a table mapping, and
 * a value that parses but is replaced (BaudRate, Protocol) gets a report of its own.
 */
#include "thermodesk/kernel/Settings.h"

#include <algorithm>
#include <limits>

#include "common/text/Cp1251.h"
#include "thermodesk/kernel/SectionValues.h"
#include "thermodesk/link/PortSettings.h"

namespace thermodesk {
namespace {

// The std::int32_t range is used for keys with no narrower range, so any accepted value fits the
// std::int32_t fields it is cast into.
constexpr long long kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr long long kIntMax = std::numeric_limits<std::int32_t>::max();

}  // namespace

std::optional<ProtocolKind> KnownProtocol(std::string_view value) {
    const std::string lower = text::LowerUtf8(value);
    if (lower == "dorvi") return ProtocolKind::Dorvi;
    if (lower == "taviropc") return ProtocolKind::TavirOpc;
    if (lower == "opc") return ProtocolKind::Opc;
    return std::nullopt;
}

ProtocolKind ProtocolFromText(std::string_view value) {
    return KnownProtocol(value).value_or(ProtocolKind::Dorvi);
}

Settings LoadSettings(const ini::ProfileFile& file, ErrorLog& log) {
    const std::string label = file.Path().filename().string();
    const ini::ProfileSnapshot snapshot = file.Snapshot();
    if (snapshot.ReadAsUtf8()) ReportUtf8File(log, label);
    const SectionValues system(snapshot.Entries("System"), "System", label, log);
    Settings s;
    s.portName = PortNameFromIni(system.Text("CommPort").value_or("1"));
    const auto baudRate = system.Integer("BaudRate", kIntMin, kIntMax);
    // A missing or invalid rate goes to BaudRateFromIni as 0. A rate that parsed but maps to a
    // different value is reported. The Text dereference is safe because a parsed Integer implies
    // the key's text exists.
    s.baudRate = BaudRateFromIni(baudRate.value_or(0));
    if (baudRate && *baudRate != s.baudRate) {
        system.Report("BaudRate", *system.Text("BaudRate"), "неподдерживаемая скорость, взято 1200 бит/с.");
    }
    // The minimum of 0 makes a negative ByteTime a reported error that falls back to 0 ms.
    s.byteTime = std::chrono::milliseconds(system.IntegerOr<int>("ByteTime", 0, 0, kIntMax));
    s.dtr = system.IntegerOr<int>("DTRState", 0, kIntMin, kIntMax) != 0;
    s.rts = system.IntegerOr<int>("RTSState", 0, kIntMin, kIntMax) != 0;
    // Floors applied after parsing: Attempts=0 or a missing key gives 1, and Validity=5 gives 10,
    // silently.
    s.attempts = std::max(system.IntegerOr<int>("Attempts", 0, kIntMin, kIntMax), 1);
    s.validity = std::max(system.IntegerOr<int>("Validity", 0, kIntMin, kIntMax), 10);
    s.windowCW = system.IntegerOr<int>("WindowCW", 0, kIntMin, kIntMax);
    s.windowCH = system.IntegerOr<int>("WindowCH", 0, kIntMin, kIntMax);
    s.graphHeight = system.IntegerOr<int>("GraphHeight", 0, kIntMin, kIntMax);
    const std::string protocol = system.Text("Protocol").value_or("");
    s.protocol = ProtocolFromText(protocol);
    // A missing or empty Protocol becomes dorvi without a report; only non-empty unknown text is
    // reported.
    if (!protocol.empty() && !KnownProtocol(protocol)) {
        system.Report("Protocol", protocol, "неизвестный протокол (dorvi, taviropc или opc), взят dorvi.");
    }
    s.stationId = system.IntegerOr<std::int32_t>("UID", 0, kIntMin, kIntMax);
    s.remHost = system.Text("RemHost").value_or("0");
    s.remUser = system.Text("RemUser").value_or("0");
    s.remPass = system.Text("RemPass").value_or("0");
    s.deviceWord = system.Text("Device").value_or("pc");
    // ReadOnly defaults to 1, so a file without the key opens read-only.
    s.readOnly = system.IntegerOr<int>("ReadOnly", 1, kIntMin, kIntMax) != 0;
    s.confirmStart = system.IntegerOr<int>("ConfirmStart", 0, kIntMin, kIntMax) != 0;
    return s;
}

}  // namespace thermodesk
