#pragma once
// Small helpers of the whole-program tests: where the programs are, files in CP1251, the protocol files
// of a run and whether a process still holds a file open.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace e2e {

// FURNACE_BIN_DIR when set, else the folder of this test, where the build puts every program.
std::string BinDir();

// `utf8Lines` with "\n" line ends, stored in CP1251 with CR LF.
void WriteCp1251(const std::filesystem::path& file, const std::string& utf8Lines);

// The names of the files in `folder`, sorted; empty when it does not exist.
std::vector<std::string> FileNames(const std::filesystem::path& folder);

// The protocol files (".csv") in `folder`, sorted, without the ledger and program files beside them.
std::vector<std::string> ProtocolNames(const std::filesystem::path& folder);

// True when process `pid` has `file` open.
bool HoldsOpen(pid_t pid, const std::filesystem::path& file);

// True once `condition` holds; false after `limit` (a generous bound, not a speed requirement).
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit);

// A file's lines without their CR LF, as UTF-8; `complete` tells whether the last line ended with CR LF.
struct FileLines {
    std::vector<std::string> lines;
    bool complete = true;
};
FileLines ReadCp1251Lines(const std::filesystem::path& file);

}  // namespace e2e
