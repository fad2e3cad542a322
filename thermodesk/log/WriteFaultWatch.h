#pragma once
// Failed writes of one kind of file (Devices.set, a device's protocol rows), said once per fault period
// with the path and the system's reason, and the first write that works again, through ErrorLog::Warn
// (error.log, the console, the window).
// Threads: any; calls are serialised.

#include <filesystem>
#include <mutex>
#include <string>

#include "common/files/ReplaceFile.h"
#include "thermodesk/log/ErrorLog.h"

namespace thermodesk {

class WriteFaultWatch final {
  public:
    // "<failed>: <path>: <reason>" at the first failure, "<restored>: <path>" at the next success.
    WriteFaultWatch(ErrorLog& log, std::string failed, std::string restored);

    void Report(const std::filesystem::path& file, const files::WriteResult& result);
    bool Failing() const;

  private:
    ErrorLog& log_;
    const std::string failed_;
    const std::string restored_;
    mutable std::mutex mutex_;
    bool failing_ = false;
};

}  // namespace thermodesk
