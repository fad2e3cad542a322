/*
 * Builds the print preview. The widget is filled with workspace grey and holds a darker shadow
 * panel, a white sheet panel, and the chart, which is moved onto it. SetPage stores the printer
 * geometry and margins. Both SetPage and every resize recompute the three rectangles through
 * trendscope::LayoutSheet and apply them, so the chart sits where printing puts it. Layout()
 * returns the last result.
 */
#include "trendscope/ui/PageSheet.h"

#include <QPalette>

namespace trendscope::ui {
namespace {

// autoFillBackground makes Qt paint the palette's Window colour behind the panel, giving it a
// solid fill.
QWidget* FilledPanel(QWidget* parent, const QString& name, const QColor& color) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(name);
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, color);
    panel->setPalette(palette);
    return panel;
}

QRect ToRect(const PixelRect& rect) {
    return QRect(rect.left, rect.top, rect.width, rect.height);
}

}  // namespace

PageSheet::PageSheet(QWidget* chart, QWidget* parent) : QWidget(parent), chart_(chart) {
    setObjectName(QStringLiteral("ScrollBox1"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(0xAB, 0xAB, 0xAB));  // the application workspace grey
    setPalette(palette);
    // The shadow is created before the sheet, so the sheet, a later sibling, paints over it.
    shadow_ = FilledPanel(this, QStringLiteral("Graph_shadow"), QColor(0x60, 0x60, 0x60));
    sheet_ = FilledPanel(this, QStringLiteral("Panel_List"), Qt::white);
    chart_->setParent(this);
    // raise() puts the chart above both panels.
    chart_->raise();
    setMinimumSize(100, 80);
}

void PageSheet::SetPage(const PrinterGeometry& printer, const PrintMarginsMm& margins) {
    printer_ = printer;
    margins_ = margins;
    LayoutSheet();
}

void PageSheet::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayoutSheet();
}

void PageSheet::LayoutSheet() {
    // Until SetPage is called, printer_ and margins_ hold their default-constructed values, so
    // earlier resizes lay out with those.
    layout_ = trendscope::LayoutSheet(width(), height(), printer_.PageAspect, printer_, margins_);
    shadow_->setGeometry(ToRect(layout_.shadow));
    sheet_->setGeometry(ToRect(layout_.sheet));
    chart_->setGeometry(ToRect(layout_.chart));
}

}  // namespace trendscope::ui
