#include "trendscope/reader/ProtocolPath.h"

#include "common/text/Cp1251.h"

namespace trendscope {
namespace {

std::size_t LastSeparator(std::string_view path) {
    return path.find_last_of("/\\");
}

bool IsUtf8Continuation(char c) {
    // True for the bytes of the form 10xxxxxx.
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

bool IsWorkbookPath(std::string_view path) {
    return text::LowerUtf8(path).find(".xls") != std::string::npos;
}

std::string_view FileNameOf(std::string_view path) {
    const std::size_t slash = LastSeparator(path);
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string SeriesNameOf(std::string_view path) {
    const std::string_view name = FileNameOf(path);
    // "Ofen.2013.txt" gives "Ofen"; a name without a dot is kept whole.
    return std::string(name.substr(0, name.find('.')));
}

std::string SheetNameOf(std::string_view path) {
    std::string_view name = FileNameOf(path);
    for (int characters = 0; characters < 4 && !name.empty(); ++characters) {
        do {
            name.remove_suffix(1);
        } while (!name.empty() && IsUtf8Continuation(name.back()));
    }
    // "Ofen1.xls" gives "Ofen1", and "a.xl" gives "".
    return std::string(name);
}

std::string WorkbookDeviceOf(std::string_view path) {
    const std::size_t slash = LastSeparator(path);
    if (slash == std::string_view::npos) return std::string(path);
    const std::string_view folder = path.substr(0, slash);
    const std::string_view last = FileNameOf(folder);
    // "/data/Kiln3/a.xls" gives "Kiln3", while "/a.xls" and "./a.xls" fall back to "a.xls".
    if (last.empty() || last == "." || last == "..") return std::string(FileNameOf(path));
    return std::string(last);
}

}  // namespace trendscope
