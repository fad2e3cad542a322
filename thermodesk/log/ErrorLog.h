#pragma once
// ThermoDesk's event log: one dated line per message appended to "error.log" in the current working
// directory, CP1251 with CR LF, "dd.mm.yyyy hh:mm:ss : message". The file is opened and closed per call
// so other programs may read or move it in between. Failures are silent; a line that does not fit on
// the disk whole is left out, never half written. Calls from any thread are serialised so that lines
// never interleave.

#include <filesystem>
#include <mutex>
#include <string_view>

#include "common/time/Clock.h"

namespace thermodesk {

class ErrorLog {
public:
    explicit ErrorLog(std::filesystem::path file = "error.log",
                      const timekeeping::WallClock& clock = timekeeping::SystemWall());
    virtual ~ErrorLog() = default;
    ErrorLog(const ErrorLog&) = delete;
    ErrorLog& operator=(const ErrorLog&) = delete;

    // `message` is UTF-8.
    virtual void WriteLog(std::string_view message);

private:
    std::filesystem::path file_;
    const timekeeping::WallClock& clock_;
    std::mutex mutex_;
};

}  // namespace thermodesk
