/*
 * Checks the port dialog on its own: its texts, the system ports in an editable list with nothing
 * picked, the nine speeds from 1200 to 57600, and how OK turns the picks into a PortChoice.
 */
#include "lineprobe/ui/TComForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using lineprobe::PortChoice;
using lineprobe::TComForm;

QComboBox* Combo(TComForm& form, const char* name) {
    return form.findChild<QComboBox*>(QString::fromLatin1(name));
}
QCheckBox* Check(TComForm& form, const char* name) {
    return form.findChild<QCheckBox*>(QString::fromLatin1(name));
}

TEST(PortDialog, ShowsItsTextsTheSystemPortsAndThePreset) {
    // The preset's speed field of 9 selects the last list entry, 57600. RTS is on and DTR off. The
    // empty port name leaves the port list unpicked.
    TComForm form({"/dev/ttyS0", "/dev/ttyUSB0"}, PortChoice{0, "", 9, true, false});
    form.show();
    EXPECT_EQ(form.windowTitle(), QString::fromUtf8("COM порт"));
    QStringList labels;
    for (const QLabel* label : form.findChildren<QLabel*>()) labels << label->text();
    EXPECT_EQ(labels, (QStringList{QString::fromUtf8("Порт:"), QString::fromUtf8("Скорость:")}));
    EXPECT_EQ(Check(form, "CheckBox1")->text(), QStringLiteral("RTS"));
    EXPECT_EQ(Check(form, "CheckBox2")->text(), QStringLiteral("DTR"));
    EXPECT_EQ(form.findChild<QPushButton*>(QStringLiteral("Button1"))->text(), QStringLiteral("OK"));

    QComboBox* ports = Combo(form, "ComboBox1");
    EXPECT_TRUE(ports->isEditable());
    ASSERT_EQ(ports->count(), 2);
    EXPECT_EQ(ports->itemText(1), QStringLiteral("/dev/ttyUSB0"));
    // With no preset port, nothing is picked and the edit field stays empty.
    EXPECT_EQ(ports->currentIndex(), -1);
    EXPECT_EQ(ports->currentText(), QString());

    QComboBox* rates = Combo(form, "ComboBox2");
    ASSERT_EQ(rates->count(), 9);
    EXPECT_EQ(rates->itemText(0), QStringLiteral("1200"));
    EXPECT_EQ(rates->itemText(8), QStringLiteral("57600"));
    EXPECT_EQ(rates->currentText(), QStringLiteral("57600"));
    EXPECT_TRUE(Check(form, "CheckBox1")->isChecked());
    EXPECT_FALSE(Check(form, "CheckBox2")->isChecked());
}

TEST(PortDialog, OkTakesAListedPortOrATypedPath) {
    TComForm listed({"/dev/ttyS0", "/dev/ttyUSB0"}, PortChoice{});
    listed.show();
    Combo(listed, "ComboBox1")->setCurrentIndex(1);
    Combo(listed, "ComboBox2")->setCurrentIndex(3);
    Check(listed, "CheckBox2")->setChecked(true);
    listed.findChild<QPushButton*>(QStringLiteral("Button1"))->click();
    EXPECT_EQ(listed.result(), QDialog::Accepted);
    // The speed field comes back one above the list index, so index 3 gives 4. The port is the
    // picked list item.
    EXPECT_EQ(listed.Choice(), (PortChoice{2, "/dev/ttyUSB0", 4, false, true}));

    TComForm typed({"/dev/ttyS0"}, PortChoice{});
    typed.show();
    // A typed path that is not in the list is taken as it stands; speed index 5 gives 6.
    Combo(typed, "ComboBox1")->setEditText(QStringLiteral("/tmp/sim/ttyLINE"));
    Combo(typed, "ComboBox2")->setCurrentIndex(5);
    typed.findChild<QPushButton*>(QStringLiteral("Button1"))->click();
    EXPECT_EQ(typed.Choice(), (PortChoice{2, "/tmp/sim/ttyLINE", 6, false, false}));
}

}  // namespace
