/*
 * Shows the link health text cut to the label's width, with the whole text as tooltip, and red
 * while the caller reports failures.
 */
#include "thermodesk/ui/mainwindow/LinkHealthLabel.h"

#include <QFontMetrics>
#include <QPalette>

#include "thermodesk/ui/mainwindow/LinkFaultLabel.h"

namespace thermodesk {

LinkHealthLabel::LinkHealthLabel(QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("StatusLinkHealth"));
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void LinkHealthLabel::ShowHealth(const QString& health, bool faulty) {
    // The palette is only set again when the faulty flag flips.
    if (faulty != faulty_) {
        faulty_ = faulty;
        // The normal colour comes from the parent's palette, because the label's own palette may
        // still hold the red; without a parent a default palette is used.
        QPalette palette = parentWidget() ? parentWidget()->palette() : QPalette();
        if (faulty) palette.setColor(QPalette::WindowText, QColor::fromRgb(LinkFaultLabel::kFaultColour));
        setPalette(palette);
    }
    // This check comes after the colour, so a change of the flag alone still recolours the label.
    if (health == health_) return;
    health_ = health;
    setToolTip(health);
    Elide();
}

void LinkHealthLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    Elide();
}

void LinkHealthLabel::Elide() {
    setText(fontMetrics().elidedText(health_, Qt::ElideRight, contentsRect().width()));
}

}  // namespace thermodesk
