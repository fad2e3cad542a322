#include "thermodesk/protocol/CProtocol.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <cerrno>

#include <unistd.h>

#include "common/files/SystemError.h"
#include "common/seal/ProtocolSeal.h"

namespace thermodesk {

// Folders typed on Windows end in backslashes; on this system they must become separators. A folder
// typed without a separator at its end is a folder all the same, never the start of the file's name.
std::filesystem::path ProtocolPathOf(std::string dir, const std::string& fileName) {
    std::replace(dir.begin(), dir.end(), '\\', '/');
    return std::filesystem::path(dir) / fileName;
}

CProtocol::CProtocol(const timekeeping::WallClock& clock) : clock_(clock) {}

CProtocol::~CProtocol() {
    Close();
}

void CProtocol::SetPrtclDir(std::string dir) {
    std::lock_guard lock(mutex_);
    prtclDir_ = std::move(dir);
}

std::string CProtocol::PrtclDir() const {
    std::lock_guard lock(mutex_);
    return prtclDir_;
}

void CProtocol::SetPrtclPer(std::uint32_t seconds) {
    std::lock_guard lock(mutex_);
    prtclPer_ = seconds;
}

std::uint32_t CProtocol::PrtclPer() const {
    std::lock_guard lock(mutex_);
    return prtclPer_;
}

void CProtocol::SetAddress(std::uint8_t address) {
    std::lock_guard lock(mutex_);
    address_ = address;
}

std::uint8_t CProtocol::Address() const {
    std::lock_guard lock(mutex_);
    return address_;
}

void CProtocol::ReportTo(ErrorLog& log) {
    std::lock_guard lock(mutex_);
    log_ = &log;
    writeFaults_.emplace(log, kProtocolRowLostText, kProtocolRowsAgainText);
}

void CProtocol::SealClosedFiles() {
    std::lock_guard lock(mutex_);
    sealing_ = true;
}

void CProtocol::LogTick(const ProtocolTickInput& device, const HeaderSource& header) {
    std::lock_guard lock(mutex_);
    if (!device.loggingEnabled || !device.enabled || prtclPer_ == 0) return;
    const bool running = device.state.Phase != kPhaseWaiting;
    // The clock is read only on ticks that write, which are few at the usual periods.
    std::optional<timekeeping::LocalDateTime> now;
    // Rows written on into a removed file would be lost with it: the run goes on in a new file.
    std::optional<std::filesystem::path> lost;
    if (file_ && !file_->IsAt(filePath_)) {
        lost = filePath_;
        CloseLocked(std::nullopt);
    }
    if (!file_ && running) {
        now = clock_.Now();
        OpenLocked(device, *now, header);
        rowCount_ = 0;
        tick_ = 0;
    }
    if (file_ && tick_ % prtclPer_ == 0) {
        if (!now) now = clock_.Now();
        if (WriteLocked(FormatDataRow(device.state, *now))) ++rowCount_;
    }
    if (lost) SayLostLocked(*lost);
    if (file_ && !running) CloseLocked(seal::SealEnd::End);
    ++tick_;
}

void CProtocol::SayLostLocked(const std::filesystem::path& lost) {
    if (!log_) return;
    const std::string next = file_ ? std::string(kProtocolGoesOnText) + " " + filePath_.string()
                                   : std::string(kProtocolNotReopenedText);
    log_->Warn(std::string(kProtocolFileLostText) + ": " + lost.string() + "; " + next);
}

void CProtocol::CloseNoAnswer() {
    std::lock_guard lock(mutex_);
    if (!file_) return;
    WriteLocked(FormatNoAnswerRow(clock_.Now()));
    CloseLocked(seal::SealEnd::NoAnswer);
}

void CProtocol::CloseForSleep() {
    std::lock_guard lock(mutex_);
    if (!file_) return;
    WriteLocked(SleepMarker());
    CloseLocked(seal::SealEnd::Sleep);
}

void CProtocol::Close() {
    std::lock_guard lock(mutex_);
    if (file_) CloseLocked(seal::SealEnd::Exit);
}

std::optional<ProtocolFile> CProtocol::TakeUnsyncedRows() {
    std::lock_guard lock(mutex_);
    if (!file_ || !unsynced_) return std::nullopt;
    unsynced_ = false;
    return file_->Share();
}

std::string CProtocol::FileName() const {
    std::lock_guard lock(mutex_);
    return fileName_;
}

std::filesystem::path CProtocol::FilePath() const {
    std::lock_guard lock(mutex_);
    return file_ ? filePath_ : std::filesystem::path();
}

std::int32_t CProtocol::RowCount() const {
    std::lock_guard lock(mutex_);
    return rowCount_;
}

void CProtocol::OpenLocked(const ProtocolTickInput& device, const timekeeping::LocalDateTime& now,
                           const HeaderSource& header) {
    std::string name = FormatProtocolFileName(address_, device.workZone, device.heatSection, now);
    const std::filesystem::path path = ProtocolPathOf(prtclDir_, name);
    if (path.has_parent_path()) {
        std::error_code ignored;  // a failure shows as the create below failing
        std::filesystem::create_directories(path.parent_path(), ignored);
    }
    file_ = ProtocolFile::CreateNew(path);
    if (!file_) {
        // A name taken (two starts in one second) is no fault: the next tick forms another.
        if (writeFaults_ && errno != EEXIST) writeFaults_->Report(path, {errno});
        return;
    }
    filePath_ = path;
    if (!WriteLocked(FormatProtocolHeader(header ? header() : ProtocolHeader{}, now))) {
        // Rows without a header are no protocol: drop the file, the next tick tries again.
        file_.reset();
        ::unlink(path.c_str());
        return;
    }
    fileName_ = std::move(name);
}

bool CProtocol::WriteLocked(std::string_view bytes) {
    const files::WriteResult written = file_->Append(bytes);
    if (writeFaults_) writeFaults_->Report(filePath_, written);
    if (!written) return false;
    unsynced_ = true;
    return true;
}

void CProtocol::CloseLocked(std::optional<seal::SealEnd> end) {
    // The last row or the end line is as precious as the rows before it.
    if (unsynced_) file_->Sync();
    unsynced_ = false;
    file_.reset();
    if (end && sealing_) SealLocked(*end);
    fileName_.clear();
    rowCount_ = 0;
    tick_ = 0;
}

void CProtocol::SealLocked(seal::SealEnd end) {
    const files::WriteResult sealed =
        seal::SealProtocol(filePath_, static_cast<std::uint64_t>(rowCount_), end, clock_.Now());
    if (!sealed && log_) {
        log_->Warn(std::string(kProtocolNotSealedText) + ": " + filePath_.string() + ": " +
                   files::SystemErrorText(sealed.error));
    }
}

}  // namespace thermodesk
