/*
 * Builds the filter dialog: two mask fields, for the detail and the operation, and a pair of radio
 * buttons choosing how the masks are joined. Show loads an ArchiveFilter into the widgets and puts
 * the focus on the detail field. Filter reads the widgets back into a new ArchiveFilter, with both
 * masks passed through TrimControls. The dialog never applies the filter itself; its owner reads
 * Filter once the dialog is accepted.
 */
#include "trendscope/ui/FilterDialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "trendscope/reader/TextFields.h"
#include "trendscope/ui/DialogParts.h"

namespace trendscope::ui {

FilterDialog::FilterDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFormFilter"));
    setWindowTitle(QStringLiteral("Фильтр"));
    detail_ = new QLineEdit(this);
    detail_->setObjectName(QStringLiteral("EditDetailFilter"));
    operation_ = new QLineEdit(this);
    operation_->setObjectName(QStringLiteral("EditOperationFilter"));
    and_ = new QRadioButton(QStringLiteral("И"), this);
    and_->setObjectName(QStringLiteral("RadioButton_AND"));
    or_ = new QRadioButton(QStringLiteral("ИЛИ"), this);
    or_->setObjectName(QStringLiteral("RadioButton_OR"));
    // The OK button is kept as a member so that Enter in the operation field can move the focus
    // onto it.
    const OkCancel closing = OkCancelButtons(this, "Button1", "Button2");
    ok_ = closing.ok;

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Деталь"), detail_);
    fields->addRow(QStringLiteral("Операция"), operation_);
    auto* joins = new QHBoxLayout;
    joins->addWidget(and_);
    joins->addWidget(or_);
    joins->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(joins);
    layout->addLayout(closing.row);
    setMinimumWidth(320);

    // The helper is parented to the dialog, so it lives exactly as long as the dialog. Enter goes
    // from the detail field to the operation field, and from there to OK.
    new EnterMovesFocus(this, {{detail_, operation_}, {operation_, ok_}});
}

void FilterDialog::Show(const ArchiveFilter& filter) {
    detail_->setText(QString::fromStdString(filter.DetailFilter));
    operation_->setText(QString::fromStdString(filter.OperationFilter));
    (filter.FilterAnd ? and_ : or_)->setChecked(true);
    detail_->setFocus();
}

ArchiveFilter FilterDialog::Filter() const {
    ArchiveFilter filter;
    filter.DetailFilter = std::string(TrimControls(detail_->text().toStdString()));
    filter.OperationFilter = std::string(TrimControls(operation_->text().toStdString()));
    filter.FilterAnd = and_->isChecked();
    return filter;
}

}  // namespace trendscope::ui
