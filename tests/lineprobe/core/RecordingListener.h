#pragma once
// Keeps every line and progress step a search or test reports; can ask for a stop on a chosen line.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "lineprobe/core/BusProbe.h"

namespace lineprobe_test {

class RecordingListener final : public lineprobe::ProbeListener {
  public:
    std::vector<std::string> lines;
    std::vector<std::pair<int, int>> progress;
    std::function<void(const std::string&)> onLine;

    void OnProgress(int position, int maximum) override { progress.emplace_back(position, maximum); }
    void OnLine(const std::string& line) override {
        lines.push_back(line);
        if (onLine) onLine(line);
    }
};

}  // namespace lineprobe_test
