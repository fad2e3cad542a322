#pragma once
// A port that is always open, takes every byte and never answers: the kernel's costs without a line.

#include "common/frame/SerialChannel.h"

namespace bench {

class NullChannel final : public serial::SerialChannel {
  public:
    serial::IoResult Open() override { return {}; }
    void Close() override {}
    bool IsOpen() const override { return true; }
    serial::IoResult Read(std::span<std::uint8_t>) override { return {serial::IoStatus::TimedOut, 0, {}}; }
    serial::IoResult Write(std::span<const std::uint8_t> b) override {
        return {serial::IoStatus::Ok, b.size(), {}};
    }
    void PurgeInput() override {}
    void PurgeOutput() override {}
    serial::IoResult SetDtr(bool) override { return {}; }
    serial::IoResult SetRts(bool) override { return {}; }
};

}  // namespace bench
