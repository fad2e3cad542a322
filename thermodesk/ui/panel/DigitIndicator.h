#pragma once
// A digit indicator (PaintBox1, PaintBox3): five seven-segment glyphs of 8x15 at x = 5 + 11 i, y = 1
// on a white 62x23 box, dark or grey, blinking cells blank in the blink phase.
// Threads: the user-interface thread.

#include <QColor>
#include <QWidget>
#include <array>
#include <cstdint>

namespace thermodesk {

class DigitIndicator final : public QWidget {
    Q_OBJECT

  public:
    DigitIndicator(const char* name, QColor segments, QWidget* parent = nullptr);

    // DrawDigits for this indicator: its five cells and the blink phase.
    void ShowCells(const std::array<std::uint8_t, 5>& cells, bool blinkPhase);
    const std::array<int, 5>& Glyphs() const { return glyphs_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QColor segments_;
    std::array<int, 5> glyphs_{16, 16, 16, 16, 16};
};

}  // namespace thermodesk
