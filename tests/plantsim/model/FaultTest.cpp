/*
 * Checks how each fault kind, set on one controller or on the whole line, changes the reply
 * Plant::Handle produces, judged with frame::CheckFrame as the PC side uses it. A parameterised
 * table covers the identify reply under each listed kind. Separate tests cover echo, bad length,
 * counted faults (every:N, late:N, behind:N), the line fault overriding controller faults, and the
 * round trip of fault names through ParseFault and FaultName.
 */
#include <gtest/gtest.h>

#include "tests/plantsim/model/PlantTestSupport.h"

namespace plantsim::test {
namespace {

using frame::FrameCheck;

struct FaultCase {
    LineProtocol protocol;
    Fault fault;
    FrameCheck check;  // what the PC's checks make of the identify reply
    Bytes payload;     // the reply payload when the checks pass
    bool late = false;
};

std::ostream& operator<<(std::ostream& out, const FaultCase& c) {
    return out << FaultName(c.fault);
}

class FaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FaultTest, IdentifyReplyUnderFault) {
    const FaultCase& c = GetParam();
    Plant plant(c.protocol);
    if (c.protocol == LineProtocol::Direct) {
        plant.AddDirectController(0x05);
    } else {
        plant.AddRegisterController(0x05);
    }
    plant.SetFault(0x05, c.fault);
    const Plant::Reply reply = plant.Handle(Request(0x05, {0x00}));
    EXPECT_EQ(reply.late, c.late);
    // The identify reply to 0x05 is checked against address 0x85 and a 3-byte payload, which makes
    // a 7-byte frame.
    EXPECT_EQ(frame::CheckFrame(reply.bytes, 0x85, 3), c.check);
    if (c.check == FrameCheck::Ok) {
        EXPECT_EQ(Bytes(reply.bytes.begin() + 2, reply.bytes.begin() + 5), c.payload);
    }
}

// Silent yields an empty reply and Echo the 5-byte request, so both fail on their byte count. Each
// WrongType and WrongVersion row moves one identity byte away from the default; for Direct that
// default is 0x01/0x23.
INSTANTIATE_TEST_SUITE_P(
    EveryFault, FaultTest,
    ::testing::Values(
        FaultCase{LineProtocol::Direct, {FaultKind::None}, FrameCheck::Ok, {0x00, 0x01, 0x23}},
        FaultCase{LineProtocol::Direct, {FaultKind::Silent}, FrameCheck::WrongCount, {}},
        FaultCase{LineProtocol::Direct, {FaultKind::BadChecksum}, FrameCheck::WrongChecksum, {}},
        FaultCase{LineProtocol::Direct, {FaultKind::BadLength}, FrameCheck::WrongLength, {}},
        FaultCase{LineProtocol::Direct, {FaultKind::Late}, FrameCheck::Ok, {0x00, 0x01, 0x23}, true},
        FaultCase{LineProtocol::Direct, {FaultKind::Echo}, FrameCheck::WrongCount, {}},
        FaultCase{LineProtocol::Direct, {FaultKind::WrongType}, FrameCheck::Ok, {0x00, 0x02, 0x23}},
        FaultCase{LineProtocol::Direct, {FaultKind::WrongVersion}, FrameCheck::Ok, {0x00, 0x01, 0x24}},
        FaultCase{LineProtocol::Register, {FaultKind::WrongType}, FrameCheck::Ok, {0x00, 0x0F, 0x20}},
        FaultCase{LineProtocol::Register, {FaultKind::WrongVersion}, FrameCheck::Ok, {0x00, 0x10, 0x21}}));

TEST(FaultBehaviour, EchoRepeatsTheRequestWhichThePcRejectsForItsAddress) {
    Plant plant(LineProtocol::Direct);
    plant.AddDirectController(0x10);
    plant.SetFault(0x10, {FaultKind::Echo});
    const Bytes request = Request(0x10, {0x40, 0x01, 0x02});
    const Bytes echo = plant.Handle(request).bytes;
    EXPECT_EQ(echo, request);
    // Even a request of the expected size is rejected, since 0x10 is not the reply address 0x90.
    EXPECT_EQ(frame::CheckFrame(Bytes{0x10, 0x01, 0x10, 0x64, 0xFF}, 0x90, 1), FrameCheck::WrongAddress);
}

TEST(FaultBehaviour, BadLengthFrameIsConsistentButForItsLengthByte) {
    Plant plant(LineProtocol::Direct);
    plant.AddDirectController(0x10);
    plant.SetFault(0x10, {FaultKind::BadLength});
    const Bytes reply = plant.Handle(Request(0x10, {0x10})).bytes;
    ASSERT_EQ(reply.size(), 14u);
    // The state reply is 14 bytes, so the true length byte would be 10; the fault writes 11.
    EXPECT_EQ(reply[1], 11);
    // FrameCrc8 over the first 13 bytes, CRC included, gives 0, so the checksum was computed over
    // the altered length byte.
    EXPECT_EQ(frame::FrameCrc8(reply.data(), 13), 0);
}

TEST(FaultBehaviour, EveryNthAnswersOnlyEveryNthRequestCountedFromWhenItWasSet) {
    Plant plant(LineProtocol::Direct);
    plant.AddDirectController(0x10);
    // This request counts toward the totals but not toward the fault, whose count starts at
    // SetFault.
    Ask(plant, 0x10, {0x00}, 3);
    plant.SetFault(0x10, {FaultKind::EveryNth, 3});
    std::string pattern;
    for (int i = 0; i < 9; ++i) pattern += Ask(plant, 0x10, {0x00}, 3) ? 'A' : '-';
    EXPECT_EQ(pattern, "--A--A--A");
    const auto status = plant.Status().front();
    // 1 + 9 = 10 requests and 1 + 3 = 4 replies.
    EXPECT_EQ(status.requests, 10u);
    EXPECT_EQ(status.replies, 4u);
}

TEST(FaultBehaviour, LateEveryNthDelaysOnlyEveryNthReplyCountedFromWhenItWasSet) {
    Plant plant(LineProtocol::Direct);
    plant.AddDirectController(0x10);
    Ask(plant, 0x10, {0x00}, 3);
    plant.SetFault(0x10, {FaultKind::Late, 3});
    std::string pattern;
    for (int i = 0; i < 6; ++i) {
        const Plant::Reply reply = plant.Handle(Request(0x10, {0x00}));
        EXPECT_FALSE(reply.bytes.empty());
        pattern += reply.late ? 'L' : 'A';
    }
    // Every third reply is late; its bytes still come, and only Reply::late is set.
    EXPECT_EQ(pattern, "AALAAL");
    plant.SetFault(0x10, {FaultKind::Late});
    EXPECT_TRUE(plant.Handle(Request(0x10, {0x00})).late) << "late alone: every reply";
    plant.SetFault(0x10, {FaultKind::Behind, 2});
    std::string behind;
    // behind:2 holds back every second reply so it goes out with the following request.
    for (int i = 0; i < 4; ++i) behind += plant.Handle(Request(0x10, {0x00})).withNextRequest ? 'B' : 'A';
    EXPECT_EQ(behind, "ABAB");
}

TEST(FaultBehaviour, LineFaultWinsOverControllerFaultsAndNoneRestoresThem) {
    Plant plant(LineProtocol::Direct);
    plant.AddDirectController(0x01);
    plant.AddDirectController(0x02);
    plant.SetFault(0x02, {FaultKind::WrongType});
    plant.SetLineFault({FaultKind::Silent});
    // Silent on the line hides both controllers. After None, 0x02's own WrongType shows again as
    // type byte 0x02.
    EXPECT_FALSE(Ask(plant, 0x01, {0x00}, 3));
    EXPECT_FALSE(Ask(plant, 0x02, {0x00}, 3));
    plant.SetLineFault({FaultKind::None});
    EXPECT_EQ(Ask(plant, 0x01, {0x00}, 3), (Bytes{0x00, 0x01, 0x23}));
    EXPECT_EQ(Ask(plant, 0x02, {0x00}, 3), (Bytes{0x00, 0x02, 0x23}));
}

TEST(FaultBehaviour, WrongIdentityAffectsOnlyTheIdentify) {
    Plant plant(LineProtocol::Direct);
    plant.AddDirectController(0x10);
    plant.SetFault(0x10, {FaultKind::WrongType});
    EXPECT_TRUE(Ask(plant, 0x10, {0x10}, 10));
}

TEST(FaultNames, ParseAndNameRoundTrip) {
    for (const char* name : {"none", "silent", "every:2", "badcrc", "badlength", "late", "late:3", "behind",
                             "behind:2", "echo", "wrongtype", "wrongversion"}) {
        const auto fault = ParseFault(name);
        ASSERT_TRUE(fault) << name;
        EXPECT_EQ(FaultName(*fault), name);
    }
    for (const char* bad :
         {"", "every:", "every:0", "every:x", "Silent", "every:99999999999", "late ", "late:0", "late:"}) {
        EXPECT_FALSE(ParseFault(bad)) << bad;
    }
}

}  // namespace
}  // namespace plantsim::test
