/*
 * Builds the settings dialog and maps a SettingsForm onto its controls and back. Show copies the
 * form into shown_, sets the margin boxes' limits from the form before their values, and fills
 * every control. Form starts from shown_, so form fields without a control pass through unchanged,
 * and then overwrites each edited one. The browse button and leaving the folder field both route
 * the folder text through the presenter's folder rules, with appDir_ as the base.
 */
#include "trendscope/ui/SettingsDialog.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "trendscope/ui/DialogParts.h"
#include "trendscope/viewer/SettingsPresenter.h"

namespace trendscope::ui {
namespace {

// The box keeps QSpinBox's default minimum of 0 and takes kMaxMarginMm as its maximum. Show
// narrows the range for each form.
QSpinBox* MarginBox(QWidget* parent, const char* name) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setMaximum(kMaxMarginMm);
    return box;
}

void SetLimits(QSpinBox* box, FieldLimits limits) {
    box->setRange(limits.minimum, limits.maximum);
}

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

SettingsDialog::SettingsDialog(ViewerDialogs& dialogs, std::string appDir, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs), appDir_(std::move(appDir)) {
    setObjectName(QStringLiteral("TForm_Settings"));
    setWindowTitle(QStringLiteral("Настройки"));
    top_ = MarginBox(this, "CSpinEdit_Top");
    left_ = MarginBox(this, "CSpinEdit_Left");
    right_ = MarginBox(this, "CSpinEdit_Right");
    bottom_ = MarginBox(this, "CSpinEdit_Bottom");
    fontSize_ = new QSpinBox(this);
    fontSize_->setObjectName(QStringLiteral("Edit_FontSize"));
    // The font size range is fixed once here. The margin ranges depend on the form and are set in
    // Show.
    SetLimits(fontSize_, kFontSizeLimits);
    folder_ = new QLineEdit(this);
    folder_->setObjectName(QStringLiteral("Edit_ExpFolder"));
    QPushButton* browse = DialogButton(this, QStringLiteral(". . ."), "Button3");
    subfolders_ = new QCheckBox(QStringLiteral("Поиск протоколов в подкаталогах"), this);
    subfolders_->setObjectName(QStringLiteral("CB_BrowseSubfolders"));
    const OkCancel closing = OkCancelButtons(this, "BitBtn1", "BitBtn2");
    ok_ = closing.ok;

    // The four margins around a small picture of the page.
    auto* page = new QFrame(this);
    page->setFrameShape(QFrame::Box);
    page->setFixedSize(84, 60);
    page->setAutoFillBackground(true);
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, Qt::white);
    page->setPalette(palette);
    auto* margins = new QGridLayout;
    // The label spans all three columns of row 0. Top sits above the page picture, bottom below
    // it, and left and right beside it, so each box is on the side of the page it measures.
    margins->addWidget(new QLabel(QStringLiteral("Поля печати, мм "), this), 0, 0, 1, 3);
    margins->addWidget(top_, 1, 1, Qt::AlignHCenter);
    margins->addWidget(left_, 2, 0, Qt::AlignVCenter);
    margins->addWidget(page, 2, 1, Qt::AlignCenter);
    margins->addWidget(right_, 2, 2, Qt::AlignVCenter);
    margins->addWidget(bottom_, 3, 1, Qt::AlignHCenter);

    auto* font = new QHBoxLayout;
    font->addWidget(new QLabel(QStringLiteral("Размер шрифта"), this));
    font->addWidget(fontSize_);
    font->addStretch();
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(folder_, 1);
    folderRow->addWidget(browse);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(margins);
    layout->addLayout(font);
    layout->addWidget(new QLabel(QStringLiteral("Каталог импорта протоколов"), this));
    layout->addLayout(folderRow);
    layout->addWidget(subfolders_);
    layout->addLayout(closing.row);
    // SetFixedSize ties the dialog's size to its layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(browse, &QPushButton::clicked, this, &SettingsDialog::ChooseFolder);
    connect(folder_, &QLineEdit::editingFinished, this,
            [this] { folder_->setText(Text(FolderFieldLeft(folder_->text().toStdString()))); });
    // The margins go round top, left, bottom, right; the font size leads to the folder, the folder to "ОК"
    // (leaving the folder adds its separator).
    new EnterMovesFocus(this, {{top_, left_},
                               {left_, bottom_},
                               {bottom_, right_},
                               {right_, top_},
                               {fontSize_, folder_},
                               {folder_, ok_}});
}

void SettingsDialog::Show(const SettingsForm& form) {
    shown_ = form;
    folder_->setText(Text(form.folder));
    // Limits must come before values. QSpinBox clamps setValue to its current range, so setting
    // values first could cut a margin to the previous form's limits.
    for (QSpinBox* box : {left_, right_}) SetLimits(box, HorizontalMarginLimits(form));
    for (QSpinBox* box : {top_, bottom_}) SetLimits(box, VerticalMarginLimits(form));
    left_->setValue(form.left);
    right_->setValue(form.right);
    top_->setValue(form.top);
    bottom_->setValue(form.bottom);
    fontSize_->setValue(form.fontSize);
    subfolders_->setChecked(form.browseSubFolders);
    // Focus starts on the top margin, the first box in the Enter cycle.
    top_->setFocus();
}

SettingsForm SettingsDialog::Form() const {
    // Copying shown_ first keeps the form fields this dialog has no control for as Show received
    // them.
    SettingsForm form = shown_;
    form.folder = folder_->text().toStdString();
    form.left = left_->value();
    form.right = right_->value();
    form.top = top_->value();
    form.bottom = bottom_->value();
    form.fontSize = fontSize_->value();
    form.browseSubFolders = subfolders_->isChecked();
    return form;
}

void SettingsDialog::ChooseFolder() {
    const std::string current = folder_->text().toStdString();
    // The chooser starts from a folder derived from appDir_ and the current text. On cancel,
    // chosen is nullopt, and FolderFieldAfterChooser decides what the field shows.
    const std::optional<std::string> chosen = dialogs_.ChooseFolder(FolderChooserStart(appDir_, current));
    folder_->setText(Text(FolderFieldAfterChooser(appDir_, current, chosen)));
}

}  // namespace trendscope::ui
