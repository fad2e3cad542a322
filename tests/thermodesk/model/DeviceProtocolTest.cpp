// A device and its protocol writer: the copy of the address, the logging tick with the header of that
// moment, and the reset that ends a protocol with the no-answer row.

#include <gtest/gtest.h>

#include "common/text/Cp1251.h"
#include "tests/support/TestSupport.h"
#include "thermodesk/model/CDevice.h"
#include "thermodesk/model/CGroup.h"

namespace {

using namespace thermodesk;

// Each test starts with a group whose texts fill the header, a work zone at address 0x10 in zone 1
// with a caption of placeholders, and a protocol directory inside the temporary directory. The
// fixed clock makes file names and times exact.
class DeviceProtocolTest : public ::testing::Test {
  protected:
    testing_support::TempDir dir;
    testing_support::FixedWallClock clock;
    std::shared_ptr<CGroup> group = std::make_shared<CGroup>();
    std::shared_ptr<CDevice> zone = CDevice::MakeWorkZone(group, clock);

    void SetUp() override {
        group->Caption.Set("Печь 1");
        group->Detail.Set("Вал 12");
        group->Operation.Set("Закалка");
        group->Person.Set("Иванов");
        group->Note.Set("партия 7");
        zone->SetAddress(0x10);
        zone->WorkZone.store(1);
        zone->Caption.Set("Зона (%T) %P %S");
        // Protocol files go to the temporary directory, so each test sees only its own files.
        zone->Protocol().SetPrtclDir(dir.Path().string() + "/");
    }

    // Sets a heating state and the given link credit. A credit of 0 makes the device look silent.
    static void Run(CDevice& device, float temperature, int credit) {
        CState s;
        s.Temperature = temperature;
        s.Temperature2 = 900.0f;
        s.Program = 3;
        s.Step = 2;
        s.Phase = kPhaseHeating;
        s.PhaseTime = 256;
        device.SetState(s);
        device.SetLinkCredit(credit);
    }

