/*
 * Builds the report text from the state, a timestamp and the list lines. It writes that text to a
 * file and turns any stream failure into a message with the system's reason.
 */
#include "lineprobe/core/Report.h"

#include <cerrno>
#include <fstream>

#include "common/files/SystemError.h"
#include "common/text/Numbers.h"
#include "lineprobe/core/RateTable.h"
#include "lineprobe/core/Texts.h"

namespace lineprobe {
namespace {

const char* OnOff(bool on) {
    return on ? "вкл" : "выкл";
}

}  // namespace

std::string FormatReport(const LineState& state, const timekeeping::LocalDateTime& when,
                         const std::vector<std::string>& lines) {
    const RateEntry* rate = RateForIndex(state.RateIndex);
    std::string report = std::string(kApplicationTitle) + "\n";
    report += text::Format("Дата: %04d-%02d-%02d %02d:%02d:%02d\n", when.year, when.month, when.day,
                           when.hour, when.minute, when.second);
    // PortIndex decides what is printed, not PortName: with PortIndex 0 a dash is printed even if
    // a name is still set.
    report += "Порт: " + (state.PortIndex != 0 ? state.PortName : std::string("-")) + "\n";
    // RateIndex is 0 after a close and matches no table entry, so the speed also prints as a dash.
    report += "Скорость: " + (rate ? std::string(rate->text) + " бит/с" : std::string("-")) + "\n";
    report += text::Format("RTS: %s, DTR: %s\n\n", OnOff(state.RtsOn), OnOff(state.DtrOn));
    for (const std::string& line : lines) report += line + "\n";
    return report;
}

std::optional<std::string> SaveReport(const std::filesystem::path& file, const std::string& report) {
    // Binary mode writes each "\n" exactly as given, and trunc replaces any earlier file.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (out) out.write(report.data(), static_cast<std::streamsize>(report.size()));
    if (out) out.close();
    // A failure at open, write or close leaves the stream failed and ends here, with the path and
    // the errno text.
    if (!out) return file.string() + ": " + files::SystemErrorText(errno);
    return std::nullopt;
}

}  // namespace lineprobe
