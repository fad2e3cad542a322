// The device, group and units dialogs clicked and typed into as an operator does, on a plant loaded
// from Devices.set.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include "tests/thermodesk/console/dialogs/PlantDialogFixture.h"
#include "tests/thermodesk/ui/dialogs/DialogDriver.h"
#include "thermodesk/ui/dialogs/TFormDeviceSettings.h"
#include "thermodesk/ui/dialogs/TFormGroupSettings.h"

namespace {

using namespace thermodesk;
using namespace dialog_testing;

// Fixture built on PlantFile, which supplies the loaded plant (Zone1(), Zone2(), Section(),
// plant.groups) and the counters saves and iconRebuilds plus Saved(); the fixture is passed as the
// last argument of every Prepare, and each test reads those counters afterwards to see what the
// dialog stored.
class PlantDialogs : public dialogs_testing::PlantFile {
  protected:
    // Answers the device dialog's colour and folder questions without a real dialog; a test sets
    // color or folder before the click that asks, and a reset optional stands for a cancelled
    // choice.
    AnsweringChoosers choosers;
    // Declared before device, as choosers is, so both exist when device's initializer receives
    // them and are destroyed after it.
    ui::TfAdvancedSettings units{nullptr};
    // One dialog object serves each whole test; Prepare refills it for another device or protocol,
    // so one test can check two set-ups on the same widgets.
    ui::TFormDeviceSettings device{nullptr, choosers, units};
    ui::TFormGroupSettings group{nullptr};

