#include "thermodesk/ui/dialogs/TFormGroupSettings.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "thermodesk/ui/dialogs/FieldEdit.h"

namespace thermodesk::ui {
namespace {

using dialogs::GroupField;

constexpr QSize kWindowSize{334, 203};

}  // namespace

TFormGroupSettings::TFormGroupSettings(QWidget* parent) : PlantDialog(parent) {
    setObjectName(QStringLiteral("FormGroupSettings"));
    setWindowTitle(QString::fromUtf8(dialogs::kGroupDialogTitle));
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("Button2"));
    ok_->setDefault(true);
    auto* cancel = new QPushButton(QString::fromUtf8("Отмена"), this);
    cancel->setObjectName(QStringLiteral("Button3"));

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
    warning_ = new QLabel(QString::fromUtf8(dialogs::kSpeedWarningText), this);
    warning_->setObjectName(QStringLiteral("Label10"));
    warning_->setStyleSheet(QStringLiteral("color: red"));
    warning_->setWordWrap(true);
    layout->addWidget(warning_);
    layout->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok_, &QPushButton::clicked, this, &TFormGroupSettings::Button2Click);
    connect(cancel, &QPushButton::clicked, this, &TFormGroupSettings::reject);
    AddEscapeTarget(ok_);
    AddEscapeTarget(cancel);
}

QLineEdit* TFormGroupSettings::Edit(GroupField field, const char* name) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(name));
    edits_[field] = edit;
    AddEscapeTarget(edit);
    FieldEdit::Actions actions{[this, field](std::string text) { presenter_.Type(field, std::move(text)); }, {},
                               [this] { Sync(); }};
    if (field != GroupField::Caption) actions.left = [this, field] { presenter_.Leave(field); };
    new FieldEdit(edit, ok_, std::move(actions));
    return edit;
}

void TFormGroupSettings::Prepare(std::shared_ptr<CGroup> group, dialogs::PlantEditHost& host) {
    host_ = &host;
    presenter_.Show(std::move(group));
    Sync();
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

void TFormGroupSettings::Button2Click() {
    if (host_) presenter_.Ok(*host_);
    accept();
}

void TFormGroupSettings::reject() {
    presenter_.Cancel();
    PlantDialog::reject();
}

}  // namespace thermodesk::ui
