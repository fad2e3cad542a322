/*
 * A dialog that lets the user pick the tolerance band, either by furnace class or as a width in
 * °C. MakeWindowReport opens it with the current band. If the dialog is accepted it asks for a PDF
 * path, builds the reports and writes the PDF. It collects every unreadable file and any write
 * error into one warning. It returns the band the user chose so the caller can keep it, and
 * returns nothing on cancel.
 */
#include "trendscope/reportui/ReportDialog.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <filesystem>
#include <sstream>

#include "trendscope/report/ReportMode.h"
#include "trendscope/reportui/ReportPdf.h"

namespace trendscope::reportui {

ReportDialog::ReportDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Отчёт о качестве процесса"));
    setObjectName(QStringLiteral("ReportDialog"));
    byClass_ = new QRadioButton(QStringLiteral("Класс печи"), this);
    byClass_->setObjectName(QStringLiteral("ReportByClass"));
    furnaceClass_ = new QSpinBox(this);
    furnaceClass_->setObjectName(QStringLiteral("ReportClass"));
    furnaceClass_->setRange(1, 6);
    byBand_ = new QRadioButton(QStringLiteral("Допуск ±, °C"), this);
    byBand_->setObjectName(QStringLiteral("ReportByBand"));
    band_ = new QDoubleSpinBox(this);
    band_->setObjectName(QStringLiteral("ReportBand"));
    band_->setRange(0.1, 1000);
    band_->setDecimals(1);
    // The C locale makes the box use a decimal point whatever the system locale is.
    band_->setLocale(QLocale::c());
    auto* grid = new QGridLayout;
    grid->addWidget(byClass_, 0, 0);
    grid->addWidget(furnaceClass_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("(1–6: ±3, 6, 8, 10, 14, 28 °C)"), this), 0, 2);
    grid->addWidget(byBand_, 1, 0);
    grid->addWidget(band_, 1, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("ОК"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Each radio button enables its own spin box, so only the chosen kind of band can be edited.
    connect(byClass_, &QRadioButton::toggled, furnaceClass_, &QWidget::setEnabled);
    connect(byBand_, &QRadioButton::toggled, band_, &QWidget::setEnabled);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Допуск вокруг уставки для выбранных протоколов:"), this));
    layout->addLayout(grid);
    layout->addWidget(buttons);
    // Runs last, once every widget exists, so the dialog always opens in a consistent state.
    SetBand(*report::BandOfClass(report::kDefaultFurnaceClass));
}

void ReportDialog::SetBand(const report::Band& band) {
    // Both buttons are set explicitly, so the state is right whichever one was checked before.
    byClass_->setChecked(band.furnaceClass.has_value());
    byBand_->setChecked(!band.furnaceClass);
    furnaceClass_->setValue(band.furnaceClass.value_or(report::kDefaultFurnaceClass));
    furnaceClass_->setEnabled(band.furnaceClass.has_value());
    // The width box also shows a class's half-width, so switching to a width starts from the
    // class's value.
    band_->setValue(band.halfWidth);
    band_->setEnabled(!band.furnaceClass);
}

report::Band ReportDialog::Band() const {
    // The spin box range is 1–6, so BandOfClass always returns a value here.
    if (byClass_->isChecked()) return *report::BandOfClass(furnaceClass_->value());
    return {band_->value(), std::nullopt};
}

std::optional<report::Band> MakeWindowReport(QWidget* parent, const std::vector<std::string>& files,
                                             const report::Band& band, const std::string& folder,
                                             const PdfChooser& choosePdf) {
    ReportDialog dialog(parent);
    dialog.SetBand(band);
    // Cancel returns nothing, so the caller keeps its old band.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const report::Band chosen = dialog.Band();
    const std::string suggested = (std::filesystem::path(folder) / "отчёт.pdf").string();
    const std::optional<std::string> path = choosePdf(suggested);
    // Declining or leaving the PDF path empty still returns the accepted band, but no report is
    // built.
    if (!path || path->empty()) return chosen;
    report::ReportOptions options;
    options.Files = files;
    options.Band = chosen;
    std::ostringstream problems;
    bool failed = false;
    const auto reports = report::BuildReports(options, problems, failed);
    std::string error;
    // The PDF is written even when some files could not be read; all problems appear in one
    // warning.
    if (!WriteReportPdf(reports, *path, &error)) problems << error << '\n';
    if (!problems.str().empty()) {
        QMessageBox::warning(parent, QStringLiteral("Отчёт о качестве процесса"),
                             QString::fromStdString(problems.str()).trimmed());
    }
    return chosen;
}

}  // namespace trendscope::reportui
