#pragma once
// A serial line whose behaviour comes from the fuzzer's bytes, for the link's frame receivers.
// Every read takes one control byte:
//   0      the port fails, as when the device vanished
//   1      time-out after fewer bytes than asked for (how many: the next byte)
//   2      a well-formed reply frame to the last request, its payload from the input
//   3      the same, with the request's first two payload bytes echoed (a register access)
//   other  the bytes from the input as they come
// Every write takes one: 0 fails, 1 is accepted short by one byte, others are accepted whole.
// Once the input is used up, reads time out with nothing and writes succeed. Opening always works.

#include <cstdint>
#include <vector>

#include "common/frame/SerialChannel.h"
#include "tests/fuzz/support/FuzzInput.h"

namespace fuzzing {

class ScriptedChannel final : public serial::SerialChannel {
  public:
    explicit ScriptedChannel(FuzzInput& input) : input_(input) {}

    serial::IoResult Open() override;
    void Close() override { open_ = false; }
    bool IsOpen() const override { return open_; }
    serial::IoResult Read(std::span<std::uint8_t> buffer) override;
    serial::IoResult Write(std::span<const std::uint8_t> bytes) override;
    void PurgeInput() override {}
    void PurgeOutput() override {}
    serial::IoResult SetDtr(bool) override { return {}; }
    serial::IoResult SetRts(bool) override { return {}; }

    // Reads answered with a well-formed frame (control bytes 2 and 3).
    std::uint64_t WellFormedReplies() const { return wellFormed_; }

  private:
    serial::IoResult Reply(std::span<std::uint8_t> buffer, bool echo);

    FuzzInput& input_;
    bool open_ = false;
    std::vector<std::uint8_t> lastRequest_;
    std::uint64_t wellFormed_ = 0;
};

}  // namespace fuzzing
