#pragma once
// The scale dialog TfrmScale ("Масштаб"): the value axis's minimum and maximum typed by hand, or the
// automatic range with "По умолчанию". A field that does not hold a number shows its last valid
// number again when it is left. User-interface thread only.

#include <QDialog>

#include <optional>
#include <utility>

class QLineEdit;
class QPushButton;

namespace trendscope::ui {

class ScaleDialog final : public QDialog {
    Q_OBJECT
public:
    explicit ScaleDialog(QWidget* parent = nullptr);

    // The current axis range and the automatic one.
    void Show(double min, double max, double defaultMin, double defaultMax);
    // Both fields as numbers; nothing when either is not a number.
    std::optional<std::pair<double, double>> Range() const;

private:
    void FieldLeft(QLineEdit* field, double& lastValid);

    QLineEdit* min_;
    QLineEdit* max_;
    QPushButton* ok_;
    double lastMin_ = 0;
    double lastMax_ = 0;
    double defaultMin_ = 0;
    double defaultMax_ = 0;
};

}  // namespace trendscope::ui
