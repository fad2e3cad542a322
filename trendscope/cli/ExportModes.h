#pragma once
// The command-line modes of trendscope that need no display, for scripts and export:
//   --list DIR     the archive rows newest first: start text, "group : device", detail (tab-separated)
//   --records FILE one line per record: time, a tab, the value ("." as decimal separator)
// Output is UTF-8. Each returns the process exit code: 0 on success, 1 for a folder or file that
// cannot be read (with a message on `err`). Runs on the calling thread.

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "trendscope/reader/ProtocolHeaderReader.h"

namespace trendscope {

inline constexpr int kExitOk = 0;
inline constexpr int kExitBadInput = 1;

struct ListOptions {
    std::string Folder;
    bool BrowseSubFolders = true;
    std::string DetailMask;
    std::string OperationMask;
    bool FilterOr = false;
    int SearchDeep = kDefaultSearchDeep;
};

struct RecordsOptions {
    std::string File;
    bool Auxiliary = false;      // the auxiliary temperature column
    bool Relative = false;       // days since the first record instead of dd.mm.yyyy hh:mm:ss
    std::optional<double> From;  // only records at or after this time (in the output's time)
    std::optional<double> To;    // only records at or before this time
};

// A --from or --to bound: a date-time "dd.mm.yyyy hh:mm[:ss]" or "yyyy-mm-ddThh:mm[:ss]" (a date alone
// is its midnight), or with `relative` days since the first record; nothing for any other text.
std::optional<double> ParseRecordsBound(std::string_view text, bool relative);

int RunListMode(const ListOptions& options, std::ostream& out, std::ostream& err);
int RunRecordsMode(const RecordsOptions& options, std::ostream& out, std::ostream& err);

}  // namespace trendscope
