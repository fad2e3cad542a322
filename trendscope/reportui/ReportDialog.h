#pragma once
// "Отчёт о качестве" from the window: the tolerance band (furnace class or ±°C), then the PDF's name,
// then one page per chosen protocol. The rules are trendscope/report's; this binds widgets to them.
// User-interface thread.

#include <QDialog>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "trendscope/report/RunRules.h"

class QDoubleSpinBox;
class QRadioButton;
class QSpinBox;

namespace trendscope::reportui {

class ReportDialog final : public QDialog {
    Q_OBJECT
  public:
    explicit ReportDialog(QWidget* parent = nullptr);

    void SetBand(const report::Band& band);
    report::Band Band() const;

  private:
    QRadioButton* byClass_ = nullptr;
    QSpinBox* furnaceClass_ = nullptr;
    QRadioButton* byBand_ = nullptr;
    QDoubleSpinBox* band_ = nullptr;
};

// Where the PDF goes, asked with a suggested path; nothing: cancelled.
using PdfChooser = std::function<std::optional<std::string>(const std::string& suggested)>;

// Asks for the band (starting at `band`), then for the PDF's path (suggested in `folder`), writes the
// report of `files` and says a failure. The band chosen, to keep; nothing when the band was cancelled.
std::optional<report::Band> MakeWindowReport(QWidget* parent, const std::vector<std::string>& files,
                                             const report::Band& band, const std::string& folder,
                                             const PdfChooser& choosePdf);

}  // namespace trendscope::reportui
