/*
 * Drives RegisterPass against a simulated register controller through RegisterTap, which records
 * every request payload and can replace, withhold, spoil or lose single register replies. Most
 * tests call Carry directly. They then check the exact request sequence, what is stored on the
 * device, the step cache and the alert text, and which failures leave these untouched. A few tests
 * go through SerialPass to check credit, resets and polling.
 */
#include "thermodesk/link/RegisterPass.h"

#include <gtest/gtest.h>

#include <bit>

#include "tests/support/TestSupport.h"
#include "tests/thermodesk/link/RegisterTap.h"
#include "tests/thermodesk/polling/PassTestSupport.h"
#include "thermodesk/link/SerialPass.h"

namespace {

using namespace thermodesk;
using pass_testing::Bytes;
using pass_testing::FloatBytes;
using pass_testing::RegisterTap;
using pass_testing::TestHost;
using pass_testing::U16Bytes;
using pass_testing::U32Bytes;

// The access code is the first payload byte of each register request and the register number is
// the second; kAddress is the controller's bus address in every test.
constexpr std::uint8_t kRead = 0x10;
constexpr std::uint8_t kWrite = 0x20;
constexpr std::uint8_t kAddress = 0x20;

// Payload of a register read, as RegisterTap records it.
Bytes ReadOf(std::uint8_t reg) {
    return {kRead, reg};
}
// A 16-bit write carries its value low byte first: 0x1207 goes out as 0x07, 0x12.
Bytes WriteOf(std::uint8_t reg, std::uint16_t value) {
    return {kWrite, reg, static_cast<std::uint8_t>(value & 0xFF), static_cast<std::uint8_t>(value >> 8)};
}
// A float write carries the float's four bytes, little-endian.
Bytes WriteOf(std::uint8_t reg, float value) {
    Bytes request{kWrite, reg};
    const Bytes bytes = FloatBytes(value);
    request.insert(request.end(), bytes.begin(), bytes.end());
    return request;
}

// The register reads of one state read of a work zone's first zone registers, in their order.
const std::vector<Bytes> kZoneOneStateRead = {ReadOf(0x81), ReadOf(0x82), ReadOf(0x15), ReadOf(0x22),
                                              ReadOf(0x23), ReadOf(0x1C), ReadOf(0x1E), ReadOf(0x1D)};

// Builds CComm over RegisterTap over the plant, with RegisterPass as the command carrier and
// SerialPass polling through the same port.
class RegisterPassTest : public ::testing::Test {
  protected:
    testing_support::TempDir dir;
    ErrorLog log{dir / "error.log"};
    plantsim::Plant plant{plantsim::LineProtocol::Register};
    // Owned by port; kept to steer replies and to read the recorded requests.
    RegisterTap* tap = nullptr;
    std::unique_ptr<CComm> port;
    TestHost host;
    LockedString alertText{"старая тревога"};
    // Pauses that RegisterPass asks for, recorded instead of slept.
    std::vector<std::chrono::milliseconds> pauses;
    std::unique_ptr<RegisterPass> registers;
    std::unique_ptr<SerialPass> pass;

    void SetUp() override {
        // The raw pointer is taken before ownership moves into CComm.
        auto owned = std::make_unique<RegisterTap>(plant);
        tap = owned.get();
        port = std::make_unique<CComm>(std::move(owned), log);
        ASSERT_TRUE(port->ReopenPort());
        registers = std::make_unique<RegisterPass>(
            *port, host.counter, alertText,
            [this](std::chrono::milliseconds pause) { pauses.push_back(pause); });
        pass = std::make_unique<SerialPass>(*port, *registers, host);
    }

    // Every zone sits on the one controller at kAddress and differs only by work zone.
    std::shared_ptr<CDevice> Zone(std::uint8_t workZone) {
        auto zone = host.AddZone(kAddress);
        zone->WorkZone.store(workZone);
        return zone;
    }

    // A section has work zone 0 and is appended to the host's devices so that polling passes reach
    // it.
    std::shared_ptr<CDevice> Section(const std::shared_ptr<CDevice>& zone, std::uint8_t number) {
        auto section = CDevice::MakeSection(zone);
        section->WorkZone.store(0);
        section->HeatSection.store(number);
        host.devices.Append(section);
        return section;
    }

