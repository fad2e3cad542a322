#pragma once
// A framed colour field that opens a colour choice when clicked (the device dialog's Panel26).

#include <QColor>
#include <QFrame>

namespace thermodesk::ui {

class ColorSwatch final : public QFrame {
    Q_OBJECT
  public:
    explicit ColorSwatch(QWidget* parent = nullptr);
    void SetColor(const QColor& color);
    QColor Color() const { return color_; }

  signals:
    void clicked();

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    QColor color_;
};

}  // namespace thermodesk::ui
