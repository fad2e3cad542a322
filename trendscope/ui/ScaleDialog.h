#pragma once
// The scale dialog TfrmScale ("Масштаб"): the value axis's minimum and maximum typed by hand, or the
// automatic range with "По умолчанию". Its rules are ScalePresenter's. User-interface thread only.

#include <QDialog>

#include <optional>
#include <utility>

#include "trendscope/viewer/ScalePresenter.h"

class QLineEdit;
class QPushButton;

namespace trendscope::ui {

class ScaleDialog final : public QDialog {
    Q_OBJECT
  public:
    explicit ScaleDialog(QWidget* parent = nullptr);

    // Fills the fields from the board; false (nothing shown) while the chart has no axis points.
    bool Show(const ChartBoard& board);
    // Both fields as numbers; nothing when either is not a number.
    std::optional<std::pair<double, double>> Range() const;

  private:
    void ShowFields();

    ScalePresenter presenter_;
    QLineEdit* min_;
    QLineEdit* max_;
    QPushButton* ok_;
};

}  // namespace trendscope::ui
