#pragma once
// Excel 97-2003 workbooks, read with FreeXL: the cells of some columns of the sheet named `sheetName`
// (without regard to letter case), each as text the way the protocol readers expect it: numbers with "."
// as separator, dates as dd.mm.yyyy, date-times as dd.mm.yyyy hh:mm:ss, empty or missing cells as "".
// The workbook library is run in a child process: a damaged workbook that makes it read or write out of
// bounds can only end that child, never the viewer, and one that keeps it busy is given up after a few
// seconds (more for a larger file). Errors (no such file, not a workbook, a damaged one,
// no sheet of that name) throw WorkbookError. Any thread; each call is independent.

#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace trendscope {

class WorkbookError final : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

using SheetRow = std::vector<std::string>;

// The sheet's first `maxRows` rows (the first holds the column names), each with the texts of `columns`.
std::vector<SheetRow> ReadSheetColumns(const std::filesystem::path& path, std::string_view sheetName,
                                       std::span<const std::uint16_t> columns, std::uint32_t maxRows);

}  // namespace trendscope
