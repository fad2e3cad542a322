#pragma once
// ThermoDesk's event log: one dated line per message appended to "error.log" in the current working
// directory, CP1251 with CR LF, "dd.mm.yyyy hh:mm:ss : message". The file is opened and closed per call
// so other programs may read or move it in between. Failures are silent; a line that does not fit on
// the disk whole is left out, never half written. Calls from any thread are serialised so that lines
// never interleave.

#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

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

    // The operator's console (stderr in both modes) for Notice and Say; attach it before other threads log.
    void AttachConsole(std::function<void(std::string_view)> console) { console_ = std::move(console); }
    // A line of error.log that the operator must also hear at once, on the console.
    void Notice(std::string_view message);
    // On the console only: explanations that error.log does not carry, so that its lines stay as they are.
    void Say(std::string_view message) const;
    // A fault the operator must act on (a file that cannot be written): error.log, the console and,
    // once KeepWarnings was called, the window, which takes them with TakeWarnings.
    void Warn(std::string_view message);
    void KeepWarnings();
    std::vector<std::string> TakeWarnings();

  private:
    std::function<void(std::string_view)> console_;
    std::filesystem::path file_;
    const timekeeping::WallClock& clock_;
    std::mutex mutex_;
    std::mutex warningsMutex_;  // keepWarnings_, warnings_
    bool keepWarnings_ = false;
    std::deque<std::string> warnings_;
};

}  // namespace thermodesk
