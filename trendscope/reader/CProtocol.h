#pragma once
// One protocol file of the archive list: where it is, its header texts (UTF-8), and while it is
// drawn its colour and chart. Created by ReadProtocolHeader, owned by the archive list; used on the
// user-interface thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "trendscope/reader/CChart.h"

namespace trendscope {

inline constexpr std::uint32_t kWhite = 0xFFFFFF;

class CProtocol final {
  public:
    CProtocol() = default;
    CProtocol(const CProtocol&) = delete;
    CProtocol& operator=(const CProtocol&) = delete;

    bool IsDrawn() const { return Chart != nullptr; }

    std::string FilePath;
    std::uint32_t Color = kWhite;  // 0xRRGGBB
    std::unique_ptr<CChart> Chart;
    std::string LabelText;

    std::string Group;
    std::string Device;
    std::string Detail;
    std::string Operation;
    std::string Performer;
    std::string Note;
    std::string StartText;
    std::string ProgramName;
};

}  // namespace trendscope
