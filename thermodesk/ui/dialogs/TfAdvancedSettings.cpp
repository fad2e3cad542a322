/*
 * The units dialog holds two radio groups, hold-time unit and speed unit. Prepare checks the
 * presenter's current choices. OK hands the checked ids back to the presenter and applies them
 * through the host.
 */
#include "thermodesk/ui/dialogs/TfAdvancedSettings.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "thermodesk/ui/dialogs/PlantDialog.h"

namespace thermodesk::ui {
namespace {

// Each radio button's id is its index in `items`, so checkedId maps straight to the presenter's
// unit index; the group box owns the button group.
template <std::size_t N>
QButtonGroup* UnitBox(QWidget* parent, QLayout* into, const char* title, const char* name,
                      const std::array<const char*, N>& items) {
    auto* box = new QGroupBox(QString::fromUtf8(title), parent);
    box->setObjectName(QString::fromLatin1(name));
    auto* column = new QVBoxLayout(box);
    auto* group = new QButtonGroup(box);
    for (std::size_t i = 0; i < N; ++i) {
        auto* choice = new QRadioButton(QString::fromUtf8(items[i]), box);
        group->addButton(choice, static_cast<int>(i));
        column->addWidget(choice);
    }
    into->addWidget(box);
    return group;
}

// An id with no button, such as -1, leaves every button unchecked.
void Check(QButtonGroup* group, int id) {
    if (QAbstractButton* button = group->button(id)) {
        button->setChecked(true);
        return;
    }
    // No entry chosen: none checked.
    group->setExclusive(false);
    for (QAbstractButton* button : group->buttons()) button->setChecked(false);
    group->setExclusive(true);
}

}  // namespace

TfAdvancedSettings::TfAdvancedSettings(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fAdvancedSettings"));
    setWindowTitle(QString::fromUtf8(dialogs::kUnitsDialogTitle));
    SetDialogFrame(*this);

    auto* layout = new QVBoxLayout(this);
    auto* boxes = new QHBoxLayout;
    layout->addLayout(boxes);
    rgHoldUnit_ = UnitBox(this, boxes, "Время выдержки", "rgHoldUnit", dialogs::kHoldUnitItems);
    rgSpeedUnit_ = UnitBox(this, boxes, "Скорость", "rgSpeedUnit", dialogs::kSpeedUnitItems);

    const OkCancel buttons = NewOkCancel(*this);
    layout->addLayout(buttons.row);
    connect(buttons.ok, &QPushButton::clicked, this, &TfAdvancedSettings::Button2Click);
    // The smallest size the dialog may take.
    setMinimumSize(273, 188);
}

void TfAdvancedSettings::Prepare(std::shared_ptr<CDevice> device, dialogs::PlantEditHost& host) {
    // Kept for OK; Run is the only place that sets it.
    host_ = &host;
    presenter_.Show(std::move(device));
    Check(rgHoldUnit_, presenter_.HoldUnit());
    Check(rgSpeedUnit_, presenter_.SpeedUnit());
}

int TfAdvancedSettings::Run(std::shared_ptr<CDevice> device, dialogs::PlantEditHost& host) {
    Prepare(std::move(device), host);
    return exec();
}

void TfAdvancedSettings::Button2Click() {
    // checkedId is -1 when nothing is checked, and that value goes to the presenter unchanged.
    presenter_.ChooseHoldUnit(rgHoldUnit_->checkedId());
    presenter_.ChooseSpeedUnit(rgSpeedUnit_->checkedId());
    // Without a host from a Prepare call, OK only closes the dialog.
    if (host_) presenter_.Ok(*host_);
    accept();
}

}  // namespace thermodesk::ui
