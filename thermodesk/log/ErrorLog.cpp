#include "thermodesk/log/ErrorLog.h"

#include <cstdio>

#include "common/text/Cp1251.h"
#include "common/text/Numbers.h"

namespace thermodesk {

ErrorLog::ErrorLog(std::filesystem::path file, const timekeeping::WallClock& clock)
    : file_(std::move(file)), clock_(clock) {}

void ErrorLog::WriteLog(std::string_view message) {
    const auto t = clock_.Now();
    std::string line = text::Format("%02d.%02d.%04d %02d:%02d:%02d : ", t.day, t.month, t.year, t.hour, t.minute, t.second);
    line += text::Utf8ToCp1251(message);
    line += "\r\n";
    std::lock_guard lock(mutex_);
    std::FILE* out = std::fopen(file_.c_str(), "ab");
    if (!out) return;
    std::fwrite(line.data(), 1, line.size(), out);
    std::fclose(out);
}

}  // namespace thermodesk
