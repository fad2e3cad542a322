#pragma once
// The archive scan: walks a folder tree depth first, reads the header of every candidate file (".csv",
// ".txt" or ".xls" in the lower-cased path, never "alarms-" nor a ".prog" sidecar), and adds the accepted
// protocols that pass the filter to the archive list, which stays ordered newest first while rows arrive. The
// flags let the user interface stop a scan from inside the reader's yield and defer a folder change until the
// running scan has returned. Used on the user-interface thread only.

#include <cstddef>
#include <functional>
#include <string>

#include "trendscope/archive/ArchiveFilter.h"
#include "trendscope/archive/ArchiveList.h"
#include "trendscope/reader/ProtocolHeaderReader.h"
#include "trendscope/reader/YieldPacer.h"

namespace trendscope {

struct ScanSettings {
    bool BrowseSubFolders = true;
    int SearchDeep = kDefaultSearchDeep;
};

struct ScanOutcome {
    std::string WorkbookError;     // not empty: a workbook's error ended the scan at that file
    bool ChooseFolderNow = false;  // a folder change waited for this scan: open the folder chooser now
    bool Refused = false;          // a scan was running already, or the list is held by a read
};

// " найдено протоколов: n", the status-bar text.
std::string FoundProtocolsText(std::size_t rows);

// Whether the scan considers a file at all (by its full path).
bool IsCandidatePath(std::string_view path);

class ArchiveScanner final {
  public:
    using RowAdded = std::function<void(std::size_t rows)>;

    ArchiveScanner() = default;
    ArchiveScanner(const ArchiveScanner&) = delete;
    ArchiveScanner& operator=(const ArchiveScanner&) = delete;

    // Adds the protocols under `folder` to `list` (cleared by the caller). `rowAdded` runs after each
    // added row. A call made while a scan runs (from inside the yield), or while a read holds the list,
    // returns at once (Refused). A scan that does start clears an earlier stop request.
    ScanOutcome ScanArchive(const std::string& folder, ArchiveList& list, const ArchiveFilter& filter,
                            const ScanSettings& settings, YieldPacer* pacer = nullptr,
                            const RowAdded& rowAdded = {});

    // "Выбрать каталог": stops a running scan. True when the folder chooser may open now; otherwise the
    // running scan reports ChooseFolderNow when it has returned.
    bool RequestFolderChoice();
    // The folder chooser opens (it clears a pending request).
    void BeginFolderChoice() { folderChangePending_ = false; }
    // The chooser was closed, with a folder or without: scanning is allowed again.
    void EndFolderChoice() { stopScan_ = false; }
    // The window closes: a running scan returns at its next entry.
    void RequestStop() { stopScan_ = true; }

    bool ScanRunning() const { return scanRunning_; }
    bool StopRequested() const { return stopScan_; }
    bool FolderChangePending() const { return folderChangePending_; }

  private:
    bool stopScan_ = false;
    bool scanRunning_ = false;
    bool folderChangePending_ = false;
};

}  // namespace trendscope
