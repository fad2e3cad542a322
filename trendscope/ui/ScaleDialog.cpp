/*
 * Builds the Y-scale dialog and keeps its two fields in step with a ScalePresenter. Show opens the
 * presenter on a board and fills both fields. Leaving a field passes its text to the presenter,
 * and the field then shows the text the presenter returns. The defaults button resets the
 * presenter and refills both fields. Range parses the two field texts whenever it is asked.
 */
#include "trendscope/ui/ScaleDialog.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "trendscope/ui/DialogParts.h"

namespace trendscope::ui {
namespace {

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

ScaleDialog::ScaleDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TfrmScale"));
    setWindowTitle(QStringLiteral("Масштаб"));
    min_ = new QLineEdit(this);
    min_->setObjectName(QStringLiteral("YScaleMin"));
    max_ = new QLineEdit(this);
    max_->setObjectName(QStringLiteral("YScaleMax"));
    // OK and Cancel come as a button row, and the defaults button is inserted first in it.
    const OkCancel closing = OkCancelButtons(this, "BitBtn1", "BitBtn2");
    ok_ = closing.ok;
    QPushButton* defaults = DialogButton(this, QStringLiteral("По умолчанию"), "BitBtn3");

    auto* group = new QGroupBox(QStringLiteral(" Масштаб оси Y "), this);
    auto* fields = new QFormLayout(group);
    fields->addRow(QStringLiteral("мин "), min_);
    fields->addRow(QStringLiteral("макс"), max_);
    closing.row->insertWidget(0, defaults);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(closing.row);

    connect(defaults, &QPushButton::clicked, this, [this] {
        presenter_.Defaults();
        ShowFields();
    });
    // editingFinished fires on Enter or when the field loses focus, so each value is normalized as
    // soon as the user moves on.
    connect(min_, &QLineEdit::editingFinished, this,
            [this] { min_->setText(Text(presenter_.MinLeft(min_->text().toStdString()))); });
    connect(max_, &QLineEdit::editingFinished, this,
            [this] { max_->setText(Text(presenter_.MaxLeft(max_->text().toStdString()))); });
    // Enter moves from the minimum to the maximum, and from the maximum to OK.
    new EnterMovesFocus(this, {{min_, max_}, {max_, ok_}});
}

bool ScaleDialog::Show(const ChartBoard& board) {
    // When the presenter refuses, the fields keep their previous text and focus is left where it
    // was.
    if (!presenter_.Open(board)) return false;
    ShowFields();
    min_->setFocus();
    return true;
}

void ScaleDialog::ShowFields() {
    min_->setText(Text(presenter_.MinText()));
    max_->setText(Text(presenter_.MaxText()));
}

std::optional<std::pair<double, double>> ScaleDialog::Range() const {
    // Parsed from the texts as they stand, not from presenter state.
    return ScalePresenter::Range(min_->text().toStdString(), max_->text().toStdString());
}

}  // namespace trendscope::ui