    // Runs one command straight through RegisterPass, bypassing SerialPass and its queue.
    bool Carry(CDevice& device, std::uint8_t code, std::uint8_t p = 0, std::uint8_t s = 0) {
        return registers->Carry(device, CCommand{code, p, s});
    }

    // Status of one zone of the controller at kAddress; a missing zone fails the test and yields a
    // default status.
    plantsim::Plant::ControllerStatus PlantZone(int zone) {
        for (const auto& status : plant.Status()) {
            if (status.address == kAddress && status.zone == zone) return status;
        }
        ADD_FAILURE() << "no zone " << zone;
        return {};
    }
};

// Only the listed pairs are checked: type 0x10 or 0xFF with version 0x20 is recognised; type 0x0F,
// or version 0x21 or 0x23, is not.
TEST(RegisterController, RecognisedByTypeAndVersion) {
    const struct {
        std::uint8_t type, version;
        bool recognised;
    } cases[] = {{0x10, 0x20, true},
                 {0xFF, 0x20, true},
                 {0x0F, 0x20, false},
                 {0x10, 0x21, false},
                 {0x01, 0x23, false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsRecognisedRegisterController(c.type, c.version), c.recognised) << int{c.type};
}

TEST_F(RegisterPassTest, IdentifySelectsTheZoneAndReadsTheProgramTableSize) {
    plant.AddRegisterController(kAddress, 2, 4, 30, 12);
    auto zone = Zone(2);
    ASSERT_TRUE(Carry(*zone, kIdentify));
    EXPECT_EQ(zone->DeviceType.load(), 0x10);
    EXPECT_EQ(zone->DeviceVersion.load(), 0x20);
    EXPECT_EQ(zone->ProgramCount.load(), 30);
    EXPECT_EQ(zone->StepCount.load(), 12);
    // The identify sequence is a bare 0x00 request, the work-zone selection write to 0x11, then
    // reads of 0x20 and 0x21 for the program and step counts.
    EXPECT_EQ(tap->Requests(),
              (std::vector<Bytes>{{0x00}, WriteOf(0x11, std::uint16_t{2}), ReadOf(0x20), ReadOf(0x21)}));

    auto section = Section(zone, 3);
    tap->ForgetRequests();
    // The section has no work zone of its own, yet it selects work zone 2 of its parent zone and
    // reads the same table size.
    ASSERT_TRUE(Carry(*section, kIdentify));
    EXPECT_EQ(tap->Requests().at(1), WriteOf(0x11, std::uint16_t{2})) << "a section selects its work zone";
    EXPECT_EQ(section->ProgramCount.load(), 30);
}

TEST_F(RegisterPassTest, UnknownIdentityIsResetAtOnceWithoutFurtherRequests) {
    plant.AddRegisterController(kAddress);
    auto zone = Zone(1);
    // Each unknown identity is tried with a fresh credit of 3 and one queued identify.
    for (const auto& [type, version] : {std::pair{0x0F, 0x20}, {0x10, 0x21}}) {
        plant.SetIdentity(kAddress, static_cast<std::uint8_t>(type), static_cast<std::uint8_t>(version));
        zone->SetLinkCredit(3);
        zone->Append(kIdentify, 0, 0);
        tap->ForgetRequests();
        pass->Run(std::stop_token{});
        // A recognition failure resets at once, leaving credit 0 and an empty queue after a single
        // request, while the read type stays stored; each reset adds one noAnswer entry.
        EXPECT_EQ(zone->LinkCredit(), 0) << type << " " << version;
        EXPECT_EQ(zone->Queue().Count(), 0);
        EXPECT_EQ(tap->Requests().size(), 1u);
        EXPECT_EQ(zone->DeviceType.load(), type);
    }
    EXPECT_EQ(host.noAnswer.size(), 2u);
}

TEST_F(RegisterPassTest, IdentifyNeedsTheEchoOfEveryRegisterStep) {
    plant.AddRegisterController(kAddress);
    auto zone = Zone(1);
    // 0x11 is written, 0x20 and 0x21 are read; a spoiled echo of any one of them fails the whole
    // identify.
    for (std::uint8_t reg : {0x11, 0x20, 0x21}) {
        const std::uint8_t access = reg == 0x11 ? kWrite : kRead;
        tap->SpoilEcho(access, reg);
        EXPECT_FALSE(Carry(*zone, kIdentify)) << int{reg};
        tap->Release(access, reg);
    }
    EXPECT_TRUE(Carry(*zone, kIdentify));
}

TEST_F(RegisterPassTest, StateReadPausesThenReadsEveryRegisterAndStoresTheLot) {
    plant.AddRegisterController(kAddress, 1, 2);
    plant.SetProgram(kAddress, 1, 3, {{900, 30, 10}});
    plant.SetTemperature(kAddress, 1, 500.0);
    plant.Start(kAddress, 1, 3, 1);
    // At 90 s into the run: 500 + 1.5 min × 10 °C/min = 515 °C.
    plant.Advance(std::chrono::seconds(90));
    auto zone = Zone(1);
    ASSERT_TRUE(Carry(*zone, kReadState));
    // Exactly one 10 ms pause, handed to the callback rather than slept.
    EXPECT_EQ(pauses, (std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(10)}));
    EXPECT_EQ(tap->Requests(), kZoneOneStateRead);
    const CState s = zone->State();
    EXPECT_EQ(s.Temperature, 515.0f);   // 500 °C + 90 s at 10 °C/min, as a raw 1/16 °C word
    EXPECT_EQ(s.Temperature2, 900.0f);  // the running step's set point
    EXPECT_EQ(s.PhaseTime, 1440u);      // 1.5 minutes in 1/16 s
    EXPECT_EQ(s.Program, 3);
    EXPECT_EQ(s.Step, 1);
    EXPECT_EQ(s.Phase, kPhaseHeating);
    EXPECT_EQ(s.Error, 0);
    EXPECT_EQ(zone->StateText.Get(), "Нагрев");

    auto section = Section(zone, 2);
    tap->ForgetRequests();
    ASSERT_TRUE(Carry(*section, kReadStateAfterStartStop));
    // Section 2 reads its own temperature registers 0xA9 and 0xAA, which match 0x99 + 8·2, instead
    // of 0x81 and 0x82.
    EXPECT_EQ(tap->Requests().at(0), ReadOf(0xA9));
    EXPECT_EQ(tap->Requests().at(1), ReadOf(0xAA));
    EXPECT_EQ(section->State().Temperature, 518.0f);  // float words: 1.5 °C per section number above the zone
    EXPECT_EQ(section->State().Temperature2, 538.0f);
}

TEST_F(RegisterPassTest, StateRegisterValuesMapIntoTheState) {
    plant.AddRegisterController(kAddress);
    auto zone = Zone(1);
    // Worked rows: phase time 1.5 min is 90 s × 16 = 1440; 0xFF70 as a signed 1/16 °C word is −144
    // / 16 = −9 °C; 0x42C80000 is the bit pattern of 100.0f; program and error take the low byte,
    // so 0x1207 gives 7 and 0x0305 gives 5; phase 7 is unknown and shows as 0xFF.
    const struct {
        std::uint8_t reg;
        Bytes value;
        float temperature;
        std::uint32_t phaseTime;
        std::uint8_t program, step, phase, error;
    } cases[] = {
        {0x15, FloatBytes(1.5f), 20.0f, 1440, 1, 1, kPhaseWaiting, 0},
        {0x22, U16Bytes(0), 20.0f, 0, 1, 1, kPhaseWaiting, 0},       // program 0 counts as 1
        {0x22, U16Bytes(0x1207), 20.0f, 0, 7, 1, kPhaseWaiting, 0},  // low byte
        {0x23, U16Bytes(0), 20.0f, 0, 1, 1, kPhaseWaiting, 0},
        {0x1C, U16Bytes(1), 20.0f, 0, 1, 1, kPhaseHeating, 0},
        {0x1C, U16Bytes(2), 20.0f, 0, 1, 1, kPhaseCooling, 0},
        {0x1C, U16Bytes(3), 20.0f, 0, 1, 1, kPhaseHold, 0},
        {0x1C, U16Bytes(7), 20.0f, 0, 1, 1, 0xFF, 0},
        {0x1D, U16Bytes(0x0305), 20.0f, 0, 1, 1, kPhaseWaiting, 5},
        {0x81, U32Bytes(0x0000FF70), -9.0f, 0, 1, 1, kPhaseWaiting, 0},
        {0x81, U32Bytes(0x42C80000), 100.0f, 0, 1, 1, kPhaseWaiting, 0},
    };
    for (const auto& c : cases) {
        // Only this register's reply is replaced; the others come from the idle controller, hence
        // 20 °C, program 1, step 1, waiting.
        tap->ReplaceValue(kRead, c.reg, c.value);
        ASSERT_TRUE(Carry(*zone, kReadState)) << int{c.reg};
        // Released before the next case, so each case replaces exactly one register.
        tap->Release(kRead, c.reg);
        const CState s = zone->State();
        EXPECT_EQ(s.Temperature, c.temperature) << int{c.reg};
        EXPECT_EQ(s.PhaseTime, c.phaseTime) << int{c.reg};
        EXPECT_EQ(s.Program, c.program) << int{c.reg};
        EXPECT_EQ(s.Step, c.step) << int{c.reg};
        EXPECT_EQ(s.Phase, c.phase) << int{c.reg};
        EXPECT_EQ(s.Error, c.error) << int{c.reg};
    }
}

TEST_F(RegisterPassTest, AFailedStateTextReadKeepsTheOldTextAndStillStoresTheState) {
    plant.AddRegisterController(kAddress);
    plant.SetTemperature(kAddress, 1, 321.0);
    auto zone = Zone(1);
    zone->StateText.Set("прежний текст");
    for (const bool withhold : {true, false}) {
        // Both failures of the text register 0x1E are tried: a missing reply and a wrong echo.
        withhold ? tap->Withhold(kRead, 0x1E) : tap->SpoilEcho(kRead, 0x1E);
        // The state is emptied first, so the temperature check proves a fresh store.
        zone->SetState(CState{});
        ASSERT_TRUE(Carry(*zone, kReadState));
        EXPECT_EQ(zone->State().Temperature, 321.0f);
        EXPECT_EQ(zone->StateText.Get(), "прежний текст");
        tap->Release(kRead, 0x1E);
    }
    tap->ReplaceValue(kRead, 0x1E, Bytes(32, 'A'));  // no zero byte: cut at 32 characters
    ASSERT_TRUE(Carry(*zone, kReadState));
    EXPECT_EQ(zone->StateText.Get(), std::string(32, 'A'));
}

TEST_F(RegisterPassTest, AnyOtherFailedStateRegisterFailsTheReadAndStoresNothing) {
    plant.AddRegisterController(kAddress);
    plant.SetTemperature(kAddress, 1, 321.0);
    auto zone = Zone(1);
    zone->StateText.Set("прежний текст");
    // Every state register except the text register 0x1E is withheld in turn.
    for (const auto& request : kZoneOneStateRead) {
        if (request[1] == 0x1E) continue;
        tap->Withhold(kRead, request[1]);
        EXPECT_FALSE(Carry(*zone, kReadState)) << int{request[1]};
        // The device state was never set, so staying at CState{} means nothing was stored.
        EXPECT_EQ(zone->State(), CState{});
        EXPECT_EQ(zone->StateText.Get(), "прежний текст");
        tap->Release(kRead, request[1]);
    }
}

// On a line whose replies come late, the reply to one register can arrive while another is read; a
// reply that names another register than the one asked for is no answer to it.
TEST_F(RegisterPassTest, AReplyNamingAnotherRegisterFailsTheCommandAndStoresNothing) {
    plant.AddRegisterController(kAddress);
    plant.SetProgram(kAddress, 1, 1, {{600, 20, 8}});
    plant.SetTemperature(kAddress, 1, 321.0);
    auto zone = Zone(1);
    // This record gives the step writes values to send; it is never stamped, so its read time
    // stays 0 unless a step read is stored.
    zone->SetStepRecordAt(1, 1, StepRecord{1, 1, 700, 10, 50});
    const struct {
        std::uint8_t code;
        std::uint8_t access, reg;
    } cases[] = {
        {kReadState, kRead, 0x81},  {kReadState, kRead, 0x82},  {kReadState, kRead, 0x15},
        {kReadState, kRead, 0x22},  {kReadState, kRead, 0x23},  {kReadState, kRead, 0x1C},
        {kReadState, kRead, 0x1D},  {kReadStep, kRead, 0x1F},   {kReadStep, kWrite, 0x52},
        {kReadStep, kWrite, 0x53},  {kReadStep, kRead, 0x56},   {kReadStep, kRead, 0x57},
        {kReadStep, kRead, 0x58},   {kWriteStep, kWrite, 0x52}, {kWriteStep, kWrite, 0x53},
        {kWriteStep, kWrite, 0x56}, {kWriteStep, kWrite, 0x57}, {kWriteStep, kWrite, 0x58},
        {kStart, kWrite, 0x22},     {kStart, kWrite, 0x23},     {kStart, kWrite, 0x1C},
        {kStop, kWrite, 0x1C},
    };
    for (const auto& c : cases) {
        tap->SpoilEcho(c.access, c.reg);
        EXPECT_FALSE(Carry(*zone, c.code, 1, 1)) << int{c.code} << " " << int{c.reg};
        tap->Release(c.access, c.reg);
        EXPECT_EQ(zone->State(), CState{}) << int{c.reg};
        EXPECT_EQ(zone->Cache().ReadTime(1, 1), 0u) << int{c.reg};
    }
}

TEST_F(RegisterPassTest, DeviceWithoutTemperatureRegistersFailsItsStateReadWithoutAnExchange) {
    plant.AddRegisterController(kAddress);
    auto noNumbers = Zone(0);
    auto pastTheRegisterField = Section(Zone(1), 13);  // 0x99 + 8·13 does not fit one byte
    // A zone with work zone 0 and a section past the register field both fail before any request
    // is sent.
    for (const auto& device : {noNumbers, pastTheRegisterField}) {
        tap->ForgetRequests();
        EXPECT_FALSE(Carry(*device, kReadState));
        EXPECT_TRUE(tap->Requests().empty());
    }
}

TEST_F(RegisterPassTest, ReadStepStoresTheStepAndTheAlertText) {
    plant.AddRegisterController(kAddress);
    plant.SetProgram(kAddress, 1, 4, {{800, 10, 5.55}});
    plant.SetErrorCode(kAddress, 1, 2);
    auto zone = Zone(1);
    // The counter value becomes the step's read time.
    host.counter.now = 4321;
    ASSERT_TRUE(Carry(*zone, kReadStep, 4, 1));
    // The alert text register 0x1F is read first, then program and step are selected and the three
    // step values are read.
    EXPECT_EQ(tap->Requests(), (std::vector<Bytes>{ReadOf(0x1F), WriteOf(0x52, std::uint16_t{4}),
                                                   WriteOf(0x53, std::uint16_t{1}), ReadOf(0x56),
                                                   ReadOf(0x57), ReadOf(0x58)}));
    EXPECT_EQ(zone->StepRecordAt(4, 1), (StepRecord{4, 1, 800, 10, 56}));  // 5.55 × 10 + 0.5, truncated
    EXPECT_EQ(zone->Cache().ReadTime(4, 1), 4321u);
    // Error code 2 on the controller yields this alert text.
    EXPECT_EQ(alertText.Get(), "Открыта дверь");
}

TEST_F(RegisterPassTest, AStepReadAsMinusOneIsCachedAsEightZeroBytesWithAFreshReadTime) {
    plant.AddRegisterController(kAddress);
    auto zone = Zone(1);
    // An old record and stamp, set so the test shows both are overwritten.
    zone->SetStepRecordAt(2, 5, StepRecord{2, 5, 700, 3, 10});
    zone->StampStep(2, 5, 100);
    host.counter.now = 9000;
    ASSERT_TRUE(Carry(*zone, kReadStep, 2, 5));  // the controller has no such step
    EXPECT_EQ(zone->StepRecordAt(2, 5).Pack(), 0u);
    EXPECT_EQ(zone->Cache().ReadTime(2, 5), 9000u);
    EXPECT_EQ(alertText.Get(), "");
}

TEST_F(RegisterPassTest, ReadStepNeedsTheEchoesOfTheAlertTextAndTheSelection) {
    plant.AddRegisterController(kAddress);
    auto zone = Zone(1);
    // The alert read and the two selection writes are judged by their echo; a spoiled echo of any
    // of them fails the read.
    const std::pair<std::uint8_t, std::uint8_t> judged[] = {{kRead, 0x1F}, {kWrite, 0x52}, {kWrite, 0x53}};
    for (const auto& [access, reg] : judged) {
        tap->SpoilEcho(access, reg);
        EXPECT_FALSE(Carry(*zone, kReadStep, 1, 1)) << int{reg};
        tap->Release(access, reg);
    }
    EXPECT_EQ(zone->Cache().ReadTime(1, 1), 0u);
    EXPECT_EQ(alertText.Get(), "") << "an alert text read with the right echo is stored at once";
}

TEST_F(RegisterPassTest, WriteStepSendsTheCachedValuesAsFloats) {
    plant.AddRegisterController(kAddress);
    auto zone = Zone(1);
    zone->SetStepRecordAt(5, 2, StepRecord{5, 2, 950, 40, 123});
    ASSERT_TRUE(Carry(*zone, kWriteStep, 5, 2));
    // Selection comes first, then the three values as floats; the third cached value is in tenths,
    // so 123 goes out as 12.3.
    EXPECT_EQ(tap->Requests(),
              (std::vector<Bytes>{WriteOf(0x52, std::uint16_t{5}), WriteOf(0x53, std::uint16_t{2}),
                                  WriteOf(0x56, 950.0f), WriteOf(0x57, 40.0f), WriteOf(0x58, 12.3f)}));
    // The cached record is cleared and read back from the controller, so the write round-trips:
    // 12.3 on the line returns as 123 tenths.
    zone->SetStepRecordAt(5, 2, StepRecord{});
    ASSERT_TRUE(Carry(*zone, kReadStep, 5, 2));
    EXPECT_EQ(zone->StepRecordAt(5, 2), (StepRecord{5, 2, 950, 40, 123}));
}

TEST_F(RegisterPassTest, AStepWriteStopsAtItsFirstFailedAccess) {
    plant.AddRegisterController(kAddress);
    auto zone = Zone(1);
    zone->SetStepRecordAt(5, 2, StepRecord{5, 2, 950, 40, 123});
    const std::vector<Bytes> accesses = {WriteOf(0x52, std::uint16_t{5}), WriteOf(0x53, std::uint16_t{2}),
                                         WriteOf(0x56, 950.0f), WriteOf(0x57, 40.0f), WriteOf(0x58, 12.3f)};
    // Withholding the reply to access number failing must leave exactly accesses 0 to failing on
    // the line; nothing is sent after the first failure.
    for (std::size_t failing = 0; failing < accesses.size(); ++failing) {
        const std::uint8_t reg = accesses[failing][1];
        tap->Withhold(kWrite, reg);
        tap->ForgetRequests();
        EXPECT_FALSE(Carry(*zone, kWriteStep, 5, 2)) << int{reg};
        EXPECT_EQ(
            tap->Requests(),
            std::vector<Bytes>(accesses.begin(), accesses.begin() + static_cast<std::ptrdiff_t>(failing) + 1))
            << int{reg};
        tap->Release(kWrite, reg);
    }
}

// A noisy line loses the selection of program or step: the values must not land in the step that the
// controller happens to show.
TEST_F(RegisterPassTest, AStepIsNeverWrittenIntoAnotherStepWhenItsSelectionIsLost) {
    plant.AddRegisterController(kAddress);
    plant.SetProgram(kAddress, 1, 1, {{600, 20, 8}});
    plant.SetProgram(kAddress, 1, 2, {{700, 10, 5}});
    auto zone = Zone(1);
    for (std::uint8_t selection : {0x52, 0x53}) {
        // Reading program 1, step 1 leaves the controller showing that step.
        ASSERT_TRUE(Carry(*zone, kReadStep, 1, 1));  // the controller shows program 1, step 1
        zone->SetStepRecordAt(2, 3, StepRecord{2, 3, 999, 1, 10});
        // The selection write never reaches the controller and gets no reply.
        tap->Lose(kWrite, selection);
        EXPECT_FALSE(Carry(*zone, kWriteStep, 2, 3)) << int{selection};
        tap->Release(kWrite, selection);
        ASSERT_TRUE(Carry(*zone, kReadStep, 1, 1));
        // Both programs keep their steps (8 stored as 80 tenths and 5 as 50), not the 999 of the
        // lost write.
        EXPECT_EQ(zone->StepRecordAt(1, 1), (StepRecord{1, 1, 600, 20, 80})) << int{selection};
        ASSERT_TRUE(Carry(*zone, kReadStep, 2, 1));
        EXPECT_EQ(zone->StepRecordAt(2, 1), (StepRecord{2, 1, 700, 10, 50})) << int{selection};
    }
}

TEST_F(RegisterPassTest, StartAndStopWriteTheRunRegisters) {
    plant.AddRegisterController(kAddress, 2);
    plant.SetProgram(kAddress, 2, 6, {{900, 30, 10}, {950, 10, 10}});
    auto zone = Zone(2);
    // Identify selects work zone 2 first; the start requests carry no selection of their own.
    ASSERT_TRUE(Carry(*zone, kIdentify));
    tap->ForgetRequests();
    ASSERT_TRUE(Carry(*zone, kStart, 6, 2));
    EXPECT_EQ(tap->Requests(),
              (std::vector<Bytes>{WriteOf(0x22, std::uint16_t{6}), WriteOf(0x23, std::uint16_t{2}),
                                  WriteOf(0x1C, std::uint16_t{1})}));
    // Only zone 2 runs; zone 1 stays at phase 0.
    EXPECT_EQ(PlantZone(2).program, 6);
    EXPECT_EQ(PlantZone(2).step, 2);
    EXPECT_NE(PlantZone(2).phase, 0);
    EXPECT_EQ(PlantZone(1).phase, 0);

    tap->ForgetRequests();
    ASSERT_TRUE(Carry(*zone, kStop));
    EXPECT_EQ(tap->Requests(), (std::vector<Bytes>{WriteOf(0x1C, std::uint16_t{0})}));
    EXPECT_EQ(PlantZone(2).phase, 0);

    tap->SpoilEcho(kWrite, 0x1C);  // the selection stays written, the start is not confirmed
    EXPECT_FALSE(Carry(*zone, kStart, 6, 1));
    EXPECT_FALSE(Carry(*zone, kStop));
    EXPECT_FALSE(Carry(*zone, 7));  // no such command
}

TEST_F(RegisterPassTest, PollingIdentifiesAndReadsZonesAndSectionsAndResetsTheSilentController) {
    plant.AddRegisterController(kAddress, 2, 4);
    plant.SetTemperature(kAddress, 2, 400.0);
    // Controller 0x21 is on the line but has no device; device 0x22 has no controller, so it never
    // answers.
    plant.AddRegisterController(0x21);
    auto zone = Zone(2);
    auto section = Section(zone, 4);
    auto silent = host.AddZone(0x22);
    silent->WorkZone.store(1);
    // Forty passes give every device time to be identified and read, or to fail.
    for (int i = 0; i < 40; ++i) pass->Run(std::stop_token{});
    EXPECT_EQ(zone->LinkCredit(), 3);
    EXPECT_EQ(section->LinkCredit(), 3);
    EXPECT_EQ(zone->State().Temperature, 400.0f);
    // 400 + 1.5 × 4 = 406 °C for section 4.
    EXPECT_EQ(section->State().Temperature, 406.0f);
    EXPECT_EQ(section->StepCount.load(), 16);
    EXPECT_EQ(silent->LinkCredit(), 0);
    EXPECT_FALSE(host.noAnswer.empty());
    // Every requested pause is the state-read pause.
    EXPECT_EQ(pauses.size(),
              static_cast<std::size_t>(std::count(pauses.begin(), pauses.end(), kStateReadPause)));
}

}  // namespace
