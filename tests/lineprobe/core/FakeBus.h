#pragma once
// A line of scripted controllers behind the SerialChannel interface: each request written is answered
// (or not) at once by the controller it addresses, and a fake clock advances by the reply time. Used by
// one thread at a time, like a real port.

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/frame/SerialChannel.h"
#include "lineprobe/core/IdentifyExchange.h"

namespace lineprobe_test {

class FakeReplyClock final : public lineprobe::ReplyClock {
  public:
    std::chrono::steady_clock::time_point Now() const override { return now; }
    void Advance(std::chrono::microseconds step) { now += step; }
    std::chrono::steady_clock::time_point now{};
};

enum class Behaviour {
    Answer,       // a valid 3-byte identify reply every time
    Silent,       // never answers
    EveryNth,     // answers only every n-th request
    BadChecksum,  // a reply of the right size with one checksum bit flipped
    Echo,         // sends the request back (no reply bit)
};

struct FakeController {
    Behaviour behaviour = Behaviour::Answer;
    int n = 0;  // for EveryNth
    std::chrono::microseconds replyTime{1000};
    int requests = 0;
};

class FakeBus final : public serial::SerialChannel {
  public:
    explicit FakeBus(FakeReplyClock* clock = nullptr) : clock_(clock) {}

    FakeController& Add(std::uint8_t address, Behaviour behaviour = Behaviour::Answer, int n = 0);

    // Faults to inject.
    std::optional<std::string> openError;
    int openErrno = 0;
    std::optional<std::string> rtsError;
    int readFailsAtExchange = -1;  // the n-th read (from 1) reports a vanished device
    int writeFailsAtExchange = -1;

    // What was seen.
    std::map<std::uint8_t, FakeController> controllers;
    std::vector<std::uint8_t> lastRequest;
    int exchanges = 0;
    int opens = 0;
    std::optional<bool> rts;
    std::optional<bool> dtr;

    serial::IoResult Open() override;
    void Close() override { open_ = false; }
    bool IsOpen() const override { return open_; }
    serial::IoResult Read(std::span<std::uint8_t> buffer) override;
    serial::IoResult Write(std::span<const std::uint8_t> bytes) override;
    void PurgeInput() override { pending_.clear(); }
    void PurgeOutput() override {}
    serial::IoResult SetDtr(bool on) override;
    serial::IoResult SetRts(bool on) override;

  private:
    FakeReplyClock* clock_;
    bool open_ = false;
    std::vector<std::uint8_t> pending_;
    std::chrono::microseconds pendingDelay_{0};
};

}  // namespace lineprobe_test
