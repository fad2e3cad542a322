#pragma once
// The footer of every printed or PDF page, so a sheet can be filed on its own: a line for the checker's
// signature, then the page number of all pages, when it was printed and the protocol files it shows.
// Pure function; any thread.

#include <string>
#include <vector>

namespace trendscope {

inline constexpr const char* kCheckedByLine = "Проверил: ________";

// `printedAt` as "dd.mm.yyyy hh:mm"; `files` the names of the drawn protocols' files.
std::vector<std::string> PageFooterLines(int page, int pages, const std::string& printedAt,
                                         const std::vector<std::string>& files);

}  // namespace trendscope
