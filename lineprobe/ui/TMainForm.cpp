/*
 * Builds the LineProbe window from four buttons, a read-only memo and a progress bar, and connects
 * each button to a handler that passes the click to the CLineProbe and then repaints. Events from
 * the probe's worker reach TakeEvent only through a queued call, so the probe's state is changed
 * on the window's thread alone. ShowView is the one place where the probe's MainView is copied
 * onto the widgets. It appends only the memo lines not yet shown, and restarts the memo when the
 * probe's generation number changes. Closing or destroying the window stops the probe.
 */
#include "lineprobe/ui/TMainForm.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "lineprobe/core/Report.h"
#include "lineprobe/core/Texts.h"
#include "lineprobe/ui/TComForm.h"

namespace lineprobe {
namespace {

// The window's fixed size in pixels, passed to setFixedSize, so the window cannot be resized.
constexpr int kClientWidth = 271;
constexpr int kClientHeight = 186;

QString Qt8(const std::string& text) {
    return QString::fromStdString(text);
}

// Copies one button's text and enabled state from the view; ShowView calls it for each of the four
// buttons on every repaint.
void Show(QPushButton* button, const ButtonView& view) {
    button->setText(Qt8(view.text));
    button->setEnabled(view.enabled);
}

QPushButton* NamedButton(const char* name, const char* text, QWidget* parent) {
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    return button;
}

}  // namespace

TMainForm::TMainForm(serial::SerialChannel& channel, UserPrompts& prompts, PortLister ports,
                     const timekeeping::WallClock& wallClock, const ReplyClock& replyClock, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      prompts_(prompts),
      ports_(std::move(ports)),
      wallClock_(wallClock),
      btnCom(NamedButton("btnCom", kOpenPortText, this)),
      btnSearch(NamedButton("btnSearch", kSearchText, this)),
      btnTest(NamedButton("btnTest", kTestText, this)),
      btnReport(NamedButton("btnReport", kReportText, this)),
      Memo1(new QPlainTextEdit(this)),
      ProgressBar1(new QProgressBar(this)),
      // Called on the worker: the event is copied into a call queued for this window's thread, and
      // dropped by Qt should the window be gone by then.
      probe_(channel, replyClock, [this](ProbeEvent event) {
          QMetaObject::invokeMethod(
              this, [this, event = std::move(event)] { TakeEvent(event); }, Qt::QueuedConnection);
      }) {
    setWindowTitle(QString::fromUtf8(kMainCaption));
    setFixedSize(kClientWidth, kClientHeight);

    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A fixed-pitch 8-point font so that the memo's columns line up; the TypeWriter hint lets Qt
    // choose another monospace family when Courier New is not installed.
    QFont courier(QStringLiteral("Courier New"), 8);
    courier.setStyleHint(QFont::TypeWriter);
    Memo1->setFont(courier);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    btnReport->setToolTip(QString::fromUtf8(kReportHint));

    // Stretch factors share each row's width: port, search and test get 4:3:3, and the progress
    // bar and the report button get 7:3. The memo's stretch of 1 gives it all the spare height.
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    buttons->addWidget(btnCom, 4);
    buttons->addWidget(btnSearch, 3);
    buttons->addWidget(btnTest, 3);
    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(4);
    bottom->addWidget(ProgressBar1, 7);
    bottom->addWidget(btnReport, 3);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(6, 6, 6, 6);
    column->setSpacing(6);
    column->addLayout(buttons);
    column->addWidget(Memo1, 1);
    column->addLayout(bottom);

    connect(btnCom, &QPushButton::clicked, this, &TMainForm::mmComClick);
    connect(btnSearch, &QPushButton::clicked, this, &TMainForm::btnSearchClick);
    connect(btnTest, &QPushButton::clicked, this, &TMainForm::btnTestClick);
    connect(btnReport, &QPushButton::clicked, this, &TMainForm::btnReportClick);

    // Must come after setFixedSize, because the centring uses rect(); ShowView then fills the
    // widgets from the probe's initial state.
    CentreOnScreen();
    ShowView();
}

TMainForm::~TMainForm() {
    probe_.Stop();
}

void TMainForm::closeEvent(QCloseEvent* event) {
    // The worker ends within one exchange; the probe's destructor waits for it.
    probe_.Stop();
    QWidget::closeEvent(event);
}

void TMainForm::mmComClick() {
    // The dialog is shown only when ClickCom asks for it; every other step is settled inside
    // ClickCom, and the repaint below covers both cases.
    if (probe_.ClickCom() == CLineProbe::ComStep::ShowDialog) {
        // The port list is fetched again on each click, so it shows the ports present at that
        // moment. Choice() hands back the preset when the dialog was not accepted, so
        // TakeDialogValues always receives a value.
        TComForm dialog(ports_(), probe_.DialogPreset(), this);
        dialog.exec();
        ShowAlert(probe_.TakeDialogValues(dialog.Choice()));
    }
    ShowView();
}

// The same button starts and stops: a click while the probe is busy stops whatever is running,
// whichever button started it.
void TMainForm::btnSearchClick() {
    if (probe_.Busy()) {
        probe_.Stop();
    } else {
        probe_.StartSearch();
    }
    ShowView();
}

void TMainForm::btnTestClick() {
    if (probe_.Busy()) {
        probe_.Stop();
    } else {
        probe_.StartTest();
    }
    ShowView();
}

// An empty name means the user cancelled and nothing is written. The report is stamped with the
// wall clock's current time, and a failure text from SaveReport is shown below the standard
// failure message.
void TMainForm::btnReportClick() {
    const QString file = prompts_.AskReportFile(this);
    if (file.isEmpty()) return;
    const std::string report = probe_.ReportText(wallClock_.Now());
    if (const auto failure = SaveReport(file.toStdString(), report)) {
        prompts_.ShowError(this, QString::fromUtf8(kApplicationTitle),
                           QString::fromUtf8(kReportSaveFailedText) + QStringLiteral("\n") + Qt8(*failure));
    }
}

// The view is repainted before the alert, so the widgets already show the new state while the
// error box is up.
void TMainForm::TakeEvent(const ProbeEvent& event) {
    const auto alert = probe_.Apply(event);
    ShowView();
    ShowAlert(alert);
}

void TMainForm::ShowAlert(const std::optional<Alert>& alert) {
    if (alert) prompts_.ShowError(this, Qt8(alert->caption), Qt8(alert->text));
}

void TMainForm::ShowView() {
    const MainView view = probe_.View();
    Show(btnCom, view.com);
    Show(btnSearch, view.search);
    Show(btnTest, view.test);
    Show(btnReport, view.report);
    ProgressBar1->setRange(0, view.progressMaximum);
    ProgressBar1->setValue(view.progressPosition);
    if (view.memoGeneration != shownMemoGeneration_) {
        Memo1->clear();
        shownMemoGeneration_ = view.memoGeneration;
        shownMemoLines_ = 0;
    }
    for (; shownMemoLines_ < view.memo.size(); ++shownMemoLines_)
        Memo1->appendPlainText(Qt8(view.memo[shownMemoLines_]));
}

// Centres the window in the primary screen's available area; with no primary screen the position
// is left as it is.
void TMainForm::CentreOnScreen() {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
}

}  // namespace lineprobe
