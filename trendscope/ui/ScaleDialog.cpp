#include "trendscope/ui/ScaleDialog.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/text/Numbers.h"
#include "trendscope/chart/ValueAxis.h"
#include "trendscope/ui/DialogParts.h"

namespace trendscope::ui {
namespace {

std::optional<double> NumberIn(const QLineEdit* field) {
    return text::ParseDecimal(field->text().toStdString());
}

QString FieldText(double value) {
    return QString::fromStdString(ScaleFieldText(value));
}

}  // namespace

ScaleDialog::ScaleDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TfrmScale"));
    setWindowTitle(QStringLiteral("Масштаб"));
    min_ = new QLineEdit(this);
    min_->setObjectName(QStringLiteral("YScaleMin"));
    max_ = new QLineEdit(this);
    max_->setObjectName(QStringLiteral("YScaleMax"));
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
        min_->setText(QString::fromStdString(text::FormatShortest(defaultMin_)));
        max_->setText(QString::fromStdString(text::FormatShortest(defaultMax_)));
    });
    connect(min_, &QLineEdit::editingFinished, this, [this] { FieldLeft(min_, lastMin_); });
    connect(max_, &QLineEdit::editingFinished, this, [this] { FieldLeft(max_, lastMax_); });
    new EnterMovesFocus(this, {{min_, max_}, {max_, ok_}});
}

void ScaleDialog::Show(double min, double max, double defaultMin, double defaultMax) {
    lastMin_ = min;
    lastMax_ = max;
    defaultMin_ = defaultMin;
    defaultMax_ = defaultMax;
    min_->setText(FieldText(min));
    max_->setText(FieldText(max));
    min_->setFocus();
}

std::optional<std::pair<double, double>> ScaleDialog::Range() const {
    const std::optional<double> min = NumberIn(min_), max = NumberIn(max_);
    if (!min || !max) return std::nullopt;
    return std::make_pair(*min, *max);
}

void ScaleDialog::FieldLeft(QLineEdit* field, double& lastValid) {
    if (const std::optional<double> number = NumberIn(field)) {
        lastValid = *number;
    } else {
        field->setText(FieldText(lastValid));
    }
}

}  // namespace trendscope::ui
