/*
 * Builds the group dialog: a caption and three graph fields bound to the presenter, plus the speed
 * warning. Prepare loads a group, and each field change syncs the texts and the warning back from
 * the presenter.
 */
#include "thermodesk/ui/dialogs/TFormGroupSettings.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "thermodesk/ui/dialogs/FieldEdit.h"

namespace thermodesk::ui {
namespace {

using dialogs::GroupField;

// The smallest size; Prepare widens it to the layout's minimum.
constexpr QSize kWindowSize{334, 203};

}  // namespace

TFormGroupSettings::TFormGroupSettings(QWidget* parent) : PlantDialog(parent) {
    setObjectName(QStringLiteral("FormGroupSettings"));
    setWindowTitle(QString::fromUtf8(dialogs::kGroupDialogTitle));
    // Made first, because Edit needs ok_ as the target of Enter.
    const OkCancel buttons = NewOkCancel(*this);
    ok_ = buttons.ok;
    auto* layout = new QVBoxLayout(this);
    auto* caption = new QHBoxLayout;
    caption->addWidget(new QLabel(QString::fromUtf8("Название"), this));
    caption->addWidget(Edit(GroupField::Caption, "Edit_Caption"));
    layout->addLayout(caption);
    auto* graph = new QGroupBox(QString::fromUtf8("График"), this);
    auto* fields = new QGridLayout(graph);
    fields->addWidget(new QLabel(QString::fromUtf8("Минимум"), graph), 0, 0);
    fields->addWidget(Edit(GroupField::GraphMin, "SpinEdit_GraphMin"), 0, 1);
    fields->addWidget(new QLabel(QString::fromUtf8("Максимум"), graph), 0, 2);
    fields->addWidget(Edit(GroupField::GraphMax, "SpinEdit_GraphMax"), 0, 3);
    fields->addWidget(new QLabel(QString::fromUtf8("Скорость"), graph), 1, 0);
    fields->addWidget(Edit(GroupField::GraphSpd, "SpinEdit_GraphSpd"), 1, 1);
    layout->addWidget(graph);
    warning_ = NewSpeedWarning(this);
    layout->addWidget(warning_);
    layout->addStretch();
    layout->addLayout(buttons.row);
    connect(ok_, &QPushButton::clicked, this, &TFormGroupSettings::Button2Click);
    // The fields register themselves in Edit; together with these two buttons they are the only
    // Escape targets.
    AddEscapeTarget(ok_);
    AddEscapeTarget(buttons.cancel);
}

QLineEdit* TFormGroupSettings::Edit(GroupField field, const char* name) {
    // Only the caption is left unvalidated on leaving.
    QLineEdit* edit =
        NewFieldEdit(this, ok_, presenter_, field, name, field != GroupField::Caption, [this] { Sync(); });
    edits_[field] = edit;
    AddEscapeTarget(edit);
    return edit;
}

void TFormGroupSettings::Prepare(std::shared_ptr<CGroup> group, dialogs::PlantEditHost& host) {
    SetHost(host);
    presenter_.Show(std::move(group));
    Sync();
    // For example, a minimum size hint of 300×220 gives a fixed size of 334×220.
    setFixedSize(kWindowSize.expandedTo(minimumSizeHint()));
}

int TFormGroupSettings::Run(std::shared_ptr<CGroup> group, dialogs::PlantEditHost& host) {
    Prepare(std::move(group), host);
    return exec();
}

void TFormGroupSettings::Sync() {
    for (const auto& [field, edit] : edits_) SetTextKeepingCursor(edit, presenter_.Text(field));
    warning_->setVisible(presenter_.SpeedWarning());
}

}  // namespace thermodesk::ui
