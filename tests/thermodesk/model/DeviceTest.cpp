/*
 * Tests the device model: its defaults, the link credit and when a read state counts as known, and
 * how a section made from a zone shares its cache and group and follows its address. It also tests
 * number formatting by magnitude and how FormatCaption expands placeholders. The Answer helper
 * stores a state and then gives credit 3, so the state counts as read while the device answers.
 */
#include "thermodesk/model/CDevice.h"

#include <gtest/gtest.h>

#include "common/text/Numbers.h"
#include "thermodesk/model/CGroup.h"
#include "thermodesk/model/DeviceText.h"

namespace {

using namespace thermodesk;

class DeviceTest : public ::testing::Test {
  protected:
    std::shared_ptr<CGroup> group = std::make_shared<CGroup>();
    std::shared_ptr<CDevice> zone = CDevice::MakeWorkZone(group);

    void Answer(CDevice& device, float temperature, std::uint8_t program, std::uint8_t step,
                std::uint8_t phase, std::uint8_t error) {
        CState s;
        s.Temperature = temperature;
        s.Program = program;
        s.Step = step;
        s.Phase = phase;
        s.Error = error;
        device.SetState(s);
        device.SetLinkCredit(3);
    }
};

TEST_F(DeviceTest, DefaultsOfANewDevice) {
    EXPECT_EQ(zone->LinkCredit(), 0);
    EXPECT_EQ(zone->HoldUnit.load(), 2);
    EXPECT_EQ(zone->SpeedUnit.load(), 2);
    EXPECT_TRUE(zone->IsWorkZone());
    EXPECT_EQ(zone->Color.load(), 128);
    EXPECT_EQ(zone->SystemOPC.Get(), "System");
    EXPECT_EQ(zone->Unit.Get(), "°С");
    EXPECT_TRUE(zone->Enabled.load());
    EXPECT_TRUE(zone->LoggingEnabled.load());
    EXPECT_TRUE(zone->ShowTempDigits.load());
    EXPECT_EQ(zone->State(), CState{});
    EXPECT_EQ(zone->Group(), group);
    EXPECT_EQ(group->Caption.Get(), "Группа устройств");
    EXPECT_EQ(group->PrtclDir.Get(), "./протоколы/");
    EXPECT_EQ(group->GraphMax.load(), 1000.0f);
}

TEST_F(DeviceTest, CreditNeverGoesBelowZero) {
    // A negative credit is stored as 0.
    zone->SetLinkCredit(-4);
    EXPECT_EQ(zone->LinkCredit(), 0);
    zone->SetLinkCredit(2);
    EXPECT_TRUE(zone->Answering());
}

// A state is known only when SetState came after the credit last fell to 0. KnownState returns it
// as an optional.
TEST_F(DeviceTest, AStateIsKnownOnlyOnceReadSinceTheDeviceLastStoppedAnswering) {
    EXPECT_FALSE(zone->KnownState());
    zone->SetLinkCredit(3);  // identified
    EXPECT_FALSE(zone->KnownState()) << "identified, its state still to be read";
    Answer(*zone, 650.0f, 1, 1, kPhaseHeating, 0);
    ASSERT_TRUE(zone->KnownState());
    EXPECT_EQ(zone->KnownState()->Temperature, 650.0f);

    zone->SetLinkCredit(0);  // the port was lost: every credit goes, without a reset
    EXPECT_FALSE(zone->KnownState());
    zone->SetLinkCredit(3);  // identified again
    EXPECT_FALSE(zone->KnownState()) << "the state from before the fault is not the controller's now";
    EXPECT_EQ(zone->State().Temperature, 650.0f) << "the last state read stays as it was";

    Answer(*zone, 651.0f, 1, 1, kPhaseHeating, 0);
    // The reset also drops the known state, so new credit again waits for a read.
    zone->ResetForNoAnswer();
    zone->SetLinkCredit(3);
    EXPECT_FALSE(zone->KnownState());
}

TEST_F(DeviceTest, SectionSharesItsZonesCacheAddressAndGroup) {
    zone->SetAddress(0x21);
    zone->SystemOPC.Set("Other");
    const auto section = CDevice::MakeSection(zone);
    EXPECT_FALSE(section->IsWorkZone());
    // The section uses the zone's own cache object, not a copy.
    EXPECT_EQ(&section->Cache(), &zone->Cache());
    EXPECT_EQ(section->Group(), group);
    EXPECT_EQ(section->Parent(), zone);
    // Address and SystemOPC are copied when the section is created.
    EXPECT_EQ(section->Address(), 0x21);
    EXPECT_EQ(section->SystemOPC.Get(), "Other");
    zone->SetAddress(0x22);
    // LineAddress follows the zone's current address, while Address keeps the copy.
    EXPECT_EQ(section->LineAddress(), 0x22);
}

TEST_F(DeviceTest, SectionOutlivesItsReleasedZoneWithoutDangling) {
    auto section = CDevice::MakeSection(zone);
    zone->SetAddress(5);
    section->SetAddress(9);
    StepRecord r;
    r.Step = 1;
    section->SetStepRecordAt(1, 1, r);
    // The section must not keep the zone or the group alive. Both become null, and LineAddress
    // falls back to the section's own address.
    zone.reset();
    group.reset();
    EXPECT_EQ(section->Parent(), nullptr);
    EXPECT_EQ(section->Group(), nullptr);
    EXPECT_EQ(section->LineAddress(), 9);
    EXPECT_EQ(section->StepRecordAt(1, 1).Step, 1);  // the shared cache stays alive with it
}

// Decimals drop as the value grows: four for 0.05, 0 and -5; three for 0.5; two for 7.5; one for
// 12.34 and 150.55; none for 1000 and 1250.
TEST(MagnitudeFormat, DecimalsByMagnitude) {
    const std::pair<float, const char*> cases[] = {
        {1250.0f, "1250"}, {1000.0f, "1000"}, {150.55f, "150.6"}, {12.34f, "12.3"},   {7.5f, "7.50"},
        {0.5f, "0.500"},   {0.05f, "0.0500"}, {0.0f, "0.0000"},   {-5.0f, "-5.0000"},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(text::Format(MagnitudeFormat(value), static_cast<double>(value)), expected) << value;
    }
}

TEST_F(DeviceTest, CaptionPlaceholdersWhileAnswering) {
    // %T becomes the temperature with its unit, %P the program and step, %S the phase name and %E
    // the error. A trailing bare percent sign stays as written.
    zone->Caption.Set("Рабочая зона (%T) %P %S %E 100%");
    Answer(*zone, 850.0f, 3, 2, kPhaseHeating, 0);
    EXPECT_EQ(FormatCaption(*zone), "Рабочая зона (850.0 °С) П03С2 НАГР. НЕТ 100%");
    // A non-zero error shows as ERR followed by its hex value.
    Answer(*zone, 850.0f, 3, 2, kPhaseHeating, 0x1A);
    EXPECT_EQ(FormatCaption(*zone), "Рабочая зона (850.0 °С) П03С2 НАГР. ERR 1A 100%");
}

TEST_F(DeviceTest, CaptionPlaceholdersWithoutAnswer) {
    zone->Caption.Set("%T|%P|%S|%E|%X");
    // Without credit each known placeholder shows dashes, and the unknown %X is left as written.
    EXPECT_EQ(FormatCaption(*zone), "- - -|- - -|- - -|- - -|%X");
}

TEST_F(DeviceTest, CaptionOfAnIdentifiedDeviceWhoseStateIsStillToComeShowsNoValues) {
    zone->Caption.Set("%T|%P|%S|%E");
    zone->SetLinkCredit(3);
    EXPECT_EQ(FormatCaption(*zone), "- - -|- - -|- - -|- - -") << "not the zeros of an empty state";
}

TEST_F(DeviceTest, CaptionPhaseNamesAndReplacementsNotSearchedAgain) {
    const auto section = CDevice::MakeSection(zone);
    // The unit text is itself a placeholder. It must come out literally, because inserted text is
    // not searched again.
    section->Unit.Set("%P");
    section->Caption.Set("%T %S");
    for (auto [phase, name] : {std::pair{kPhaseWaiting, "ОЖИД."},
                               {kPhaseHeating, "НАГР."},
                               {kPhaseCooling, "ОХЛ."},
                               {kPhaseHold, "ВЫД."},
                               {std::uint8_t{0x50}, "- - -"}}) {
        Answer(*section, 7.5f, 1, 1, phase, 0);
        EXPECT_EQ(FormatCaption(*section), std::string("7.50 %P ") + name);
    }
}

TEST_F(DeviceTest, WorkZoneShowingTemperatureGetsTheDegreeUnit) {
    zone->Unit.Set("K");
    zone->Caption.Set("%T");
    Answer(*zone, 20.0f, 0, 0, 0, 0);
    EXPECT_EQ(FormatCaption(*zone), "20.0 °С");
    // FormatCaption stores the degree unit back into the work zone, not only into the returned
    // text.
    EXPECT_EQ(zone->Unit.Get(), "°С");
}

}  // namespace
