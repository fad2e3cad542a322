#pragma once
// What a protocol's path says about it. Paths are UTF-8. Pure functions; any thread.

#include <string>
#include <string_view>

namespace trendscope {

// Any ".xls" in the lower-cased path makes the file a workbook, wherever it stands.
bool IsWorkbookPath(std::string_view path);

// The file name without its folder.
std::string_view FileNameOf(std::string_view path);

// The file name cut before its first ".".
std::string SeriesNameOf(std::string_view path);

// The workbook's sheet: the file name without its last four characters (the extension ".xls").
std::string SheetNameOf(std::string_view path);

// The last component of the file's folder; the file name when that is empty, "." or "..".
std::string WorkbookDeviceOf(std::string_view path);

}  // namespace trendscope
