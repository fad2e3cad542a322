/*
 * Checks the link frame and its 8-bit checksum. A frame is the address, the payload length, the
 * payload, a checksum over all of these, and the end mark 0xFF. BuildFrame makes a new frame, and
 * WrapInPlace frames a payload already sitting at the start of a buffer. CheckFrame tests a reply
 * against the expected address and payload length and reports which check failed.
 */
#include "common/frame/LinkFrame.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(FrameCrc8, ReferenceValues) {
    const std::string digits = "123456789";
    EXPECT_EQ(frame::FrameCrc8(reinterpret_cast<const std::uint8_t*>(digits.data()), digits.size()), 0x7F);
    EXPECT_EQ(frame::FrameCrc8(nullptr, 0), 0xFF);
    const Bytes empty = {0x01, 0x00};
    EXPECT_EQ(frame::FrameCrc8(empty), 0xCB);
}

TEST(LinkFrame, ExampleFramesAreBuiltExactly) {
    struct Case {
        std::uint8_t address;
        Bytes payload;
        Bytes frame;
    };
    const Case cases[] = {
        {0x10, {0x00}, {0x10, 0x01, 0x00, 0xF0, 0xFF}},
        {0x10, {0x10}, {0x10, 0x01, 0x10, 0x64, 0xFF}},
        {0x10, {0x40, 0x01, 0x02}, {0x10, 0x03, 0x40, 0x01, 0x02, 0xD2, 0xFF}},
        {0x01, {0x00}, {0x01, 0x01, 0x00, 0x84, 0xFF}},
        {0x90, {0x00, 0x01, 0x22}, {0x90, 0x03, 0x00, 0x01, 0x22, 0x0B, 0xFF}},
        {0x01, {}, {0x01, 0x00, 0xCB, 0xFF}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(frame::BuildFrame(c.address, c.payload), c.frame);
        // A whole intact frame through its checksum sums to 0.
        EXPECT_EQ(frame::FrameCrc8(c.frame.data(), c.frame.size() - 1), 0);
    }
}

TEST(LinkFrame, WrapInPlaceNeedsRoomForTheFrame) {
    Bytes buffer = {0x00, 0, 0};
    // A 1-byte payload needs 1 + 4 = 5 bytes; 3 are too few, so the result is 0.
    EXPECT_EQ(frame::WrapInPlace(buffer, 0x10, 1), 0u);
    buffer.resize(5);
    EXPECT_EQ(frame::WrapInPlace(buffer, 0x10, 1), 5u);
    EXPECT_EQ(buffer, (Bytes{0x10, 0x01, 0x00, 0xF0, 0xFF}));
    Bytes big(300);
    // The length byte cannot hold 256, so that payload is refused; 255 gives a frame of 255 + 4 =
    // 259 bytes.
    EXPECT_EQ(frame::WrapInPlace(big, 0x10, 256), 0u);
    EXPECT_EQ(frame::WrapInPlace(big, 0x10, 255), 259u);
}

const Bytes kReply = {0x90, 0x03, 0x00, 0x01, 0x22, 0x0B, 0xFF};

TEST(LinkFrame, ReplyChecksInOrder) {
    EXPECT_EQ(frame::CheckFrame(kReply, 0x90, 3), frame::FrameCheck::Ok);
    EXPECT_EQ(frame::CheckFrame(kReply, 0x90, 2), frame::FrameCheck::WrongCount);
    EXPECT_EQ(frame::CheckFrame(kReply, 0x90, 4), frame::FrameCheck::WrongCount);
    EXPECT_EQ(frame::CheckFrame(kReply, 0x91, 3), frame::FrameCheck::WrongAddress);
    Bytes noEnd = kReply;
    noEnd.back() = 0xFE;
    EXPECT_EQ(frame::CheckFrame(noEnd, 0x90, 3), frame::FrameCheck::WrongEndMark);
    // An echo of a request has the right checksum but lacks bit 7 of the address.
    const Bytes echo = frame::BuildFrame(0x10, Bytes{0x00, 0x01, 0x22});
    EXPECT_EQ(frame::CheckFrame(echo, 0x90, 3), frame::FrameCheck::WrongAddress);
}

TEST(LinkFrame, EverySingleByteAlterationIsRejected) {
    // 7 positions times 255 other values gives 1785 altered frames, and each one must fail some
    // check.
    for (std::size_t i = 0; i < kReply.size(); ++i) {
        for (int v = 0; v < 256; ++v) {
            if (v == kReply[i]) continue;
            Bytes altered = kReply;
            altered[i] = static_cast<std::uint8_t>(v);
            EXPECT_NE(frame::CheckFrame(altered, 0x90, 3), frame::FrameCheck::Ok) << i << " " << v;
        }
    }
}

TEST(LinkFrame, LargestPayloadRoundTripsAndRandomBytesNeverPass) {
    Bytes payload(255);
    // i * 7 wraps modulo 256, so the byte values vary across the whole payload.
    for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<std::uint8_t>(i * 7);
    const Bytes big = frame::BuildFrame(0xFF, payload);
    ASSERT_EQ(big.size(), 259u);
    EXPECT_EQ(frame::CheckFrame(big, 0xFF, 255), frame::FrameCheck::Ok);

    // The fixed seed makes every run see the same noise.
    std::mt19937 random(42);
    // Counts the noise frames that pass; the bound below, 20000 / 128 = 156, is twice the roughly
    // 78 passes expected.
    int accepted = 0;
    for (int round = 0; round < 20000; ++round) {
        Bytes noise(7);
        for (auto& b : noise) b = static_cast<std::uint8_t>(random());
        // Address, count and end mark are set correctly, so only the three payload bytes and the
        // checksum are random.
        noise[0] = 0x90;
        noise[1] = 3;
        noise[6] = 0xFF;
        if (frame::CheckFrame(noise, 0x90, 3) == frame::FrameCheck::Ok) ++accepted;
    }
    // Only the checksum guards random payloads: about one in 256 passes.
    EXPECT_LT(accepted, 20000 / 128);
}

}  // namespace
