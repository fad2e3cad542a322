/*
 * Paints five seven-segment glyphs in one fixed colour on a white box. Each cell is mapped through
 * GlyphToDraw with the blink phase, and the widget repaints only when a mapped glyph changes.
 */
#include "thermodesk/ui/panel/DigitIndicator.h"

#include <QPainter>

#include "thermodesk/console/panel/DigitCells.h"
#include "thermodesk/console/panel/SevenSegment.h"

namespace thermodesk {
namespace {

constexpr int kWidth = 62;
constexpr int kHeight = 23;

// The segments inside an 8x15 glyph cell, in the bit order of SegmentsOf.
constexpr std::array<QRect, 7> kSegmentRects{
    QRect(1, 0, 6, 2),   // a
    QRect(6, 1, 2, 6),   // b
    QRect(6, 8, 2, 6),   // c
    QRect(1, 13, 6, 2),  // d
    QRect(0, 8, 2, 6),   // e
    QRect(0, 1, 2, 6),   // f
    QRect(1, 6, 6, 2),   // g
};

}  // namespace

DigitIndicator::DigitIndicator(const char* name, QColor segments, QWidget* parent)
    : QWidget(parent), segments_(segments) {
    setObjectName(QString::fromLatin1(name));
    setFixedSize(kWidth, kHeight);
    // paintEvent fills the whole rect white, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void DigitIndicator::ShowCells(const std::array<std::uint8_t, 5>& cells, bool blinkPhase) {
    std::array<int, 5> glyphs{};
    for (std::size_t i = 0; i < cells.size(); ++i) glyphs[i] = GlyphToDraw(cells[i], blinkPhase);
    // Comparing mapped glyphs rather than raw cells means a blink phase change repaints only when
    // it alters what is drawn.
    if (glyphs == glyphs_) return;
    glyphs_ = glyphs;
    update();
}

void DigitIndicator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    for (int i = 0; i < static_cast<int>(glyphs_.size()); ++i) {
        const std::uint8_t lit = SegmentsOf(glyphs_[static_cast<std::size_t>(i)]);
        // Glyphs sit 11 pixels apart from x 5: i = 2 starts at x 27, and the last starts at 49 and
        // ends at 57 inside the 62-wide box.
        const QPoint origin(5 + 11 * i, 1);
        for (std::size_t s = 0; s < kSegmentRects.size(); ++s) {
            // Bit s of the mask lights the s-th rectangle of kSegmentRects, shifted to the glyph's
            // origin.
            if (lit & (1u << s)) painter.fillRect(kSegmentRects[s].translated(origin), segments_);
        }
    }
}

}  // namespace thermodesk
