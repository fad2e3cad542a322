#pragma once
// The benchmarks' inputs. A ThermoDesk protocol of many rows, one row a second, both temperature columns
// filled: smooth, a furnace run heating, holding and cooling in turn (a 6-hour cycle) with a little
// noise; or steep, a sawtooth that climbs 900 °C an hour and drops back (hard for a chart to draw).

#include <filesystem>

namespace trendscope_bench {

enum class Shape { Smooth, Sawtooth };

// False when the file could not be written.
bool WriteBigProtocol(const std::filesystem::path& file, long rows, Shape shape = Shape::Smooth);

// An archive of `protocols` small protocols (20 rows each) in folders of a hundred, ten to a year.
void WriteArchive(const std::filesystem::path& root, int protocols);

}  // namespace trendscope_bench
