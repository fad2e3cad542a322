/*
 * Shows four captioned values in a two-column grid and updates a value label only when its text
 * changes. The grey captions are built once and never touched again; ShowOutlook writes only the
 * four value labels.
 */
#include "thermodesk/ui/panel/ZoneOutlookPanel.h"

#include <QGridLayout>

#include "thermodesk/ui/look/Look.h"

namespace thermodesk {
namespace {

QLabel* Label(QWidget* parent, const char* name, const char* text, std::int32_t bgr) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, look::FromBgr(bgr));
    label->setPalette(palette);
    return label;
}

void SetText(QLabel* label, const std::string& text) {
    const QString shown = QString::fromStdString(text);
    if (label->text() != shown) label->setText(shown);
}

}  // namespace

ZoneOutlookPanel::ZoneOutlookPanel(QWidget* parent)
    : QWidget(parent),
      setpoint_(Label(this, "OutlookSetpoint", "", look::kDarkBlue)),
      left_(Label(this, "OutlookLeft", "", look::kDarkBlue)),
      reach_(Label(this, "OutlookReach", "", look::kDarkBlue)),
      end_(Label(this, "OutlookEnd", "", look::kDarkBlue)) {
    setFont(look::UiFont());
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(1);
    const std::pair<const char*, QLabel*> rows[] = {
        {"Уставка:", setpoint_}, {"Осталось:", left_}, {"До уставки:", reach_}, {"Окончание:", end_}};
    int r = 0;
    for (const auto& [caption, value] : rows) {
        // Caption labels get an empty object name; only the value labels are named.
        grid->addWidget(Label(this, "", caption, look::kCaptionGrey), r, 0);
        grid->addWidget(value, r, 1);
        ++r;
    }
    // Keeps the value column 90 pixels wide even while its texts are empty, as they are at
    // construction.
    grid->setColumnMinimumWidth(1, 90);
    // The stretch row below the last caption keeps the four rows packed at the top.
    grid->setRowStretch(r, 1);
}

void ZoneOutlookPanel::ShowOutlook(const ZoneOutlookView& view) {
    SetText(setpoint_, view.setpoint);
    SetText(left_, view.left);
    SetText(reach_, view.reach);
    SetText(end_, view.end);
}

}  // namespace thermodesk
