// plantsim's request stream and its controllers: whatever bytes arrive, in whatever pieces, only
// complete valid requests come out; the requests that came out, sent again back to back in other
// pieces, come out again the same (unless one of them hides a whole request in its payload: a piece
// that ends right behind the hidden one makes it look like noise before a request, which the line
// cannot tell apart); every request gets no reply or one well-formed reply frame, and the furnace
// physics stays finite while the requests edit, start and stop programs.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "common/frame/LinkFrame.h"
#include "plantsim/model/Plant.h"
#include "plantsim/model/RequestStream.h"
#include "tests/fuzz/support/FuzzInput.h"

namespace {

using plantsim::RequestStream;
using Frames = std::vector<RequestStream::Frame>;

void Populate(plantsim::Plant& plant) {
    const bool registerProtocol = plant.Protocol() == plantsim::LineProtocol::Register;
    for (std::uint8_t address : {0x01, 0x10, 0x20}) {
        if (registerProtocol) {
            plant.AddRegisterController(address, 2, 2, 4, 4);
        } else {
            plant.AddDirectController(address);
        }
    }
    plant.SetProgram(0x10, 1, 1, {{400, 1, 10.0}, {200, 0, 0.0}});
    plant.Start(0x10, 1, 1, 1);
}

Frames FeedInPieces(RequestStream& stream, std::span<const std::uint8_t> bytes, fuzzing::FuzzInput& pieces) {
    Frames frames;
    while (!bytes.empty()) {
        const std::size_t piece = std::min<std::size_t>(bytes.size(), 1 + pieces.Below(24));
        stream.Feed(bytes.first(piece), frames);
        bytes = bytes.subspan(piece);
    }
    return frames;
}

bool HidesARequest(const RequestStream::Frame& frame) {
    for (std::size_t at = 1; at + frame::kOverhead < frame.size(); ++at) {
        const std::size_t length = frame[at + 1] + frame::kOverhead;
        if (at + length <= frame.size() && plantsim::IsRequestFrame(std::span(frame).subspan(at, length)))
            return true;
    }
    return false;
}

void CheckReply(const std::vector<std::uint8_t>& request, const plantsim::Plant::Reply& reply) {
    if (reply.bytes.empty()) return;
    FUZZ_REQUIRE(reply.bytes.size() >= frame::kOverhead);
    const auto address = static_cast<std::uint8_t>(request[0] | frame::kReplyBit);
    FUZZ_REQUIRE(frame::CheckFrame(reply.bytes, address, reply.bytes.size() - frame::kOverhead) ==
                 frame::FrameCheck::Ok);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::FuzzInput input(data, size);
    plantsim::Plant plant(input.Flag() ? plantsim::LineProtocol::Register : plantsim::LineProtocol::Direct);
    Populate(plant);

    RequestStream stream;
    Frames received;
    while (!input.Empty()) {
        const auto bytes = input.Bytes(1 + input.Below(40));
        const std::size_t before = received.size();
        stream.Feed(bytes, received);
        if (input.Below(8) == 0) stream.Discard();
        for (std::size_t i = before; i < received.size(); ++i) {
            FUZZ_REQUIRE(plantsim::IsRequestFrame(received[i]));
            CheckReply(received[i], plant.Handle(received[i]));
        }
        plant.Advance(std::chrono::minutes(input.Below(240)));
        for (const auto& status : plant.Status()) FUZZ_REQUIRE(std::isfinite(status.temperature));
    }

    if (std::any_of(received.begin(), received.end(), HidesARequest)) return 0;
    std::vector<std::uint8_t> again;
    for (const auto& frame : received) again.insert(again.end(), frame.begin(), frame.end());
    fuzzing::FuzzInput pieces(data, size);
    RequestStream fresh;
    FUZZ_REQUIRE(FeedInPieces(fresh, again, pieces) == received);
    FUZZ_REQUIRE(!fresh.HasPending());
    return 0;
}
