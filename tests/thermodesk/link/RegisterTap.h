#pragma once
// The in-process channel to a simulated plant with a hand on the replies, for register driver tests: a
// test may put another value into the reply to one register access, withhold that reply, spoil its
// echo (wrong register number), or lose the request on its way (the controller never sees it). Every
// request payload is recorded. One thread uses it.

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "common/frame/SerialChannel.h"
#include "plantsim/model/InProcessChannel.h"

namespace pass_testing {

using Bytes = std::vector<std::uint8_t>;

class RegisterTap final : public serial::SerialChannel {
  public:
    explicit RegisterTap(plantsim::Plant& plant) : inner_(plant) {}

    // The reply to (access, register) carries `value` instead of the controller's.
    void ReplaceValue(std::uint8_t access, std::uint8_t reg, Bytes value) {
        rules_[{access, reg}] = {Kind::Replace, std::move(value)};
    }
    void Withhold(std::uint8_t access, std::uint8_t reg) { rules_[{access, reg}] = {Kind::Withhold, {}}; }
    void SpoilEcho(std::uint8_t access, std::uint8_t reg) { rules_[{access, reg}] = {Kind::SpoilEcho, {}}; }
    void Lose(std::uint8_t access, std::uint8_t reg) { rules_[{access, reg}] = {Kind::Lose, {}}; }
    void Release(std::uint8_t access, std::uint8_t reg) { rules_.erase({access, reg}); }

    const std::vector<Bytes>& Requests() const { return requests_; }
    void ForgetRequests() { requests_.clear(); }

    serial::IoResult Open() override { return inner_.Open(); }
    void Close() override { inner_.Close(); }
    bool IsOpen() const override { return inner_.IsOpen(); }
    serial::IoResult Write(std::span<const std::uint8_t> bytes) override;
    serial::IoResult Read(std::span<std::uint8_t> buffer) override;
    void PurgeInput() override;
    void PurgeOutput() override { inner_.PurgeOutput(); }
    serial::IoResult SetDtr(bool on) override { return inner_.SetDtr(on); }
    serial::IoResult SetRts(bool on) override { return inner_.SetRts(on); }

  private:
    enum class Kind { Replace, Withhold, SpoilEcho, Lose };
    struct Rule {
        Kind kind;
        Bytes value;
    };

    plantsim::InProcessChannel inner_;
    std::map<std::pair<std::uint8_t, std::uint8_t>, Rule> rules_;
    std::vector<Bytes> requests_;
    bool tampered_ = false;  // the pending reply below stands in for the controller's
    Bytes pending_;
};

// Little-endian bytes of register values.
Bytes U16Bytes(std::uint16_t value);
Bytes U32Bytes(std::uint32_t value);
Bytes FloatBytes(float value);

}  // namespace pass_testing
