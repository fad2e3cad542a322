// The link's frame receiver with the replies of both serial protocols. Whatever comes back on the
// line: a frame built for a payload is received as that payload and any one changed byte is rejected;
// the passes of the direct and the register driver end, keep every device's link credit within
// [0, Attempts], and the port's fault and restore lines alternate.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "common/frame/FrameExchange.h"
#include "common/frame/LinkFrame.h"
#include "tests/fuzz/support/FuzzInput.h"
#include "tests/fuzz/support/ScratchFile.h"
#include "tests/fuzz/support/ScriptedChannel.h"
#include "tests/thermodesk/polling/PassTestSupport.h"
#include "thermodesk/link/DirectPass.h"
#include "thermodesk/link/RegisterPass.h"
#include "thermodesk/link/SerialPass.h"

namespace {

using fuzzing::FuzzInput;
using namespace thermodesk;

// Hands out one prepared reply.
class OneReply final : public serial::SerialChannel {
  public:
    explicit OneReply(std::vector<std::uint8_t> reply) : reply_(std::move(reply)) {}
    serial::IoResult Open() override { return {}; }
    void Close() override {}
    bool IsOpen() const override { return true; }
    serial::IoResult Read(std::span<std::uint8_t> buffer) override {
        const std::size_t n = std::min(buffer.size(), reply_.size());
        std::copy_n(reply_.begin(), n, buffer.begin());
        return {n == buffer.size() ? serial::IoStatus::Ok : serial::IoStatus::TimedOut, n, {}};
    }
    serial::IoResult Write(std::span<const std::uint8_t> bytes) override {
        return {serial::IoStatus::Ok, bytes.size(), {}};
    }
    void PurgeInput() override {}
    void PurgeOutput() override {}
    serial::IoResult SetDtr(bool) override { return {}; }
    serial::IoResult SetRts(bool) override { return {}; }

  private:
    std::vector<std::uint8_t> reply_;
};

void CheckRoundTrip(FuzzInput& input) {
    const std::uint8_t address = input.Byte() & 0x7F;
    const auto payload = input.Bytes(input.Below(frame::kMaxPayload + 1));
    const std::uint8_t replyAddress = address | frame::kReplyBit;
    const std::vector<std::uint8_t> built = frame::BuildFrame(replyAddress, payload);
    FUZZ_REQUIRE(built.size() == payload.size() + frame::kOverhead);

    OneReply line(built);
    std::vector<std::uint8_t> buffer(built.size());
    FUZZ_REQUIRE(static_cast<bool>(frame::ReceiveFrame(line, address, payload.size(), buffer, {})));
    FUZZ_REQUIRE(std::equal(payload.begin(), payload.end(), buffer.begin()));

    std::vector<std::uint8_t> changed = built;
    changed[input.Below(static_cast<unsigned>(changed.size()))] ^=
        static_cast<std::uint8_t>(input.Byte() | 1u);
    FUZZ_REQUIRE(frame::CheckFrame(changed, replyAddress, payload.size()) != frame::FrameCheck::Ok);
}

// A fault line must be followed by its restore line before the next fault line of that direction.
class PairingLog final : public ErrorLog {
  public:
    PairingLog() : ErrorLog(fuzzing::ScratchDir() / "error.log") {}

    void WriteLog(std::string_view message) override {
        Track(message, kReadFaultMessage, kReadRestoredMessage, readFaulted_);
        Track(message, kWriteFaultMessage, kWriteRestoredMessage, writeFaulted_);
    }

  private:
    static void Track(std::string_view message, std::string_view fault, std::string_view restored,
                      bool& faulted) {
        if (message == fault) {
            FUZZ_REQUIRE(!faulted);
            faulted = true;
        } else if (message == restored) {
            FUZZ_REQUIRE(faulted);
            faulted = false;
        }
    }

    bool readFaulted_ = false;
    bool writeFaulted_ = false;
};

std::unique_ptr<CommandCarrier> MakeCarrier(bool registerProtocol, CComm& port, pass_testing::TestHost& host,
                                            LockedString& alertText) {
    if (!registerProtocol) return std::make_unique<DirectPass>(port, host.counter);
    return std::make_unique<RegisterPass>(port, host.counter, alertText, [](std::chrono::milliseconds) {});
}

void RunPasses(FuzzInput& input) {
    const std::uint8_t setup = input.Byte();
    pass_testing::TestHost host;
    host.attempts = 1 + (setup >> 1) % 4;
    PairingLog log;
    CComm port(std::make_unique<fuzzing::ScriptedChannel>(input), log, std::chrono::milliseconds(0));
    port.ReopenPort();
    LockedString alertText;
    const auto carrier = MakeCarrier((setup & 1u) != 0, port, host, alertText);
    SerialPass pass(port, *carrier, host);

    // A work zone with one heating section, and a second work zone; register numbers run past the table.
    const auto zone = host.AddZone(input.Byte() & 0x7F);
    zone->WorkZone.store(static_cast<std::uint8_t>(input.Below(18)));
    const auto section = CDevice::MakeSection(zone);
    section->HeatSection.store(static_cast<std::uint8_t>(input.Below(14)));
    zone->Sections().Append(section);
    host.devices.Append(section);
    const auto other = host.AddZone(input.Byte() & 0x7F);
    other->WorkZone.store(1);
    const std::shared_ptr<CDevice> devices[] = {zone, section, other};
    if ((setup & 0x20u) != 0) {
        host.selected = zone.get();
        host.shown = {static_cast<int>(input.Below(102)), static_cast<int>(input.Below(100)),
                      static_cast<int>(input.Below(101))};
    }

    for (int round = 0; round < 200 && !input.Empty(); ++round) {
        const std::uint8_t control = input.Byte();
        if (control >= 0xF0) {
            // The console's commands: step edits, start and stop, identify.
            devices[control % 3]->Append(static_cast<std::uint8_t>(input.Below(7)), input.Byte(),
                                         input.Byte());
            continue;
        }
        pass.Run(std::stop_token{});
        host.counter.now += control * 97u;  // cached steps age
        for (const auto& device : devices) {
            FUZZ_REQUIRE(device->LinkCredit() >= 0 && device->LinkCredit() <= host.attempts);
        }
    }
    FUZZ_REQUIRE(pass.FailedExchanges() <= pass.Exchanges());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    CheckRoundTrip(input);
    RunPasses(input);
    return 0;
}
