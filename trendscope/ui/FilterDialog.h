#pragma once
// The filter dialog TFormFilter ("Фильтр"): masks for the detail and the operation, joined with "И" or
// "ИЛИ". User-interface thread only.

#include <QDialog>

#include "trendscope/archive/ArchiveFilter.h"

class QLineEdit;
class QRadioButton;
class QPushButton;

namespace trendscope::ui {

class FilterDialog final : public QDialog {
    Q_OBJECT
  public:
    explicit FilterDialog(QWidget* parent = nullptr);

    void Show(const ArchiveFilter& filter);
    // The fields as a filter: masks trimmed.
    ArchiveFilter Filter() const;

  private:
    QLineEdit* detail_;
    QLineEdit* operation_;
    QRadioButton* and_;
    QRadioButton* or_;
    QPushButton* ok_;
};

}  // namespace trendscope::ui
