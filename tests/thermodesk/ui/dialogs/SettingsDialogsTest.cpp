// The program settings dialog and the about box, clicked as an operator does.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include "tests/thermodesk/ui/dialogs/DialogDriver.h"
#include "thermodesk/ui/dialogs/TfrmAbout.h"
#include "thermodesk/ui/dialogs/TfrmSettings.h"

namespace {

using namespace thermodesk;
using namespace dialog_testing;
using dialogs::ProgramSettings;

// Settings as they run: port, baud rate, protocol, two "0" fields, the remote password and a last
// flag; true in that flag shows CB_AllowRunStop unchecked, and checking the box gives false in
// Choice().
const ProgramSettings kRunning{"/tmp/plant/link", 19200, ProtocolKind::Dorvi, "0", "0", "секрет", true};

TEST(SettingsDialog, ShowsTheRunningSettingsWithTheTypedPortAndAMaskedPassword) {
    // The second argument lists the ports offered in the editable port list.
    ui::TfrmSettings dialog(nullptr, {"/dev/ttyS0", "/dev/ttyUSB0"});
    dialog.Prepare(kRunning);
    ASSERT_TRUE(ShowActive(dialog));
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("Общие настройки"));
    auto& port = Child<QComboBox>(dialog, "Edit_ComPort");
    EXPECT_TRUE(port.isEditable());
    EXPECT_EQ(port.count(), 2);
    // The running port is not among the two listed ones, yet it is shown as the current text
    // because the list is editable.
    EXPECT_EQ(port.currentText(), QStringLiteral("/tmp/plant/link"));
    EXPECT_EQ(Child<QComboBox>(dialog, "EditComSpeed").currentText(), QStringLiteral("19200"));
    EXPECT_EQ(Child<QComboBox>(dialog, "CB_Protocol").currentText(), QString::fromUtf8("ДОРВИ"));
    // The remote OPC panel is enabled only when the protocol is OPC, so it is disabled under
    // Dorvi.
    EXPECT_FALSE(Child<QWidget>(dialog, "PanelRemoteOPC").isEnabled());
    EXPECT_FALSE(Child<QCheckBox>(dialog, "CB_AllowRunStop").isChecked());
    EXPECT_EQ(Child<QCheckBox>(dialog, "CB_AllowRunStop").text(),
              QString::fromUtf8("Разрешить запуск/останов программ"));

    dialog.reject();

    ProgramSettings opc = kRunning;
    opc.protocol = ProtocolKind::Opc;
    dialog.Prepare(opc);
    ASSERT_TRUE(ShowActive(dialog));
    EXPECT_TRUE(Child<QWidget>(dialog, "PanelRemoteOPC").isEnabled());
    auto& password = Child<QLineEdit>(dialog, "EditRemotePass");
    EXPECT_EQ(password.text(), QString::fromUtf8("секрет"));
    EXPECT_EQ(password.echoMode(), QLineEdit::Password);
    // ShowRemotePass switches the password between masked and plain.
    Child<QCheckBox>(dialog, "ShowRemotePass").click();
    EXPECT_EQ(password.echoMode(), QLineEdit::Normal);
    dialog.reject();
    dialog.Prepare(opc);
    // Prepare alone, without showing the dialog again, masks the password once more.
    EXPECT_EQ(password.echoMode(), QLineEdit::Password) << "masked again at every show";
}

TEST(SettingsDialog, OkGivesTheChoiceAndEscapeOnAnyControlNothing) {
    ui::TfrmSettings dialog(nullptr, {"/dev/ttyS0"});
    dialog.Prepare(kRunning);
    ASSERT_TRUE(ShowActive(dialog));
    auto& protocol = Child<QComboBox>(dialog, "CB_Protocol");
    protocol.setFocus();
    // End picks the last protocol, OPC, which enables the remote panel and disables the port list.
    QTest::keyClick(&protocol, Qt::Key_End);
    EXPECT_EQ(protocol.currentText(), QStringLiteral("OPC"));
    EXPECT_TRUE(Child<QWidget>(dialog, "PanelRemoteOPC").isEnabled());
    EXPECT_FALSE(Child<QComboBox>(dialog, "Edit_ComPort").isEnabled());
    // Up moves to the protocol before OPC, the one Choice() reports below, and the remote panel is
    // disabled again.
    QTest::keyClick(&protocol, Qt::Key_Up);
    EXPECT_FALSE(Child<QWidget>(dialog, "PanelRemoteOPC").isEnabled());
    auto& rate = Child<QComboBox>(dialog, "EditComSpeed");
    rate.setFocus();
    // End picks the last rate in the list, 115200.
    QTest::keyClick(&rate, Qt::Key_End);
    auto& port = Child<QComboBox>(dialog, "Edit_ComPort");
    port.setFocus();
    port.lineEdit()->selectAll();
    QTest::keyClicks(port.lineEdit(), QStringLiteral("/dev/ttyUSB7"));
    Child<QCheckBox>(dialog, "CB_AllowRunStop").click();
    // The password is set while its panel is disabled; Choice() below still reports the new value.
    TypeAndLeave(Child<QLineEdit>(dialog, "EditRemotePass"), QStringLiteral("новый"));
    Child<QPushButton>(dialog, "Button2").click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Choice(),
              (ProgramSettings{"/dev/ttyUSB7", 115200, ProtocolKind::TavirOpc, "0", "0", "новый", false}));

    // Starts holding a value, so has_value() being false proves that Run returned nullopt and did
    // not just leave the variable alone.
    std::optional<ProgramSettings> choice = ProgramSettings{};
    ASSERT_TRUE(WithModal(
        [&] { choice = dialog.Run(kRunning); },
        [&](QWidget&) { QTest::keyClick(&Child<QComboBox>(dialog, "EditComSpeed"), Qt::Key_Escape); }));
    EXPECT_FALSE(choice.has_value());
}

TEST(AboutBox, TitleVersionAndLogo) {
    ui::TfrmAbout about(nullptr, QString::fromUtf8("ТАВИР Менеджер"));
    about.show();
    EXPECT_EQ(about.windowTitle(), QString::fromUtf8("О программе"));
    EXPECT_EQ(Child<QLabel>(about, "stTitle").text(), QString::fromUtf8("ТАВИР Менеджер"));
    EXPECT_TRUE(Child<QLabel>(about, "stTitle").font().bold());
    EXPECT_TRUE(Child<QLabel>(about, "stVersion").text().startsWith(QString::fromUtf8("Версия: ")));
    // Three dots in the version text, so it has four numbers.
    EXPECT_EQ(Child<QLabel>(about, "stVersion").text().count(QLatin1Char('.')), 3);
    // The logo pixmap is loaded, so the picture is not null.
    EXPECT_FALSE(Child<QLabel>(about, "Image1").pixmap().isNull()) << "the logo comes with the program";
    Child<QPushButton>(about, "Button2").click();
    EXPECT_FALSE(about.isVisible());
}

}  // namespace
