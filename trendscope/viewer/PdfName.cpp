/*
 * Builds a default PDF file name from the first protocol's detail, operation and start date. The
 * non-empty parts are joined with " - ", and characters not allowed in file names are replaced.
 */
#include "trendscope/viewer/PdfName.h"

#include <cstdio>
#include <string_view>
#include <vector>

namespace trendscope {
namespace {

// "05.03.2013 / 14:07:09" -> "2013-03-05"; empty when the text starts with no date.
std::string IsoDate(const std::string& startText) {
    int day = 0, month = 0, year = 0;
    // All three numbers must parse, but none is range-checked, so "5.3.13" gives "0013-03-05".
    if (std::sscanf(startText.c_str(), "%d.%d.%d", &day, &month, &year) != 3) return {};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    return text;
}

std::string FileNameSafe(std::string text) {
    for (char& c : text) {
        // Bytes of multi-byte UTF-8 characters are never below space, whether char is signed or
        // not, so Cyrillic text is kept.
        if (std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos || (c >= 0 && c < ' ')) c = '_';
    }
    return text;
}

}  // namespace

std::string DefaultPdfName(const CProtocol* first) {
    if (first == nullptr) return "графики.pdf";
    std::vector<std::string> parts;
    for (const std::string& part : {first->Detail, first->Operation, IsoDate(first->StartText)}) {
        if (!part.empty()) parts.push_back(part);
    }
    if (parts.empty()) return "графики.pdf";
    std::string name;
    // For example, with only an operation "Закалка" set, the name is "Закалка.pdf".
    for (std::size_t i = 0; i < parts.size(); ++i) name += (i > 0 ? " - " : "") + parts[i];
    return FileNameSafe(name) + ".pdf";
}

}  // namespace trendscope
