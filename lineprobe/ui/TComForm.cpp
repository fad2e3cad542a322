#include "lineprobe/ui/TComForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "lineprobe/core/ComDialogModel.h"
#include "lineprobe/core/Texts.h"

namespace lineprobe {
namespace {

// Copies each UTF-8 string into a QString for the combo boxes.
QStringList ToQt(const std::vector<std::string>& texts) {
    QStringList list;
    for (const std::string& text : texts) list << QString::fromStdString(text);
    return list;
}

}  // namespace

TComForm::TComForm(std::vector<std::string> systemPorts, PortChoice preset, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      systemPorts_(std::move(systemPorts)),
      choice_(std::move(preset)),
      ComboBox1(new QComboBox(this)),
      ComboBox2(new QComboBox(this)),
      CheckBox1(new QCheckBox(QString::fromUtf8(kRtsText), this)),
      CheckBox2(new QCheckBox(QString::fromUtf8(kDtrText), this)),
      Button1(new QPushButton(QString::fromUtf8(kOkText), this)) {
    setWindowTitle(QString::fromUtf8(kComDialogCaption));
    // Fixed object names let the widgets be found with findChild.
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    Button1->setObjectName(QStringLiteral("Button1"));
    // A pseudo-terminal or an adapter's stable symlink is not listed by the system; it is typed in.
    ComboBox1->setEditable(true);
    // NoInsert keeps typed paths out of the list, so list positions keep matching systemPorts_,
    // and AcceptComDialog numbers a typed path after them.
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->setMinimumContentsLength(16);
    // As the default button, OK is triggered by Enter.
    Button1->setDefault(true);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QString::fromUtf8(kPortLabel), this), 0, 0);
    grid->addWidget(ComboBox1, 0, 1);
    grid->addWidget(new QLabel(QString::fromUtf8(kRateLabel), this), 1, 0);
    grid->addWidget(ComboBox2, 1, 1);
    grid->addWidget(CheckBox1, 2, 0);
    grid->addWidget(CheckBox2, 2, 1);
    grid->addWidget(Button1, 3, 1, Qt::AlignRight);
    // The dialog takes exactly the size of its layout and cannot be resized.
    grid->setSizeConstraint(QLayout::SetFixedSize);

    connect(Button1, &QPushButton::clicked, this, &TComForm::Button1Click);
}

void TComForm::showEvent(QShowEvent* event) {
    // The widgets are refilled on every show from choice_, so a reopened dialog shows the last
    // accepted values.
    FormShow();
    QDialog::showEvent(event);
}

void TComForm::FormShow() {
    const ComDialogView view = ShowComDialog(systemPorts_, choice_);
    ComboBox1->clear();
    ComboBox1->addItems(ToQt(view.ports));
    // On an editable combo, changing the index overwrites the edit text (-1 clears it), so
    // setEditText must come after it to keep an unlisted path.
    ComboBox1->setCurrentIndex(view.portSelection);
    ComboBox1->setEditText(QString::fromStdString(view.portText));
    ComboBox2->clear();
    ComboBox2->addItems(ToQt(view.rates));
    // Index -1 leaves no speed selected.
    ComboBox2->setCurrentIndex(view.rateSelection);
    CheckBox1->setChecked(view.rts);
    CheckBox2->setChecked(view.dtr);
}

void TComForm::Button1Click() {
    const auto accepted =
        AcceptComDialog(systemPorts_, ComboBox1->currentText().toStdString(), ComboBox2->currentIndex(),
                        CheckBox1->isChecked(), CheckBox2->isChecked());
    // A rejected entry leaves the dialog open with no message, and choice_ unchanged.
    if (!accepted) return;
    choice_ = *accepted;
    accept();
}

}  // namespace lineprobe
