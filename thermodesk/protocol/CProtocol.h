#pragma once
// The process protocol writer of one device. A file opens when the controller leaves the waiting phase,
// gets the header and then a data row every PrtclPer logging ticks, and closes when the controller
// returns to waiting (no end line), stops answering (no-answer row), the computer suspends (sleep
// marker) or the program ends (no end line). Files are never overwritten; a folder or file that cannot
// be created costs only this protocol, and the next tick tries again under a new name. On a full disk a
// row that does not fit whole is left out (and not counted); a file whose header does not fit is removed.
// Writes that fail are said once per fault period, and the first that works again (ReportTo). A file
// that is removed or replaced while open (its folder deleted, say) is noticed at the next tick, said,
// and the run goes on in a new file with a full header, so that no later row is lost with it.
//
// Threads: LogTick runs on the logging timer thread, CloseNoAnswer on the polling thread, CloseForSleep
// on the user-interface thread; the settings and readers may be called from any thread. Every call is
// serialised by the writer's own lock, so rows and end lines never interleave within a file.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "common/seal/Ledger.h"
#include "common/time/Clock.h"
#include "thermodesk/log/ErrorLog.h"
#include "thermodesk/log/WriteFaultWatch.h"
#include "thermodesk/protocol/ProtocolFile.h"
#include "thermodesk/protocol/ProtocolLines.h"
#include "thermodesk/state/CState.h"

namespace thermodesk {

inline constexpr char kProtocolRowLostText[] = "Строка протокола не записана";
inline constexpr char kProtocolRowsAgainText[] = "Протокол снова записывается";
inline constexpr char kProtocolFileLostText[] = "Файл протокола удалён или заменён";
inline constexpr char kProtocolGoesOnText[] = "запись продолжается в";
inline constexpr char kProtocolNotReopenedText[] = "новый файл пока не создан";
inline constexpr char kProtocolNotSealedText[] = "Протокол не запечатан";

// Where a protocol named `fileName` goes for the folder setting `prtclDir` (UTF-8, a prefix of the name;
// backslashes count as slashes).
std::filesystem::path ProtocolPathOf(std::string prtclDir, const std::string& fileName);

// The device as one logging tick sees it.
struct ProtocolTickInput {
    bool enabled = false;         // the device is polled
    bool loggingEnabled = false;  // protocols are written for it
    CState state;                 // a copy of the live state
    std::uint8_t workZone = 0;
    std::uint8_t heatSection = 0;
};

class CProtocol final {
  public:
    // Called only when a file has just been created, with the writer's lock held: it must not call
    // back into this writer.
    using HeaderSource = std::function<ProtocolHeader()>;

    explicit CProtocol(const timekeeping::WallClock& clock = timekeeping::SystemWall());
    ~CProtocol();  // closes an open file without an end line
    CProtocol(const CProtocol&) = delete;
    CProtocol& operator=(const CProtocol&) = delete;

    // Folder of the files, UTF-8, taken as a prefix of the file name (normally ending in a slash;
    // backslashes count as slashes). Applies to the next file opened.
    void SetPrtclDir(std::string dir);
    std::string PrtclDir() const;
    // Seconds (logging ticks) between rows; 0 stops writing.
    void SetPrtclPer(std::uint32_t seconds);
    std::uint32_t PrtclPer() const;
    // The device's bus address, for the file name.
    void SetAddress(std::uint8_t address);
    std::uint8_t Address() const;
    // Where failed writes and lost files are said; nowhere until called. `log` outlives the writer.
    void ReportTo(ErrorLog& log);
    // From now on every file that closes is sealed in the ledger of its folder, with why it closed
    // (a file removed or replaced while open is not: it is no longer ours to seal).
    void SealClosedFiles();

    // One call of the one-second logging timer for a device whose link credit is above 0.
    void LogTick(const ProtocolTickInput& device, const HeaderSource& header);
    // The device stopped answering: no-answer row, then close. Nothing when no file is open.
    void CloseNoAnswer();
    // The computer is suspending: sleep marker, then close. Nothing when no file is open.
    void CloseForSleep();
    // Program end: close without an end line.
    void Close();
    // A handle for syncing the rows written since the last call (the logging tick syncs the files of
    // all devices at once, after every row is written); nothing when there is nothing to sync. A file
    // also syncs when it closes.
    std::optional<ProtocolFile> TakeUnsyncedRows();

    // Name of the open file without its folder; empty when none is open.
    std::string FileName() const;
    // Path of the open file as it was created; empty when none is open.
    std::filesystem::path FilePath() const;
    // Whole data rows written to the open file.
    std::int32_t RowCount() const;

  private:
    void OpenLocked(const ProtocolTickInput& device, const timekeeping::LocalDateTime& now,
                    const HeaderSource& header);
    // False when the bytes did not fit; the file then holds none of them.
    bool WriteLocked(std::string_view bytes);
    // `end`: seal the file with that reason (when sealing is on); nothing: never seal it.
    void CloseLocked(std::optional<seal::SealEnd> end);
    void SealLocked(seal::SealEnd end);
    // The file at `lost` was removed or replaced while open; says where the run goes on.
    void SayLostLocked(const std::filesystem::path& lost);

    const timekeeping::WallClock& clock_;
    mutable std::mutex mutex_;
    std::string prtclDir_;
    std::uint32_t prtclPer_ = 60;
    std::uint8_t address_ = 0;
    std::optional<ProtocolFile> file_;
    std::string fileName_;
    std::filesystem::path filePath_;  // where file_ was created
    ErrorLog* log_ = nullptr;
    std::optional<WriteFaultWatch> writeFaults_;
    std::uint32_t tick_ = 0;
    std::int32_t rowCount_ = 0;
    bool unsynced_ = false;  // written since the last sync
    bool sealing_ = false;
};

}  // namespace thermodesk
