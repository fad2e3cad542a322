#pragma once
// The benchmarks' inputs. A ThermoDesk protocol of many rows: a furnace run one row a second, heating,
// holding and cooling in turn (a 6-hour cycle) with a little noise, both temperature columns filled.

#include <filesystem>

namespace trendscope_bench {

// False when the file could not be written.
bool WriteBigProtocol(const std::filesystem::path& file, long rows);

// An archive of `protocols` small protocols (20 rows each) in folders of a hundred, ten to a year.
void WriteArchive(const std::filesystem::path& root, int protocols);

}  // namespace trendscope_bench
