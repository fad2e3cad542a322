/*
 * Remembers whether the last reported write failed and warns only on a change: the first failure
 * with the system's reason, and the first success after it.
 */
#include "thermodesk/log/WriteFaultWatch.h"

#include "common/files/SystemError.h"

namespace thermodesk {

WriteFaultWatch::WriteFaultWatch(ErrorLog& log, std::string failed, std::string restored)
    : log_(log), failed_(std::move(failed)), restored_(std::move(restored)) {}

void WriteFaultWatch::Report(const std::filesystem::path& file, const files::WriteResult& result) {
    std::lock_guard lock(mutex_);
    const bool failing = !result;
    // Repeated failures say nothing, and neither does a success while not failing.
    if (failing == failing_) return;
    failing_ = failing;
    if (failing) {
        log_.Warn(failed_ + ": " + file.string() + ": " + files::SystemErrorText(result.error));
    } else {
        log_.Warn(restored_ + ": " + file.string());
    }
}

bool WriteFaultWatch::Failing() const {
    std::lock_guard lock(mutex_);
    return failing_;
}

}  // namespace thermodesk