    // Child throws std::runtime_error naming the widget when no child has that object name, so a
    // renamed control fails with its name instead of a null dereference.
    QLineEdit& DeviceEdit(const char* name) { return Child<QLineEdit>(device, name); }
    QPushButton& DeviceButton(const char* name) { return Child<QPushButton>(device, name); }
};

TEST_F(PlantDialogs, TheDeviceDialogShowsAWorkZoneOrASectionAsItsProtocolAsks) {
    // A work zone under the Dorvi protocol: the Dorvi panel shows, the OPC panel is hidden, the
    // section list is fixed at "1" and Button4 (the units dialog) is available.
    device.Prepare(Zone1(), ProtocolKind::Dorvi, *this);
    ASSERT_TRUE(ShowActive(device));
    EXPECT_EQ(device.windowTitle(), QString::fromUtf8("Параметры устройства"));
    EXPECT_EQ(DeviceEdit("Edit_Caption").text(), QString::fromUtf8("Зона 1 (%T)"));
    EXPECT_EQ(DeviceEdit("Edit_Preffix").text(), QStringLiteral("10"));
    EXPECT_EQ(DeviceEdit("SpinEdit_GraphMin").text(), QStringLiteral("0.0000"));
    EXPECT_TRUE(Child<QWidget>(device, "Panel_DORVI").isVisible());
    EXPECT_FALSE(Child<QWidget>(device, "Panel_OPC").isVisible());
    EXPECT_FALSE(Child<QComboBox>(device, "CB_HeatSectionNum").isEnabled());
    EXPECT_EQ(Child<QComboBox>(device, "CB_HeatSectionNum").currentText(), QStringLiteral("1"));
    EXPECT_TRUE(DeviceButton("Button4").isEnabled());
    EXPECT_FALSE(DeviceEdit("Edit_Unit").isVisible());
    EXPECT_FALSE(Child<QLabel>(device, "Label10").isVisible());
    EXPECT_EQ(Child<QLabel>(device, "Label12").text(), QString::fromUtf8("Рабочая зона"));
    // Only a lower bound on the width, since the layout may grow with the font.
    EXPECT_GE(device.width(), 323);
    // reject closes the dialog without storing anything, so the zone keeps its values for the next
    // Prepare.
    device.reject();

    // A section under OPC: the unit field and temperature checkbox appear, the OPC panel is shown
    // but disabled, all 8 section numbers can be chosen and Button4 is disabled.
    device.Prepare(Section(), ProtocolKind::Opc, *this);
    ASSERT_TRUE(ShowActive(device));
    EXPECT_TRUE(DeviceEdit("Edit_Unit").isVisible());
    EXPECT_TRUE(Child<QCheckBox>(device, "TempPanelEnableCB").isVisible());
    EXPECT_TRUE(Child<QWidget>(device, "Panel_OPC").isVisible());
    EXPECT_FALSE(Child<QWidget>(device, "Panel_OPC").isEnabled()) << "a section's OPC system is its zone's";
    EXPECT_TRUE(Child<QComboBox>(device, "CB_HeatSectionNum").isEnabled());
    EXPECT_EQ(Child<QComboBox>(device, "CB_HeatSectionNum").count(), 8);
    EXPECT_EQ(Child<QLabel>(device, "Label12").text(), QString::fromUtf8("Нагревательная секция"));
    EXPECT_FALSE(DeviceButton("Button4").isEnabled());
    device.reject();
}

TEST_F(PlantDialogs, LeavingAFieldWithABadEntryRestoresItAndEnterMovesOnToOk) {
    device.Prepare(Zone1(), ProtocolKind::Dorvi, *this);
    ASSERT_TRUE(ShowActive(device));
    QLineEdit& max = DeviceEdit("SpinEdit_GraphMax");
    // 1600 is refused when the field is left, and the field goes back to 1000; 800 is taken as
    // typed.
    TypeAndLeave(max, QStringLiteral("1600"));
    EXPECT_EQ(max.text(), QStringLiteral("1000"));
    TypeAndLeave(max, QStringLiteral("800"));
    EXPECT_EQ(max.text(), QStringLiteral("800"));
    QLineEdit& address = DeviceEdit("Edit_Preffix");
    TypeAndLeave(address, QStringLiteral("5"));
    // The address is shown with two digits, so "5" becomes "05"; "80" is then refused and the
    // field keeps "05".
    EXPECT_EQ(address.text(), QStringLiteral("05"));
    TypeAndLeave(address, QStringLiteral("80"));
    EXPECT_EQ(address.text(), QStringLiteral("05"));

    QLineEdit& period = DeviceEdit("SpinEdit_ProtocolPeriod");
    period.setFocus();
    period.selectAll();
    // The period field takes at most five characters, so the sixth key press is dropped; Backspace
    // then leaves "1234".
    QTest::keyClicks(&period, QStringLiteral("123456"));
    EXPECT_EQ(period.text(), QStringLiteral("12345")) << "at most five characters";
    QTest::keyClick(&period, Qt::Key_Backspace);
    // Return in a field moves the focus on to Button2 (OK) instead of accepting, so the dialog
    // stays open.
    QTest::keyClick(&period, Qt::Key_Return);
    EXPECT_TRUE(device.isVisible()) << "Enter does not press OK";
    EXPECT_EQ(QApplication::focusWidget(), &DeviceButton("Button2"));
    EXPECT_EQ(period.text(), QStringLiteral("1234"));
    // Return on the focused OK button accepts; the checks below show that every edited value
    // reached the zone and that it was saved exactly once.
    QTest::keyClick(&DeviceButton("Button2"), Qt::Key_Return);
    EXPECT_FALSE(device.isVisible());
    EXPECT_EQ(device.result(), QDialog::Accepted);
    EXPECT_EQ(Zone1()->Graph().GraphMax(), 800.0f);
    EXPECT_EQ(Zone1()->Address(), 5);
    EXPECT_EQ(Zone1()->Protocol().PrtclPer(), 1234u);
    EXPECT_EQ(saves, 1);
}

TEST_F(PlantDialogs, TheSpeedWarningShowsWhileTypingAndOkEmptiesTheGraph) {
    CState state;
    // 600 samples fill the device's graph, so there is a history for OK to empty.
    for (int i = 0; i < 600; ++i) Zone1()->Graph().SampleGraph(state);
    device.Prepare(Zone1(), ProtocolKind::Dorvi, *this);
    ASSERT_TRUE(ShowActive(device));
    QLineEdit& speed = DeviceEdit("SpinEdit_GraphSpd");
    speed.setFocus();
    speed.selectAll();
    // The warning label appears while the speed is still being typed, before the field is left.
    QTest::keyClicks(&speed, QStringLiteral("12"));
    EXPECT_TRUE(Child<QLabel>(device, "Label10").isVisible());
    EXPECT_EQ(Child<QLabel>(device, "Label10").text(),
              QString::fromUtf8("После изменения скорости график будет обнулен!"));
    // The speed becomes "120"; OK stores the new rate and, because the speed changed, clears the
    // graph's history to zero entries.
    QTest::keyClick(&speed, Qt::Key_0);
    DeviceButton("Button2").click();
    EXPECT_EQ(Zone1()->Graph().DeviceRate(), 120u);
    EXPECT_EQ(Zone1()->Graph().DeviceHistory().count, 0);
}

TEST_F(PlantDialogs, EscapeClosesFromAFieldButNotFromTheList) {
    device.Prepare(Zone1(), ProtocolKind::TavirOpc, *this);
    ASSERT_TRUE(ShowActive(device));
    QComboBox& list = Child<QComboBox>(device, "CB_HeatSectionNum");
    list.setFocus();
    // Escape on the combo box is taken by the list, so the dialog stays open.
    QTest::keyClick(&list, Qt::Key_Escape);
    EXPECT_TRUE(device.isVisible());
    QLineEdit& caption = DeviceEdit("Edit_Caption");
    caption.setFocus();
    QTest::keyClicks(&caption, QStringLiteral("!"));
    // Escape from a line edit rejects the whole dialog: the "!" typed into the caption is dropped,
    // the caption keeps its file value and nothing is saved.
    QTest::keyClick(&caption, Qt::Key_Escape);
    EXPECT_FALSE(device.isVisible());
    EXPECT_EQ(device.result(), QDialog::Rejected);
    EXPECT_EQ(Zone1()->Caption.Get(), "Зона 1 (%T)");
    EXPECT_EQ(saves, 0);
}

TEST_F(PlantDialogs, ColourAndFolderComeFromTheirChoosers) {
    device.Prepare(Zone1(), ProtocolKind::Dorvi, *this);
    ASSERT_TRUE(ShowActive(device));
    choosers.color = QColor(0, 0x80, 0xFF);
    auto& swatch = Child<QWidget>(device, "Panel26");
    // A click on the swatch asks ChooseColor and paints the answer into the swatch's Window
    // palette role.
    QTest::mouseClick(&swatch, Qt::LeftButton);
    EXPECT_EQ(swatch.palette().color(QPalette::Window), QColor(0, 0x80, 0xFF));
    choosers.color.reset();
    // With color reset, ChooseColor returns nullopt, which counts as a cancel and leaves the
    // swatch as it was.
    QTest::mouseClick(&swatch, Qt::LeftButton);
    EXPECT_EQ(swatch.palette().color(QPalette::Window), QColor(0, 0x80, 0xFF)) << "cancelled: unchanged";

    choosers.folder = QString::fromUtf8("/data/печь");
    // Button1 asks ChooseFolder with the title below, and the chosen path is shown with a
    // backslash appended.
    DeviceButton("Button1").click();
    EXPECT_EQ(choosers.folderTitle, QString::fromUtf8("Выберите папку сохранения протоколов"));
    EXPECT_EQ(DeviceEdit("Edit_ProtocolDir").text(), QString::fromUtf8("/data/печь\\"));
    DeviceButton("Button2").click();
    // The colour is stored with red in the low byte: R 0x00, G 0x80, B 0xFF gives 0x00FF8000, that
    // is 16744448, the number written as Color= in the saved text.
    EXPECT_EQ(Zone1()->Color.load(), 0x00FF8000);
    // Accepting a changed colour rebuilds the tree's icons exactly once.
    EXPECT_EQ(iconRebuilds, 1);
    EXPECT_NE(Saved().find("PrtclDir=/data/печь\\\nPrtclPer=10\nColor=16744448\n"), std::string::npos);
}

TEST_F(PlantDialogs, DopolnitelnoOpensTheUnitsDialogForTheDevice) {
    device.Prepare(Zone2(), ProtocolKind::Dorvi, *this);
    ASSERT_TRUE(ShowActive(device));
    // The units dialog is modal, so the click blocks until it closes; WithModal works on it
    // meanwhile and must close it with its OK button.
    const bool opened =
        WithModal([&] { DeviceButton("Button4").click(); },
                  [&](QWidget& dialog) {
                      EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("Дополнительные параметры"));
                      const auto radios = dialog.findChildren<QRadioButton*>();
                      // The dialog has eight radio buttons; before any click, the second and the
                      // last are checked.
                      ASSERT_EQ(radios.size(), 8);
                      EXPECT_TRUE(radios[1]->isChecked()) << "seconds";
                      EXPECT_TRUE(radios[7]->isChecked()) << "°C per hour";
                      // Radios 3 and 6 give HoldUnit 3 and SpeedUnit 2 once OK is pressed.
                      radios[3]->click();
                      radios[6]->click();
                      Child<QPushButton>(dialog, "Button2").click();
                  });
    ASSERT_TRUE(opened);
    EXPECT_EQ(Zone2()->HoldUnit.load(), 3);
    EXPECT_EQ(Zone2()->SpeedUnit.load(), 2);
    // The units dialog's OK saves by itself once, and control returns to the still-open device
    // dialog.
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(device.isVisible()) << "back in the device dialog";
    device.reject();
}

