/*
 * Lays out the selected node's status in two parts. The top holds a caption/value grid, the zone
 * outlook panel, the two digit indicators and three buttons; the alert line with its warning
 * picture sits underneath. ShowPanel copies a PanelView into the labels, visibility, tool tips and
 * button states, and touches a label only when its text differs. ShowDigits splits ten cells
 * between the two indicators. Every text and tool tip set in the constructor is overwritten by the
 * first ShowPanel.
 */
#include "thermodesk/ui/panel/StatusPanel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPixmap>
#include <QVBoxLayout>

#include "thermodesk/ui/look/Glyphs.h"
#include "thermodesk/ui/look/Look.h"

namespace thermodesk {
namespace {

constexpr QSize kButtonSize(64, 24);

void SetText(QLabel* label, const std::string& text) {
    const QString shown = QString::fromStdString(text);
    // Skipping an unchanged text avoids a needless relayout and repaint of the label on each
    // refresh.
    if (label->text() != shown) label->setText(shown);
}

void SetColour(QWidget* widget, std::int32_t bgr) {
    QPalette palette = widget->palette();
    // Colours come as BGR integers converted by look::FromBgr; only the text colour changes.
    palette.setColor(QPalette::WindowText, look::FromBgr(bgr));
    widget->setPalette(palette);
}

QPushButton* Button(const char* name, const char* text, const QIcon& icon, QWidget* parent) {
    auto* button = new QPushButton(icon, QString::fromUtf8(text), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFixedSize(kButtonSize);
    // No focus and no auto-default, so a click leaves the focus where it was, and Enter pressed
    // elsewhere never presses the button.
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoDefault(false);
    return button;
}

}  // namespace

// A member rather than a free helper so the label is parented to this panel; it works from the
// initializer list because the QWidget base is built before the members.
QLabel* StatusPanel::Value(const char* name, const char* text, std::int32_t colour) {
    auto* label = new QLabel(QString::fromUtf8(text), this);
    label->setObjectName(QString::fromLatin1(name));
    SetColour(label, colour);
    return label;
}

// Members are built in declaration order, which this list follows.
StatusPanel::StatusPanel(QWidget* parent)
    : QWidget(parent),
      label1_(Value("Label1", "Температура:", look::kCaptionGrey)),
      label3_(Value("Label3", "1200.0 °С", look::kDarkRed)),
      label4_(Value("Label4", "№ 01", look::kDarkBlue)),
      label6_(Value("Label6", "№ 01", look::kDarkBlue)),
      label8_(Value("Label8", "ОЖИДАНИЕ", look::kDarkBlue)),
      label13_(Value("Label13", "01.01.2005", look::kCaptionGrey)),
      label14_(Value("Label14", "01:01:01", look::kCaptionGrey)),
      label15_(Value("Label15", "01:01:01", look::kDarkBlue)),
      label16_(Value("Label16", "ERR 00", look::kDarkRed)),
      label23_(Value("Label23", "Нет ответа от блока управления !!!", look::kDarkRed)),
      image1_(new QLabel(this)),
      paintBox1_(new DigitIndicator("PaintBox1", QColor(40, 40, 40), this)),
      paintBox3_(new DigitIndicator("PaintBox3", QColor(150, 150, 150), this)),
      start_(Button("SpeedButton1", " Пуск", look::StartIcon(), this)),
      stop_(Button("SpeedButton2", " Стоп", look::StopIcon(), this)),
      exit_(Button("SpeedButton3", "Выход", QIcon(), this)),
      outlook_(new ZoneOutlookPanel(this)) {
    setFont(look::UiFont());
    image1_->setObjectName(QStringLiteral("Image1"));
    image1_->setPixmap(QPixmap::fromImage(look::WarningPicture(16)));
    image1_->setFixedSize(16, 16);
    // Hidden pictures keep their place, so that the texts beside them do not move.
    for (QWidget* widget : std::initializer_list<QWidget*>{image1_, paintBox1_, paintBox3_}) {
        QSizePolicy policy = widget->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        widget->setSizePolicy(policy);
    }
    paintBox1_->setToolTip(QStringLiteral("Рабочая температура"));
    paintBox3_->setToolTip(QStringLiteral("Заданная / Защитная температура"));

    auto* values = new QGridLayout;
    values->setHorizontalSpacing(8);
    values->setVerticalSpacing(1);
    // Row 0's caption is label1_, whose text follows view.temperatureCaption, so its entry here is
    // nullptr and captionNames[0] is not used.
    const std::pair<const char*, QLabel*> rows[] = {
        {nullptr, label3_},  {"Программа:", label4_}, {"Ступень:", label6_},  {"Фаза:", label8_},
        {"Дата:", label13_}, {"Время:", label14_},    {"На фазе:", label15_}, {"Ошибка:", label16_},
    };
    const char* captionNames[] = {"Label1", "Label2",  "Label5",  "Label7",
                                  "Label9", "Label10", "Label11", "Label12"};
    for (int r = 0; r < 8; ++r) {
        // The captions of rows 1 to 7 are grey labels named Label2, Label5 and so on; nothing
        // updates them after creation.
        QLabel* caption = r == 0 ? label1_ : Value(captionNames[r], rows[r].first, look::kCaptionGrey);
        values->addWidget(caption, r, 0);
        values->addWidget(rows[r].second, r, 1);
    }
    // Keeps the value column from shrinking when a value's text gets short.
    values->setColumnMinimumWidth(1, 110);

    auto* indicators = new QVBoxLayout;
    indicators->setSpacing(6);
    indicators->addWidget(paintBox1_);
    indicators->addWidget(paintBox3_);
    indicators->addStretch();
    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(2);
    buttons->addWidget(start_);
    buttons->addWidget(stop_);
    buttons->addWidget(exit_);
    buttons->addStretch();

    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addLayout(values);
    top->addSpacing(12);
    top->addWidget(outlook_, 0, Qt::AlignTop);
    // The stretch pushes the indicators and buttons to the right edge.
    top->addStretch();
    top->addLayout(indicators);
    top->addSpacing(6);
    top->addLayout(buttons);

    auto* alert = new QHBoxLayout;
    alert->addWidget(image1_);
    // The alert text takes the spare width; the picture keeps its 16 pixels.
    alert->addWidget(label23_, 1);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addLayout(top);
    column->addLayout(alert);
}

void StatusPanel::ShowPanel(const PanelView& view) {
    SetText(label1_, view.temperatureCaption);
    SetText(label3_, view.temperature);
    SetText(label4_, view.program);
    SetText(label6_, view.step);
    SetText(label8_, view.phase);
    SetText(label13_, view.date);
    SetText(label14_, view.time);
    SetText(label15_, view.phaseTime);
    SetText(label16_, view.error);
    SetText(label23_, view.alert);
    // Because their size is retained, hiding the picture or the indicators leaves their space
    // empty instead of shifting the layout.
    image1_->setVisible(view.warningVisible);
    paintBox1_->setVisible(view.indicatorsVisible);
    paintBox3_->setVisible(view.indicatorsVisible);
    paintBox1_->setToolTip(QString::fromStdString(view.workingHint));
    paintBox3_->setToolTip(QString::fromStdString(view.secondHint));
    // Only start and stop follow the view; the exit button stays enabled.
    start_->setEnabled(view.startEnabled);
    stop_->setEnabled(view.stopEnabled);
}

void StatusPanel::ShowDigits(const DigitCells& cells, bool blinkPhase) {
    // Cells 0-4 go to PaintBox1 and cells 5-9 to PaintBox3, both with the same blink phase.
    paintBox1_->ShowCells({cells[0], cells[1], cells[2], cells[3], cells[4]}, blinkPhase);
    paintBox3_->ShowCells({cells[5], cells[6], cells[7], cells[8], cells[9]}, blinkPhase);
}

}  // namespace thermodesk
