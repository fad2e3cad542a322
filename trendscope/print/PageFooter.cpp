/*
 * Builds a page's two footer lines: the signature line, then page, print time and protocol files
 * joined on one line.
 */
#include "trendscope/print/PageFooter.h"

namespace trendscope {

std::vector<std::string> PageFooterLines(int page, int pages, const std::string& printedAt,
                                         const std::vector<std::string>& files) {
    std::string info = "Страница " + std::to_string(page) + " из " + std::to_string(pages) +
                       "    Напечатано " + printedAt + "    ";
    // Only exactly one file gets the singular label; zero files also get the plural one.
    info += files.size() == 1 ? "Протокол: " : "Протоколы: ";
    for (std::size_t i = 0; i < files.size(); ++i) info += (i > 0 ? ", " : "") + files[i];
    return {kCheckedByLine, info};
}

}  // namespace trendscope
