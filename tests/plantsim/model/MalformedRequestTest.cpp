/*
 * Checks that frames a controller must ignore get an empty reply from both a Direct plant and a
 * Register plant. It then fuzzes both protocols with random bytes, fed raw, wrapped as the payload
 * of a valid frame to address 1, and split into frames by a RequestStream, while Advance moves
 * simulated time between rounds.
 */
#include <gtest/gtest.h>

#include <random>

#include "plantsim/model/RequestStream.h"
#include "tests/plantsim/model/PlantTestSupport.h"

namespace plantsim::test {
namespace {

struct Malformed {
    const char* what;
    Bytes bytes;
};

std::ostream& operator<<(std::ostream& out, const Malformed& m) {
    return out << m.what;
}

Bytes Altered(Bytes bytes, std::size_t at, std::uint8_t value) {
    bytes[at] = value;
    return bytes;
}

// A well-framed request to 0x10 whose payload is 255 bytes of 0x10, making a 259-byte frame.
Bytes Large() {
    return Request(0x10, Bytes(255, 0x10));
}

class MalformedRequestTest : public ::testing::TestWithParam<Malformed> {
  protected:
    MalformedRequestTest() {
        direct.AddDirectController(0x10);
        registers.AddRegisterController(0x10);
    }
    Plant direct{LineProtocol::Direct};
    Plant registers{LineProtocol::Register};
};

TEST_P(MalformedRequestTest, GetsNoReplyFromEitherProtocol) {
    EXPECT_TRUE(direct.Handle(GetParam().bytes).bytes.empty());
    EXPECT_TRUE(registers.Handle(GetParam().bytes).bytes.empty());
}

// In the large frame, index 257 follows the address, the length and the 255 payload bytes (2 +
// 255); the bad-CRC case overwrites it.
INSTANTIATE_TEST_SUITE_P(
    Frames, MalformedRequestTest,
    ::testing::Values(Malformed{"wrong CRC", {0x10, 0x01, 0x00, 0xF1, 0xFF}},
                      Malformed{"wrong end mark", {0x10, 0x01, 0x00, 0xF0, 0xFE}},
                      Malformed{"length byte too small", {0x10, 0x00, 0x00, 0xF0, 0xFF}},
                      Malformed{"length byte too large", {0x10, 0x02, 0x00, 0xF0, 0xFF}},
                      Malformed{"truncated", {0x10, 0x01, 0x00, 0xF0}}, Malformed{"one byte", {0x10}},
                      Malformed{"nothing", {}},
                      Malformed{"reply address", frame::BuildFrame(0x90, Bytes{0x00})},
                      Malformed{"unknown address", Request(0x11, {0x00})},
                      Malformed{"empty payload", Request(0x10, {})},
                      Malformed{"unknown command", Request(0x10, {0x77})},
                      Malformed{"identify with extra byte", Request(0x10, {0x00, 0x00})},
                      Malformed{"read step too short", Request(0x10, {0x40, 0x01})},
                      Malformed{"write step too short", Request(0x10, {0x50, 1, 1, 0, 0, 0, 0, 0})},
                      Malformed{"trailing garbage", Join(Request(0x10, {0x00}), {0x00})},
                      Malformed{"255-byte payload", Large()},
                      Malformed{"255-byte payload, bad CRC", Altered(Large(), 257, 0x00)}));

// Random bytes must never crash the plant nor bring a reply that fails the PC's own checks.
TEST(FuzzTest, RandomBytesAndRandomPayloadsAreHandledSafely) {
    // A fixed seed makes each run replay the same bytes.
    std::mt19937 random(20240517);
    std::uniform_int_distribution<int> byte(0, 255);
    for (const LineProtocol protocol : {LineProtocol::Direct, LineProtocol::Register}) {
        Plant plant(protocol);
        if (protocol == LineProtocol::Direct) {
            plant.AddDirectController(0x01);
        } else {
            plant.AddRegisterController(0x01, 4, 8);
        }
        RequestStream stream;
        std::vector<RequestStream::Frame> frames;
        for (int round = 0; round < 20000; ++round) {
            // Noise is 0 to 39 bytes long, so some rounds send an empty payload.
            Bytes noise(static_cast<std::size_t>(byte(random) % 40));
            for (auto& b : noise) b = static_cast<std::uint8_t>(byte(random));
            // Raw noise, then the same noise as the payload of a well-formed frame to address 1.
            EXPECT_TRUE(plant.Handle(noise).bytes.empty() || IsRequestFrame(noise));
            const Plant::Reply reply = plant.Handle(Request(0x01, noise));
            if (!reply.bytes.empty()) {
                // Any reply must carry the reply address 0x81 and a CRC that checks to 0.
                EXPECT_EQ(reply.bytes[0], 0x81);
                EXPECT_EQ(frame::FrameCrc8(reply.bytes.data(), reply.bytes.size() - 1), 0);
            }
            // Feed appends the frames it finds in the noise to frames; they are then handled and
            // cleared for the next round.
            stream.Feed(noise, frames);
            for (const auto& f : frames) plant.Handle(f);
            frames.clear();
            // Between 0 and 255 s pass each round, so plant time moves on between requests.
            plant.Advance(std::chrono::milliseconds(byte(random) * 1000));
        }
        // After all that, a clean request behind the leftover noise is still understood.
        stream.Feed(Request(0x01, {0x00}), frames);
        // The leftover noise must neither swallow the clean request nor merge with it, so exactly
        // one frame comes out.
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_FALSE(plant.Handle(frames.front()).bytes.empty());
    }
}

}  // namespace
}  // namespace plantsim::test
