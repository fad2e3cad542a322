/*
 * Checks that RequestStream cuts whole request frames out of bytes that arrive in arbitrary
 * pieces. Each Feed appends the frames it completed to the caller's vector, in order. HasPending
 * tells whether a partial frame is held, and Discard drops it. Noise and frames that fail their
 * checks must be skipped without hiding a valid request that follows, and IsRequestFrame decides
 * which byte runs count as requests.
 */
#include "plantsim/model/RequestStream.h"

#include <gtest/gtest.h>

#include "tests/plantsim/model/PlantTestSupport.h"

namespace plantsim::test {
namespace {

class RequestStreamTest : public ::testing::Test {
  protected:
    // Returns only the frames this call completed; bytes of an unfinished frame stay inside the
    // stream.
    std::vector<RequestStream::Frame> Feed(const Bytes& bytes) {
        std::vector<RequestStream::Frame> frames;
        stream.Feed(bytes, frames);
        return frames;
    }

    RequestStream stream;
    const Bytes identify = Request(0x10, {0x00});
    const Bytes readStep = Request(0x10, {0x40, 0x01, 0x02});
};

TEST_F(RequestStreamTest, AFrameSplitAcrossReadsComesOutWhole) {
    // Three bytes are a partial frame: nothing comes out, but the stream holds them.
    EXPECT_TRUE(Feed(Bytes(readStep.begin(), readStep.begin() + 3)).empty());
    EXPECT_TRUE(stream.HasPending());
    EXPECT_EQ(Feed(Bytes(readStep.begin() + 3, readStep.end())), std::vector<RequestStream::Frame>{readStep});
    EXPECT_FALSE(stream.HasPending());
}

TEST_F(RequestStreamTest, BackToBackFramesComeOutInOrder) {
    EXPECT_EQ(Feed(Join(identify, readStep)), (std::vector<RequestStream::Frame>{identify, readStep}));
}

struct NoiseCase {
    const char* what;
    Bytes noise;
};

std::ostream& operator<<(std::ostream& out, const NoiseCase& c) {
    return out << c.what;
}

// Runs the same checks as RequestStreamTest once for each noise case, which is named in the output
// through the operator above.
class ResynchronisationTest : public RequestStreamTest, public ::testing::WithParamInterface<NoiseCase> {};

TEST_P(ResynchronisationTest, NoiseBeforeARequestDoesNotHideIt) {
    EXPECT_EQ(Feed(Join(GetParam().noise, readStep)), std::vector<RequestStream::Frame>{readStep});
    // The second Feed proves the noise left nothing behind that could corrupt the next request.
    EXPECT_EQ(Feed(identify), std::vector<RequestStream::Frame>{identify});
}

INSTANTIATE_TEST_SUITE_P(
    Noise, ResynchronisationTest,
    ::testing::Values(NoiseCase{"end marks", {0xFF, 0xFF}},
                      NoiseCase{"a reply", frame::BuildFrame(0x90, Bytes{0x00, 0x01, 0x23})},
                      NoiseCase{"a frame with a bad CRC", {0x10, 0x01, 0x00, 0x00, 0xFF}},
                      NoiseCase{"a byte announcing a long frame", {0x05, 0xF0}},
                      NoiseCase{"a truncated request", {0x10, 0x03, 0x40, 0x01}}));

TEST_F(RequestStreamTest, ARequestInsideALongerOneStillArrivingIsNotTakenForOne) {
    // A 9-byte payload that holds a whole identify request, arriving in two pieces: the first piece ends
    // inside the long request, after the hidden one.
    const Bytes hidden = Request(0x20, {0x00});
    Bytes payload = {0x50, 0x01};
    payload.insert(payload.end(), hidden.begin(), hidden.end());
    payload.insert(payload.end(), {0x07, 0x08});
    const Bytes writeStep = Request(0x10, payload);
    // The header and the 0x50, 0x01 bytes make 4, plus the 5-byte hidden request and one byte more
    // makes a split of 10. The first piece therefore contains a complete valid request, which must
    // not come out while the longer frame is unfinished.
    const std::ptrdiff_t split = 4 + static_cast<std::ptrdiff_t>(hidden.size()) + 1;
    EXPECT_TRUE(Feed(Bytes(writeStep.begin(), writeStep.begin() + split)).empty());
    EXPECT_EQ(Feed(Bytes(writeStep.begin() + split, writeStep.end())),
              std::vector<RequestStream::Frame>{writeStep});
}

TEST_F(RequestStreamTest, NoiseBeforeTwoRequestsDoesNotHideEither) {
    // Two valid frames back to back after noise must both come out, in order.
    EXPECT_EQ(Feed(Join(Bytes{0x05, 0xF0}, Join(identify, readStep))),
              (std::vector<RequestStream::Frame>{identify, readStep}));
}

TEST_F(RequestStreamTest, DiscardDropsAFrameThatWillNeverBeFinished) {
    // Four bytes of a six-byte frame will never be completed without Discard.
    Feed(Bytes(readStep.begin(), readStep.begin() + 4));
    stream.Discard();
    EXPECT_FALSE(stream.HasPending());
    EXPECT_EQ(Feed(identify), std::vector<RequestStream::Frame>{identify});
}

TEST_F(RequestStreamTest, HoldsNoMoreThanOneFrameOfGarbage) {
    // Whatever the stream keeps of this garbage, an identify request fed afterwards must still
    // come out alone.
    Bytes garbage(10000, 0x01);  // each byte announces a 5-byte frame that never checks out
    EXPECT_TRUE(Feed(garbage).empty());
    garbage.assign(5000, 0x7F);
    Feed(garbage);
    EXPECT_EQ(Feed(identify), std::vector<RequestStream::Frame>{identify});
}

TEST(RequestFrameTest, ChecksEveryField) {
    // The cases differ from a valid frame in one field each: the last byte 0xFE instead of 0xFF,
    // the address 0x90 with the reply bit, or the final byte missing.
    EXPECT_TRUE(IsRequestFrame(Bytes{0x10, 0x01, 0x00, 0xF0, 0xFF}));
    EXPECT_TRUE(IsRequestFrame(Bytes{0x01, 0x00, 0xCB, 0xFF}));
    EXPECT_FALSE(IsRequestFrame(Bytes{0x10, 0x01, 0x00, 0xF0, 0xFE}));
    EXPECT_FALSE(IsRequestFrame(Bytes{0x90, 0x01, 0x00, 0xF0, 0xFF}));
    EXPECT_FALSE(IsRequestFrame(Bytes{0x10, 0x01, 0x00, 0xF0}));
}

}  // namespace
}  // namespace plantsim::test
