#include "thermodesk/log/ErrorLog.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/text/Cp1251.h"
#include "common/text/Numbers.h"

namespace thermodesk {

ErrorLog::ErrorLog(std::filesystem::path file, const timekeeping::WallClock& clock)
    : file_(std::move(file)), clock_(clock) {}

void ErrorLog::WriteLog(std::string_view message) {
    const auto t = clock_.Now();
    std::string line =
        text::Format("%02d.%02d.%04d %02d:%02d:%02d : ", t.day, t.month, t.year, t.hour, t.minute, t.second);
    line += text::Utf8ToCp1251(message);
    line += "\r\n";
    std::lock_guard lock(mutex_);
    const int fd = ::open(file_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return;
    // One write on an append descriptor: the line lands whole at the end, beside other programs' lines.
    ssize_t written = -1;
    do {
        written = ::write(fd, line.data(), line.size());
    } while (written < 0 && errno == EINTR);
    struct stat info {};
    if (written > 0 && static_cast<std::size_t>(written) < line.size() && ::fstat(fd, &info) == 0) {
        // A full disk took only part of it: take the fragment back, so the next line starts clean.
        [[maybe_unused]] const int cut = ::ftruncate(fd, info.st_size - written);
    }
    ::close(fd);
}

void ErrorLog::Notice(std::string_view message) {
    WriteLog(message);
    Say(message);
}

void ErrorLog::Say(std::string_view message) const {
    if (console_) console_(message);
}

void ErrorLog::Warn(std::string_view message) {
    Notice(message);
    // A window that stops taking them (hung, or closing) must not make the log grow without end.
    constexpr std::size_t kKeptWarnings = 32;
    std::lock_guard lock(warningsMutex_);
    if (!keepWarnings_) return;
    if (warnings_.size() == kKeptWarnings) warnings_.pop_front();
    warnings_.emplace_back(message);
}

void ErrorLog::KeepWarnings() {
    std::lock_guard lock(warningsMutex_);
    keepWarnings_ = true;
}

std::vector<std::string> ErrorLog::TakeWarnings() {
    std::lock_guard lock(warningsMutex_);
    std::vector<std::string> taken(warnings_.begin(), warnings_.end());
    warnings_.clear();
    return taken;
}

}  // namespace thermodesk