TEST_F(PlantDialogs, ADialogGoesWhileAFieldHasTheFocus) {
    // Owned by a unique_ptr here, not by the fixture, so it can be destroyed in the middle of the
    // test.
    auto dialog = std::make_unique<ui::TFormDeviceSettings>(nullptr, choosers, units);
    dialog->Prepare(Zone1(), ProtocolKind::Dorvi, *this);
    ASSERT_TRUE(ShowActive(*dialog));
    QLineEdit& max = Child<QLineEdit>(*dialog, "SpinEdit_GraphMax");
    max.setFocus();
    // Focus arrives through the event loop, so the test waits for it before destroying the dialog.
    ASSERT_TRUE(QTest::qWaitFor([&] { return max.hasFocus(); }));
    // Destroying the dialog takes the focus away from the field; the zero save count shows that
    // leaving the field stored nothing.
    dialog.reset();  // the field's leaving must not reach the dialog's parts that have gone
    EXPECT_EQ(saves, 0);
}

TEST_F(PlantDialogs, TheGroupDialogTakesANewSpeedAndCaption) {
    group.Prepare(plant.groups[0], *this);
    ASSERT_TRUE(ShowActive(group));
    EXPECT_EQ(group.windowTitle(), QString::fromUtf8("Параметры группы"));
    QLineEdit& speed = Child<QLineEdit>(group, "SpinEdit_GraphSpd");
    // A speed of 0 is refused when the field is left, and the field shows 60.
    TypeAndLeave(speed, QStringLiteral("0"));
    EXPECT_EQ(speed.text(), QStringLiteral("60"));
    speed.setFocus();
    speed.selectAll();
    // "30" shows the warning label while it is being typed, as the device dialog does.
    QTest::keyClicks(&speed, QStringLiteral("30"));
    EXPECT_TRUE(Child<QLabel>(group, "Label10").isVisible());
    QLineEdit& min = Child<QLineEdit>(group, "SpinEdit_GraphMin");
    min.setFocus();
    min.selectAll();
    // The group's minimum field takes at most four characters, so "12345" becomes "1234".
    QTest::keyClicks(&min, QStringLiteral("12345"));
    EXPECT_EQ(min.text(), QStringLiteral("1234")) << "four characters";
    TypeAndLeave(Child<QLineEdit>(group, "Edit_Caption"), QString::fromUtf8("Печь А"));
    Child<QPushButton>(group, "Button2").click();
    EXPECT_EQ(plant.groups[0]->GraphSpd.load(), 30);
    // The minimum is not taken because 1234 is not below the maximum 1000; the caption and the
    // speed are stored.
    EXPECT_EQ(plant.groups[0]->GraphMin.load(), 0.0f) << "1234 is not below the maximum 1000";
    EXPECT_EQ(plant.groups[0]->Caption.Get(), "Печь А");
    // After OK the zones of the group follow the group's new speed 30.
    EXPECT_EQ(Zone1()->Graph().GroupRate(), 30u);
    EXPECT_EQ(saves, 1);
}

}  // namespace
