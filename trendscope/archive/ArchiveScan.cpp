/*
 * Walks a folder tree without recursion, reads the header of each file whose path looks like a
 * protocol, and adds those that pass the filter to the archive list. Three flags coordinate with
 * the user interface: stopScan_ ends the walk at its next entry, scanRunning_ is set for exactly
 * the walk by a scope guard, and folderChangePending_ records a folder choice requested mid-scan
 * so the outcome asks for the chooser after the scan returns.
 */
#include "trendscope/archive/ArchiveScan.h"

#include <algorithm>
#include <filesystem>
#include <utility>
#include <vector>

#include <sys/stat.h>

#include "common/text/Cp1251.h"
#include "trendscope/reader/Workbook.h"

namespace trendscope {
namespace {

namespace fs = std::filesystem;

// Device and inode identify a folder, so the same folder reached through a link compares equal.
struct FolderIdentity {
    dev_t device;
    ino_t inode;
    bool operator==(const FolderIdentity&) const = default;
};

bool IdentityOf(const std::string& folder, FolderIdentity& identity) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) return false;
    identity = {info.st_dev, info.st_ino};
    return true;
}

// One open folder of the walk; the walk keeps a stack of them instead of recursing, so a deep tree
// costs memory, not the call stack.
struct OpenFolder {
    fs::directory_iterator entries;
    std::string prefix;  // the folder path with a trailing separator
    FolderIdentity identity;
};

std::string WithSeparator(std::string folder) {
    // Both separators count, so a trailing backslash is not doubled; an empty path becomes "/".
    if (folder.empty() || (folder.back() != '/' && folder.back() != '\\')) folder += '/';
    return folder;
}

// Resets the running flag however the scan ends.
class RunningFlag {
  public:
    explicit RunningFlag(bool& flag) : flag_(flag) { flag_ = true; }
    ~RunningFlag() { flag_ = false; }
    RunningFlag(const RunningFlag&) = delete;
    RunningFlag& operator=(const RunningFlag&) = delete;

  private:
    bool& flag_;
};

}  // namespace

std::string FoundProtocolsText(std::size_t rows) {
    return " найдено протоколов: " + std::to_string(rows);
}

bool IsCandidatePath(std::string_view path) {
    // The checks are substring tests on the lower-cased whole path, so ".CSV" matches and the
    // extension may appear anywhere in it.
    const std::string lower = text::LowerUtf8(path);
    const bool protocolLike = lower.find(".csv") != std::string::npos ||
                              lower.find(".txt") != std::string::npos ||
                              lower.find(".xls") != std::string::npos;
    // The program sidecar beside a protocol is never a protocol, whatever its folders are called.
    return protocolLike && lower.find("alarms-") == std::string::npos && !lower.ends_with(".prog");
}

bool ArchiveScanner::RequestFolderChoice() {
    // The stop is set in every case; while a scan runs, the request is recorded and false returned
    // so the chooser waits for the scan to return.
    stopScan_ = true;
    if (scanRunning_) {
        folderChangePending_ = true;
        return false;
    }
    return true;
}

ScanOutcome ArchiveScanner::ScanArchive(const std::string& folder, ArchiveList& list,
                                        const ArchiveFilter& filter, const ScanSettings& settings,
                                        YieldPacer* pacer, const RowAdded& rowAdded) {
    ScanOutcome outcome;
    if (scanRunning_ || list.IsHeld()) {
        outcome.Refused = true;
        return outcome;
    }
    // A stop requested before this call does not end the new scan.
    stopScan_ = false;
    {
        RunningFlag running(scanRunning_);
        std::vector<OpenFolder> walk;
        // Pushes a folder onto the walk stack; a folder that cannot be stat-ed or opened, or is
        // already open on the stack, is skipped silently.
        auto enter = [&walk](const std::string& path) {
            FolderIdentity identity{};
            if (!IdentityOf(path, identity)) return;
            // A folder that is its own ancestor (a link back up the tree) would never end the walk.
            const bool loop = std::any_of(walk.begin(), walk.end(),
                                          [&](const OpenFolder& f) { return f.identity == identity; });
            std::error_code error;
            fs::directory_iterator entries(path, error);
            if (loop || error) return;
            walk.push_back({std::move(entries), WithSeparator(path), identity});
        };
        enter(folder);
        while (!walk.empty() && !stopScan_) {
            OpenFolder& current = walk.back();
            // An exhausted iterator means the folder is done, and popping it resumes its parent
            // where it stopped, which gives depth-first order.
            if (current.entries == fs::directory_iterator()) {
                walk.pop_back();
                continue;
            }
            // The entry is copied and the iterator advanced before any work because enter may push
            // onto walk and invalidate `current`; an increment error ends only this folder.
            const fs::directory_entry entry = *current.entries;
            const std::string path = current.prefix + entry.path().filename().string();
            std::error_code error;
            current.entries.increment(error);
            if (error) current.entries = fs::directory_iterator();
            if (entry.is_directory(error)) {
                if (settings.BrowseSubFolders) enter(path);
                continue;
            }
            if (!entry.is_regular_file(error) || !IsCandidatePath(path)) continue;
            std::unique_ptr<CProtocol> protocol;
            try {
                // Only a WorkbookError stops the whole scan, leaving its message in the outcome; a
                // header that gives no protocol just skips the file.
                protocol = ReadProtocolHeader(path, settings.SearchDeep, pacer);
            } catch (const WorkbookError& failure) {
                outcome.WorkbookError = failure.what();
                break;
            }
            if (!protocol || !filter.Passes(*protocol)) continue;
            list.Add(std::move(protocol));
            if (rowAdded) rowAdded(list.RowCount());
        }
        // Runs also after a stop or an error, so the list ends newest first in every case.
        list.SortNewestFirst();
    }
    // Checked after the running flag has been reset, so a chooser the caller opens sees no scan
    // running.
    if (folderChangePending_) {
        folderChangePending_ = false;
        outcome.ChooseFolderNow = true;
    }
    return outcome;
}

}  // namespace trendscope
