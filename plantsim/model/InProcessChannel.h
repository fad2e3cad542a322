#pragma once
// A SerialChannel wired straight to a Plant, without real time: Write hands every complete request to the
// plant, Read returns the reply at once, or TimedOut at once when there is none or it is late. A late reply
// lands in the input only after the read that waited for it has timed out, where the next purge finds it,
// as on a real line; a "behind" reply lands with the next request, ahead of that request's own reply.
// Purges drop pending input. Baud rate and time-outs are accepted and ignored.
//
// One thread at a time uses the channel (as any SerialChannel); SetUnplugged and Exchanges may be called
// from any thread.

#include <atomic>
#include <cstdint>
#include <vector>

#include "common/frame/SerialChannel.h"
#include "plantsim/model/Plant.h"
#include "plantsim/model/RequestStream.h"

namespace plantsim {

class InProcessChannel final : public serial::SerialChannel {
  public:
    explicit InProcessChannel(Plant& plant);
    InProcessChannel(const InProcessChannel&) = delete;
    InProcessChannel& operator=(const InProcessChannel&) = delete;

    // Unplugged: Open, Read and Write fail as with a vanished device; a port open at that moment stays
    // dead until it is opened again after the cable is back.
    void SetUnplugged(bool unplugged);
    // Requests handed to the plant so far.
    std::uint64_t Exchanges() const { return exchanges_.load(); }

    serial::IoResult Open() override;
    void Close() override;
    bool IsOpen() const override { return open_; }
    serial::IoResult Read(std::span<std::uint8_t> buffer) override;
    serial::IoResult Write(std::span<const std::uint8_t> bytes) override;
    void PurgeInput() override;
    void PurgeOutput() override {}
    serial::IoResult SetDtr(bool on) override;
    serial::IoResult SetRts(bool on) override;

  private:
    serial::IoResult Usable() const;

    Plant& plant_;
    RequestStream stream_;
    std::vector<std::uint8_t> input_;
    std::vector<std::uint8_t> late_;
    std::vector<std::uint8_t> heldForNext_;  // a "behind" reply: it arrives with the next request
    std::atomic<std::uint64_t> exchanges_{0};
    std::atomic<bool> unplugged_{false};
    std::atomic<std::uint64_t> pulls_{0};  // times the cable was pulled
    bool open_ = false;
    std::uint64_t pullsAtOpen_ = 0;  // a port opened before the last pull stays dead
};

}  // namespace plantsim
