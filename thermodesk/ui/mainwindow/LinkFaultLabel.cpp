/*
 * Keeps a red status-bar label that shows the fault text cut to its current width, with the whole
 * text as tooltip. ShowFault stores the text and Elide recomputes the shown part, again after
 * every resize.
 */
#include "thermodesk/ui/mainwindow/LinkFaultLabel.h"

#include <QFontMetrics>
#include <QPalette>

namespace thermodesk {

LinkFaultLabel::LinkFaultLabel(QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("StatusLinkFault"));
    QPalette red = palette();
    red.setColor(QPalette::WindowText, QColor::fromRgb(kFaultColour));
    setPalette(red);
    // The text is cut to the room left, never the window widened for it.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setVisible(false);
}

void LinkFaultLabel::ShowFault(const QString& fault) {
    // An unchanged fault returns before the tooltip, text or visibility are touched.
    if (fault == fault_) return;
    fault_ = fault;
    setToolTip(fault);
    Elide();
    setVisible(!fault.isEmpty());
}

void LinkFaultLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    Elide();
}

void LinkFaultLabel::Elide() {
    // The cut depends on the contents width, so it has to be redone whenever the width changes.
    setText(fontMetrics().elidedText(fault_, Qt::ElideRight, contentsRect().width()));
}

}  // namespace thermodesk
