#pragma once
// The in-process plant on a line whose replies all come just after the read time-out: each reply lands
// after the purge of the next request and is read as that request's reply. One thread uses it.

#include <cstdint>
#include <vector>

#include "common/frame/SerialChannel.h"
#include "plantsim/model/InProcessChannel.h"

namespace pass_testing {

class OneLateLine final : public serial::SerialChannel {
public:
    explicit OneLateLine(plantsim::Plant& plant) : inner_(plant) {}

    serial::IoResult Open() override { return inner_.Open(); }
    void Close() override { inner_.Close(); }
    bool IsOpen() const override { return inner_.IsOpen(); }
    serial::IoResult Write(std::span<const std::uint8_t> bytes) override;
    serial::IoResult Read(std::span<std::uint8_t> buffer) override;
    void PurgeInput() override { input_.clear(); }
    void PurgeOutput() override { inner_.PurgeOutput(); }
    serial::IoResult SetDtr(bool on) override { return inner_.SetDtr(on); }
    serial::IoResult SetRts(bool on) override { return inner_.SetRts(on); }

private:
    plantsim::InProcessChannel inner_;
    std::vector<std::uint8_t> underway_;  // the reply to the last request, not here yet
    std::vector<std::uint8_t> input_;
};

}  // namespace pass_testing