    // Protocol files are read back and converted from CP1251, so the expectations can be UTF-8
    // literals.
    std::string FileText(const std::string& name) {
        return text::Cp1251ToUtf8(testing_support::ReadFileBytes(dir / name));
    }
};

TEST_F(DeviceProtocolTest, TheWriterHoldsTheDefaultsAndACopyOfTheAddress) {
    // Made without a clock argument, the device shows the writer's defaults.
    const auto fresh = CDevice::MakeWorkZone(group);
    EXPECT_EQ(fresh->Protocol().PrtclDir(), "./протоколы/");
    EXPECT_EQ(fresh->Protocol().PrtclPer(), 60u);
    EXPECT_EQ(zone->Protocol().Address(), 0x10);
    // A section starts with its zone's address copied into its own writer. Changing the section's
    // address updates only that copy.
    const auto section = CDevice::MakeSection(zone);
    EXPECT_EQ(section->Protocol().Address(), 0x10);
    section->SetAddress(0x11);
    EXPECT_EQ(section->Protocol().Address(), 0x11);
}

TEST_F(DeviceProtocolTest, AnAnsweringDeviceOpensItsProtocolWithTheHeaderOfThatMoment) {
    // The header's device line is the caption expanded with this state. The first row shows both
    // temperatures with a decimal comma and five decimals.
    Run(*zone, 500.0625f, 3);
    zone->LogProtocolTick();
    ASSERT_EQ(zone->Protocol().FileName(), "1010-2013-03-05-14-07-09.csv");
    EXPECT_EQ(FileText("1010-2013-03-05-14-07-09.csv"),
              "\r\n"
              ";;;;\"Группа: Печь 1\"\r\n"
              ";;;;\"Устройство: Зона (500.1 °С) П03С2 НАГР.\"\r\n"
              ";;;;\"Деталь: Вал 12\"\r\n"
              ";;;;\"Операция: Закалка\"\r\n"
              ";;;;\"Исполнитель: Иванов\"\r\n"
              ";;;;\"Примечание: партия 7\"\r\n"
              ";;;;\"Время начала процесса: 05.03.2013 / 14:07:09\"\r\n"
              "\r\n"
              ";;;;\"----------------------------------------------------------------\"\r\n"
              "\r\n"
              ";;;;\"ДАТА   ВРЕМЯ       ТЕМП1.        ТЕМП2.   ПР  СТ    ФАЗА    НА ФАЗЕ   ОШИБКА\"\r\n"
              "\r\n"
              "05.03.2013 14:07:09 ; 0500,06250 ; 0900,00000;;\" 03  02   НАГРЕВ   00:00:16  ------\"\r\n");
    EXPECT_EQ(zone->Protocol().RowCount(), 1);
}

TEST_F(DeviceProtocolTest, ASectionNamesItsFileAfterItsSectionAndTakesItsZonesGroup) {
    // The section's file name follows its section number, while its header takes the zone's group.
    auto section = CDevice::MakeSection(zone);
    section->HeatSection.store(2);
    section->Caption.Set("Секция 2");
    section->Protocol().SetPrtclDir(dir.Path().string() + "/");
    Run(*section, 20.0f, 1);
    section->LogProtocolTick();
    ASSERT_EQ(section->Protocol().FileName(), "1002-2013-03-05-14-07-09.csv");
    const std::string text = FileText("1002-2013-03-05-14-07-09.csv");
    EXPECT_NE(text.find(";;;;\"Группа: Печь 1\"\r\n;;;;\"Устройство: Секция 2\"\r\n"), std::string::npos);
}

TEST_F(DeviceProtocolTest, WithoutItsGroupTheGroupTextsAreEmpty) {
    // Dropping the last owner of the group leaves the device without it, so the header lines keep
    // only their labels.
    group.reset();
    Run(*zone, 20.0f, 1);
    zone->LogProtocolTick();
    const std::string text = FileText(zone->Protocol().FileName());
    EXPECT_NE(text.find(";;;;\"Группа: \"\r\n"), std::string::npos);
    EXPECT_NE(text.find(";;;;\"Примечание: \"\r\n"), std::string::npos);
}

TEST_F(DeviceProtocolTest, OnlyAnAnsweringEnabledLoggingDeviceWrites) {
    const struct {
        int credit;
        bool enabled, logging;
    } silent[] = {{0, true, true}, {3, false, true}, {3, true, false}};
    for (const auto& c : silent) {
        Run(*zone, 20.0f, c.credit);
        zone->Enabled.store(c.enabled);
        zone->LoggingEnabled.store(c.logging);
        zone->LogProtocolTick();
        EXPECT_EQ(zone->Protocol().FileName(), "") << c.credit << c.enabled << c.logging;
    }
    // Not even an empty file may be created.
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

TEST_F(DeviceProtocolTest, WithoutAStateReadSinceItAnswersAgainADeviceNeitherWritesNorEndsItsProtocol) {
    // With the shortest period each tick could add a row, so only the missing state can hold rows
    // back.
    zone->Protocol().SetPrtclPer(1);
    Run(*zone, 650.0f, 3);
    zone->LogProtocolTick();
    const std::string name = zone->Protocol().FileName();
    ASSERT_NE(name, "");
    zone->SetLinkCredit(0);  // the port was lost: credits go, the protocol stays open
    zone->SetLinkCredit(3);  // identified again; its state is still to be read
    // Credit without a freshly read state neither writes a row nor closes the file.
    for (int tick = 0; tick < 3; ++tick) zone->LogProtocolTick();
    EXPECT_EQ(zone->Protocol().FileName(), name);
    EXPECT_EQ(zone->Protocol().RowCount(), 1) << "no row from a state that is not the controller's now";

    zone->SetState(CState{});  // read: the controller is waiting
    zone->LogProtocolTick();
    EXPECT_EQ(zone->Protocol().FileName(), "") << "a state read from the controller ends it";
}

TEST_F(DeviceProtocolTest, TheNoAnswerResetEndsTheProtocolAndClearsTheDevice) {
    Run(*zone, 300.0f, 1);
    zone->LogProtocolTick();
    const std::string name = zone->Protocol().FileName();
    // A queued command, a graph sample and zero credit give the reset something to clear in each
    // part.
    zone->Append(kReadState, 0, 0);
    zone->Graph().SetDeviceRate(1);
    zone->Graph().SampleGraph(zone->State());
    zone->SetLinkCredit(0);

    zone->ResetForNoAnswer();
    EXPECT_EQ(zone->State(), CState{});
    EXPECT_EQ(zone->Queue().Count(), 0);
    EXPECT_EQ(zone->Graph().DeviceHistory().count, 0);
    EXPECT_EQ(zone->Protocol().FileName(), "");
    const std::string text = FileText(name);
    const std::string noAnswer = "05.03.2013 14:07:09;;;\"  ------  --  -- НЕТ ОТВЕТА --------  ------\"\r\n";
    ASSERT_GE(text.size(), noAnswer.size());
    // The file must end with the no-answer row, dated by the fixed clock.
    EXPECT_EQ(text.substr(text.size() - noAnswer.size()), noAnswer);
}

}  // namespace
