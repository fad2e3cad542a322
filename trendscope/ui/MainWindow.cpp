/*
 * Builds the main window around a ViewerSession and relays in both directions: widget signals
 * become session calls, and the session's ViewerObserver callbacks refresh the list model, the
 * page label, the details memo and the chart. The constructor creates the session first, then the
 * chart and page sheet, the control area and the dialogs, and finally starts a timer that reads
 * new rows while some curve may still grow. Dialogs open window-modal, and their accepted signals,
 * wired once in the constructor, push each result to the session. Closing asks the session first
 * and saves the settings only when it agrees.
 */
#include "trendscope/ui/MainWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

#include "common/desktop/Caption.h"
#include "common/ini/ProfileFile.h"
#include "trendscope/print/PrintLayout.h"
#include "trendscope/report/WindowReport.h"
#include "trendscope/reportui/ReportDialog.h"
#include "trendscope/ui/ArchiveModel.h"
#include "trendscope/ui/ChartPlot.h"
#include "trendscope/ui/ChartPrinting.h"
#include "trendscope/ui/FilterDialog.h"
#include "trendscope/ui/PageSheet.h"
#include "trendscope/ui/QcpCurvePoints.h"
#include "trendscope/ui/ScaleDialog.h"
#include "trendscope/ui/SettingsDialog.h"
#include "trendscope/viewer/FolderRules.h"
#include "trendscope/viewer/Hints.h"
#include "trendscope/viewer/ListColumns.h"
#include "trendscope/viewer/PdfName.h"
#include "trendscope/viewer/PrintPresenter.h"

namespace trendscope::ui {
namespace {

constexpr int kDesignWidth = 980;
// Height in pixels that the splitter gives the control area at start; the page sheet gets the rest
// of the saved window height.
constexpr int kControlAreaHeight = 190;
// How often, in milliseconds, the timer checks whether the charted protocols may have new rows.
constexpr int kGrowthCheckMs = 1000;
// Fixed width of the buttons that show a single glyph instead of a word.
constexpr int kGlyphButtonWidth = 28;

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

// A label beneath a radio button that acts like the button.
class ClickLabel final : public QLabel {
  public:
    // The label does not own the button; both are children of the same group box.
    ClickLabel(const QString& text, QRadioButton* button, QWidget* parent)
        : QLabel(text, parent), button_(button) {}

  protected:
    // Clicking the label clicks the button, which emits clicked and so runs the same handler as a
    // direct click on the button.
    void mousePressEvent(QMouseEvent*) override { button_->click(); }

  private:
    QRadioButton* button_;
};

}  // namespace

// setup_ is declared before printerGeometry_, so the geometry can read setup_.printer here.
// Without a printer it is a default PrinterGeometry, which is still used for the page sheet and
// the PDF.
MainWindow::MainWindow(MainWindowSetup setup, ViewerDialogs& dialogs, YieldPacing pacing, QWidget* parent)
    : QMainWindow(parent),
      setup_(std::move(setup)),
      dialogs_(dialogs),
      printerGeometry_(setup_.printer.value_or(PrinterGeometry{})) {
    setObjectName(QStringLiteral("TMainForm"));
    // The session gets this window as its observer, plus a callback that runs the event loop's
    // pending events whenever the session calls it.
    session_ = std::make_unique<ViewerSession>(
        setup_.settings, setup_.appDir, static_cast<ViewerObserver&>(*this), dialogs_,
        [] { QCoreApplication::processEvents(QEventLoop::AllEvents); }, QcpCurvePointsFactory(), pacing);
    // A QPrinter exists only when setup found a default printer. print_ is enabled from this, and
    // Print returns at once without it.
    if (setup_.printer) {
        printer_ = std::make_unique<QPrinter>(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    }

    plot_ = new ChartPlot(session_->Board());
    plot_->SetFontSize(setup_.settings.FontSize);
    // The sheet receives the plot and is laid out from the printer geometry and the print margins.
    sheet_ = new PageSheet(plot_);
    sheet_->SetPage(printerGeometry_, setup_.settings.PrintMargins);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    splitter->setHandleWidth(4);
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(sheet_);
    QWidget* controls = BuildControls();
    splitter->addWidget(controls);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 0);
    // Example: a saved WindowCH of 700 gives the sheet 510 pixels and the controls 190. The
    // stretch factors send any later resizing to the sheet only.
    splitter->setSizes({setup_.settings.WindowCH - kControlAreaHeight, kControlAreaHeight});
    setCentralWidget(splitter);

    hint_ = new QLabel(this);
    hint_->setObjectName(QStringLiteral("StatusHint"));
    hint_->setFixedWidth(400);
    found_ = new QLabel(this);
    found_->setObjectName(QStringLiteral("StatusFound"));
    found_->setMinimumWidth(100);
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    statusBar()->addWidget(hint_);
    statusBar()->addWidget(found_, 1);

    settingsDialog_ = new SettingsDialog(dialogs_, setup_.appDir, this);
    filterDialog_ = new FilterDialog(this);
    scaleDialog_ = new ScaleDialog(this);
    // Dialogs are opened with open(), so their results arrive here through accepted. The sheet and
    // the font are re-read from the session after it applies the form.
    connect(settingsDialog_, &QDialog::accepted, this, [this] {
        session_->ApplySettingsForm(settingsDialog_->Form(), printerGeometry_);
        sheet_->SetPage(printerGeometry_, session_->Settings().PrintMargins);
        plot_->SetFontSize(session_->Settings().FontSize);
    });
    connect(filterDialog_, &QDialog::accepted, this,
            [this] { session_->ApplyFilter(filterDialog_->Filter()); });
    // When Range returns no value, the scale is left unchanged.
    connect(scaleDialog_, &QDialog::accepted, this, [this] {
        if (const auto range = scaleDialog_->Range()) session_->SetUserScale(range->first, range->second);
    });

    growthTimer_ = new QTimer(this);
    growthTimer_->setInterval(kGrowthCheckMs);
    // AnyMayGrow keeps the timer from reading when no curve can receive new rows.
    connect(growthTimer_, &QTimer::timeout, this, [this] {
        if (session_->Board().AnyMayGrow()) session_->ReadNewRows();
    });
    growthTimer_->start();

    setWindowTitle(desktop::VersionCaption(Text(kApplicationTitle)));
    setMinimumSize(800, 600);
    // The size is never below the 800 by 600 minimum: for example, a saved width of 640 becomes
    // 800.
    resize(std::max(setup_.settings.WindowCW, 800), std::max(setup_.settings.WindowCH, 600));
    // Centres the window on the primary screen's available area; with no screen, the window stays
    // where Qt placed it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Shows the page text and the view once, before any change arrives from the session.
    ChartChanged();
}

MainWindow::~MainWindow() {
    // The widgets read the session, which goes before the base class destroys its children.
    growthTimer_->stop();
    // Deleting the central widget removes the sheet, the plot and the whole control area in one
    // step.
    delete takeCentralWidget();
    // The model is parented to the window, not to the control area, so it is deleted on its own
    // here, also before the session goes.
    delete model_;
}

// When a hint is given, SplitHint divides it into the tooltip and the status text; the status text
// reaches hint_ through event().
QPushButton* MainWindow::Button(const char* name, const QString& text, const char* hint) {
    auto* button = new QPushButton(text, this);
    button->setObjectName(QString::fromLatin1(name));
    if (hint != nullptr) {
        const HintParts parts = SplitHint(hint);
        button->setToolTip(Text(parts.tooltip));
        button->setStatusTip(Text(parts.status));
    }
    // The button is not auto-default and takes focus only by Tab, so a mouse click does not pull
    // the focus away from the list.
    button->setAutoDefault(false);
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

QWidget* MainWindow::BuildControls() {
    auto* area = new QWidget(this);
    area->setObjectName(QStringLiteral("Panel2"));
    area->setMinimumHeight(100);

    // The model reads the session's archive and is parented to the window, which is why the
    // destructor deletes it explicitly.
    model_ = new ArchiveModel(session_->Archive(), this);
    list_ = new QTreeView(area);
    list_->setObjectName(QStringLiteral("ListView_Items"));
    list_->setModel(model_);
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    list_->setAllColumnsShowFocus(true);
    QHeaderView* header = list_->header();
    header->setSectionsClickable(true);
    header->setSectionsMovable(false);
    // FitListColumns sets the widths whenever the list's width changes.
    header->setStretchLastSection(false);
    header->setMinimumSectionSize(20);
    header->setSectionResizeMode(QHeaderView::Fixed);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // This call must follow setModel: the selection model that ConnectList connects to exists only
    // once the view has a model.
    ConnectList();

    details_ = new QPlainTextEdit(area);
    details_->setObjectName(QStringLiteral("Memo_Details"));
    details_->setReadOnly(true);
    details_->setFixedWidth(170);
    details_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    details_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);

    auto* layout = new QHBoxLayout(area);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(list_, 1);
    layout->addWidget(details_);
    layout->addWidget(BuildButtonColumn());
    layout->addWidget(BuildTemperatureChoice());
    return area;
}

QWidget* MainWindow::BuildButtonColumn() {
    auto* column = new QWidget(this);
    auto* rows = new QVBoxLayout(column);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(3);
    // Each call appends a new horizontal row to the column and returns it for filling.
    auto row = [rows] {
        auto* line = new QHBoxLayout;
        line->setSpacing(2);
        rows->addLayout(line);
        return line;
    };
    auto narrow = [](QPushButton* button) {
        button->setFixedWidth(kGlyphButtonWidth);
        return button;
    };

    // Panel3: the chart's buttons.
    QPushButton* zoomIn = narrow(Button("BitBtn2", QStringLiteral("+"), "Увеличить масштаб графика"));
    QPushButton* zoomOut = narrow(Button("BitBtn3", QStringLiteral("−"), "Уменьшить масштаб графика"));
    QPushButton* sheet =
        narrow(Button("BitBtn12", QStringLiteral("↔"), "На весь лист|Разместить графики на одном листе"));
    QPushButton* scale = narrow(Button("BitBtn4", QStringLiteral("↕"), "Увеличить масштаб графика"));
    QPushButton* refresh = narrow(Button("BitBtn11", QStringLiteral("↻"), "Обновить графики"));
    QPushButton* left = narrow(
        Button("BitBtn5", QStringLiteral("←"), "Сдвиг влево|Сдвинуть выбранный график влево по оси времени"));
    QPushButton* reset = narrow(Button("BitBtn7", QStringLiteral("⇤"),
                                       "Сброс сдвига|Вернуть график в исходное положение по оси времени"));
    QPushButton* right = narrow(Button("BitBtn6", QStringLiteral("→"),
                                       "Сдвиг вправо|Сдвинуть выбранный график вправо по оси времени"));
    QPushButton* filter = Button("BitBtnFilter", QStringLiteral("Фильтр"), "Фильтр протоколов");
    QPushButton* clearFilter =
        narrow(Button("BitBtnFilterDel", QStringLiteral("✕"), "Очистить фильтр протоколов"));
    connect(zoomIn, &QPushButton::clicked, this, [this] { session_->ZoomIn(); });
    connect(zoomOut, &QPushButton::clicked, this, [this] { session_->ZoomOut(); });
    connect(sheet, &QPushButton::clicked, this, [this] { session_->OnOneSheet(); });
    connect(scale, &QPushButton::clicked, this, &MainWindow::OpenScale);
    connect(refresh, &QPushButton::clicked, this, [this] { session_->RefreshCharts(); });
    connect(left, &QPushButton::clicked, this, [this] { session_->Shift(-1); });
    connect(reset, &QPushButton::clicked, this, [this] { session_->Shift(0); });
    connect(right, &QPushButton::clicked, this, [this] { session_->Shift(+1); });
    connect(filter, &QPushButton::clicked, this, &MainWindow::OpenFilter);
    connect(clearFilter, &QPushButton::clicked, this, [this] { session_->ClearFilter(); });
    // The three shift buttons start disabled and follow the "Отн. время" checkbox.
    shiftButtons_ = {left, reset, right};
    for (QPushButton* button : shiftButtons_) button->setEnabled(false);
    QHBoxLayout* chartRow = row();
    chartRow->addWidget(new QLabel(QStringLiteral("График"), column));
    for (QPushButton* button : {zoomIn, zoomOut, sheet, scale, refresh}) chartRow->addWidget(button);
    chartRow->addStretch();

    // The shift of the current curve, which "Отн. время" enables.
    relativeTime_ = new QCheckBox(QStringLiteral("Отн. время"), column);
    relativeTime_->setObjectName(QStringLiteral("CheckScale"));
    // The buttons are enabled or disabled before the session is told, so they always match the
    // checkbox.
    connect(relativeTime_, &QCheckBox::toggled, this, [this](bool checked) {
        for (QPushButton* button : shiftButtons_) button->setEnabled(checked);
        session_->SetRelativeTime(checked);
    });
    QHBoxLayout* shiftRow = row();
    for (QPushButton* button : shiftButtons_) shiftRow->addWidget(button);
    shiftRow->addSpacing(4);
    shiftRow->addWidget(relativeTime_);
    shiftRow->addStretch();

    // Panel4: the pages.
    QPushButton* previous = narrow(Button("BitBtn1", QStringLiteral("◀"), "Предыдущая страница"));
    QPushButton* next = narrow(Button("BitBtn10", QStringLiteral("▶"), "Следующая страница"));
    page_ = new QLabel(column);
    page_->setObjectName(QStringLiteral("Panel_Page"));
    page_->setToolTip(QStringLiteral("Текущая страница / Всего страниц"));
    page_->setStatusTip(page_->toolTip());
    page_->setAlignment(Qt::AlignCenter);
    page_->setFrameShape(QFrame::StyledPanel);
    page_->setMinimumWidth(64);
    connect(previous, &QPushButton::clicked, this, [this] { session_->PreviousPage(); });
    connect(next, &QPushButton::clicked, this, [this] { session_->NextPage(); });
    QHBoxLayout* pageRow = row();
    pageRow->addWidget(new QLabel(QStringLiteral("Страница"), column));
    pageRow->addWidget(previous);
    pageRow->addWidget(page_);
    pageRow->addWidget(next);
    pageRow->addStretch();

    QPushButton* chooseFolder = Button("BitBtn14", QStringLiteral("Выбрать каталог"), nullptr);
    // The focus goes back to the list, so the keyboard works on its rows straight away.
    connect(chooseFolder, &QPushButton::clicked, this, [this] {
        session_->ChooseFolderClicked();
        list_->setFocus();
    });
    QHBoxLayout* archiveRow = row();
    archiveRow->addWidget(filter);
    archiveRow->addWidget(clearFilter);
    archiveRow->addWidget(chooseFolder, 1);

    // Panel7: settings and printing; the PDF is the printout of a user without a printer.
    QPushButton* settings = Button("BitBtn8", QStringLiteral("Настройки  "), nullptr);
    connect(settings, &QPushButton::clicked, this, &MainWindow::OpenSettings);
    print_ = Button("BitBtn9", QStringLiteral("Печать"), "Печать|Напечатать графики");
    // Printing needs a default printer; the PDF and CSV buttons stay enabled either way.
    print_->setEnabled(printer_ != nullptr);
    connect(print_, &QPushButton::clicked, this, &MainWindow::Print);
    QHBoxLayout* printRow = row();
    printRow->addWidget(settings, 1);
    printRow->addWidget(print_, 1);
    QPushButton* pdf = Button("SavePdf", QStringLiteral("Сохранить PDF…"),
                              "Сохранить PDF|Записать листы графиков в файл PDF, по листу на страницу");
    connect(pdf, &QPushButton::clicked, this, &MainWindow::SavePdf);
    QPushButton* csv = Button("SaveCsv", QStringLiteral("Сохранить CSV…"),
                              "Сохранить CSV|Записать показанные графики за показанное время в файл CSV");
    connect(csv, &QPushButton::clicked, this, [this] { session_->SaveCsv(); });
    QHBoxLayout* exportRow = row();
    exportRow->addWidget(pdf, 1);
    exportRow->addWidget(csv, 1);
    QPushButton* report =
        Button("ReportButton", QStringLiteral("Отчёт…"),
               "Отчёт|Отчёт о качестве процесса: нарисованные протоколы или выбранный, по листу A4");
    connect(report, &QPushButton::clicked, this, &MainWindow::MakeReport);
    rows->addWidget(report);
    rows->addStretch();
    return column;
}

QWidget* MainWindow::BuildTemperatureChoice() {
    auto* group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    workTemperature_ = new QRadioButton(QStringLiteral("Рабочая"), group);
    workTemperature_->setObjectName(QStringLiteral("RB_WorkTemp"));
    workTemperature_->setChecked(true);
    auxTemperature_ = new QRadioButton(QStringLiteral("Дополнит."), group);
    auxTemperature_->setObjectName(QStringLiteral("RB_AuxTemp"));
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(workTemperature_);
    layout->addWidget(new ClickLabel(QStringLiteral("    температура"), workTemperature_, group));
    layout->addWidget(auxTemperature_);
    layout->addWidget(new ClickLabel(QStringLiteral("    температура"), auxTemperature_, group));
    auto* second = new QCheckBox(QStringLiteral("Вторая\nпунктиром"), group);
    second->setObjectName(QStringLiteral("CheckSecond"));
    second->setToolTip(QStringLiteral("Другая температура каждого графика (уставка зоны) пунктиром под ним"));
    connect(second, &QCheckBox::toggled, this, [this](bool checked) { session_->SetSecondCurves(checked); });
    layout->addWidget(second);
    layout->addStretch();
    // Both buttons run one handler that reads auxTemperature_: column 1 when it is checked,
    // otherwise column 0. clicked fires on user clicks and on ClickLabel's click(), but not on
    // setChecked.
    for (QRadioButton* button : {workTemperature_, auxTemperature_}) {
        connect(button, &QRadioButton::clicked, this,
                [this] { session_->SetValueColumn(auxTemperature_->isChecked() ? 1 : 0); });
    }
    return group;
}

void MainWindow::ConnectList() {
    // The click is passed to the session, and the header's own sort indicator is hidden after
    // every click.
    connect(list_->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        session_->ClickColumn(column);
        list_->header()->setSortIndicatorShown(false);
    });
    // An invalid index, meaning no current row, is passed as no row. The memo is refreshed after
    // the session has picked the row.
    connect(list_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& row) {
                session_->PickRow(row.isValid() ? std::optional<std::size_t>(row.row()) : std::nullopt);
                ShowDetails();
            });
    connect(list_, &QTreeView::doubleClicked, this, [this] { session_->ToggleChart(SelectedRow()); });
    connect(list_, &QTreeView::customContextMenuRequested, this, &MainWindow::ShowPopup);
    // The list filter catches Enter, and the viewport filter catches resizes for the column
    // widths.
    list_->installEventFilter(this);
    list_->viewport()->installEventFilter(this);
    BuildPopupMenu();
}

void MainWindow::BuildPopupMenu() {
    popup_ = new QMenu(this);
    popup_->setObjectName(QStringLiteral("PopupMenu1"));
    // Every action is appended to popupActions_ in order, and ShowPopup enables the first four by
    // index, so the order of the add calls below must not change.
    auto add = [this](const QString& text, auto handler) {
        QAction* action = popup_->addAction(text);
        connect(action, &QAction::triggered, this, handler);
        popupActions_.append(action);
        return action;
    };
    add(QStringLiteral("Добавить график"), [this] { session_->ToggleChart(SelectedRow()); });
    add(QStringLiteral("Удалить график"), [this] {
        if (const auto row = SelectedRow()) session_->RemoveChartOfRow(*row);
    });
    add(QStringLiteral("Изменить цвет"), [this] {
        if (const auto row = SelectedRow()) session_->ChangeColorOfRow(*row);
    });
    popup_->addSeparator();
    add(QStringLiteral("Удалить все графики"), [this] { session_->RemoveAllCharts(); });
    popup_->addSeparator();
    // Opens the protocol file with the desktop's default handler for its type.
    add(QStringLiteral("Открыть файл протокола"), [this] {
        if (const auto row = SelectedRow())
            QDesktopServices::openUrl(QUrl::fromLocalFile(Text(session_->Archive().Row(*row).FilePath)));
    });
    add(QStringLiteral("Удалить файл протокола"), [this] {
        if (const auto row = SelectedRow()) session_->DeleteFileOfRow(*row);
    });
}

void MainWindow::ShowPopup(const QPoint& at) {
    const QModelIndex index = list_->indexAt(at);
    // A right click outside any row shows no menu.
    if (!index.isValid()) return;
    // The clicked row is made current before the session is asked, so currentRowChanged has
    // already picked it and SelectedRow returns it.
    list_->setCurrentIndex(index);
    const PopupState state = session_->OpenPopup();
    // The indices follow BuildPopupMenu: add, remove, colour and remove all. The two file actions
    // are never disabled here.
    popupActions_[0]->setEnabled(state.addChart);
    popupActions_[1]->setEnabled(state.removeChart);
    popupActions_[2]->setEnabled(state.changeColor);
    popupActions_[3]->setEnabled(state.removeAll);
    popup_->popup(list_->viewport()->mapToGlobal(at));
}

// With single selection there is at most one selected row, returned as the model's row number;
// with no selection the result is empty.
std::optional<std::size_t> MainWindow::SelectedRow() const {
    const QModelIndexList rows = list_->selectionModel()->selectedRows();
    if (rows.isEmpty()) return std::nullopt;
    return static_cast<std::size_t>(rows.front().row());
}

void MainWindow::ShowDetails() {
    QStringList lines;
    for (const std::string& line : session_->Details()) lines.append(Text(line));
    // The seal line is added only while the session has a current protocol.
    if (const CProtocol* current = session_->Current())
        lines.append(Text(report::SealDetailLine(current->FilePath)));
    details_->setPlainText(lines.join(QLatin1Char('\n')));
}

void MainWindow::MakeReport() {
    const auto files = report::ChosenReportFiles(session_->Archive(), SelectedRow());
    // When nothing is chosen, a message is shown and no report dialog opens.
    if (files.empty()) {
        dialogs_.ShowMessage(report::kReportNothingChosenText);
        return;
    }
    ini::ProfileFile settings(setup_.settingsFile);
    // A missing band key reads as an empty text, which is then passed to ParseBandSetting like any
    // other value.
    const report::Band band =
        report::ParseBandSetting(settings.Read("System", report::kReportBandKey).value_or(""));
    const auto chosen =
        reportui::MakeWindowReport(this, files, band, setup_.settings.ProtocolDir,
                                   [this](const std::string& path) { return dialogs_.ChoosePdfFile(path); });
    // Kept at once, as the dialog's setting; a settings file that has gone is left to the shutdown's rule.
    if (chosen && settings.Exists())
        settings.Write("System", report::kReportBandKey, report::BandSettingText(*chosen));
}

void MainWindow::OpenSettings() {
    // The form is filled before open() so that the dialog shows the current settings; the result
    // comes back through accepted.
    settingsDialog_->Show(session_->SettingsFormFor(printerGeometry_));
    settingsDialog_->open();
}

void MainWindow::OpenFilter() {
    filterDialog_->Show(session_->Filter());
    filterDialog_->open();
}

void MainWindow::OpenScale() {
    // When Show returns false, the dialog is not opened.
    if (scaleDialog_->Show(session_->Board())) scaleDialog_->open();
}

void MainWindow::Print() {
    if (!printer_) return;
    ChartBoard& board = session_->Board();
    // The page and the count are read before the dialog opens, so the plan uses the page that was
    // shown when Print was clicked.
    const int current = board.Paging().Page();
    const int pages = board.Paging().PageCount();
    printer_->setPageOrientation(QPageLayout::Landscape);
    // Bounds the page range to 1 through pages, for example 1 to 5 for five time-axis pages.
    printer_->setFromTo(1, pages);
    QPrintDialog dialog(printer_.get(), this);
    dialog.setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintSelection |
                      QAbstractPrintDialog::PrintCollateCopies | QAbstractPrintDialog::PrintShowPageSize);
    dialog.setMinMax(1, pages);
    if (dialog.exec() != QDialog::Accepted) return;
    // The choice starts as all pages; the printer's range can then switch it to a from-to range or
    // to the selection.
    PrintChoice choice{PageRange::All, printer_->fromPage(), printer_->toPage(), printer_->copyCount(),
                       printer_->collateCopies()};
    if (printer_->printRange() == QPrinter::PageRange) choice.range = PageRange::FromTo;
    if (printer_->printRange() == QPrinter::Selection) choice.range = PageRange::Selection;
    // PlanPrint turns the choice into the list of pages and the number of copies the printer
    // itself makes. The copy count is set before PrintPages starts its jobs.
    const PrintPlan plan = PlanPrint(choice, current, pages);
    printer_->setCopyCount(plan.printerCopies);
    QString error;
    // On failure the remaining pages are not printed, and the error is shown.
    if (!PrintPages(*printer_, *plot_, board, session_->Settings().PrintMargins, plan.pages, error))
        dialogs_.ShowError(error.toStdString());
}

void MainWindow::SavePdf() {
    // The first curve's protocol names the default file; with no curves, DefaultPdfName receives
    // null.
    const std::vector<ChartView::Curve> curves = session_->Board().View().curves;
    const std::optional<std::string> path =
        dialogs_.ChoosePdfFile(WithTrailingSeparator(setup_.appDir) +
                               DefaultPdfName(curves.empty() ? nullptr : curves.front().protocol));
    if (!path) return;
    QString error;
    // This uses printerGeometry_, which is the default geometry when there is no printer, so a PDF
    // can be written either way.
    if (!ui::SavePdf(Text(*path), *plot_, session_->Board(), printerGeometry_,
                     session_->Settings().PrintMargins, error))
        dialogs_.ShowError(error.toStdString());
}

void MainWindow::BringForward() {
    // A wake handled after a close would show the window again and cancel the program's end.
    if (closing_) return;
    // Clears only the minimized bit, so a maximized state is kept.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

bool MainWindow::event(QEvent* event) {
    // Status tips from any widget go to the hint label instead of the status bar's temporary
    // message, and the event is consumed here.
    if (event->type() == QEvent::StatusTip) {
        hint_->setText(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    // Activation before the first show is ignored; the first Activated call comes from showEvent.
    if (event->type() == QEvent::WindowActivate && shown_) session_->Activated();
    return QMainWindow::event(event);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_->viewport() && event->type() == QEvent::Resize) {
        // Widths for the four columns are recomputed from the viewport width on every resize.
        const std::array<int, 4> widths = FitListColumns(list_->viewport()->width());
        for (int column = 0; column < 4; ++column) list_->header()->resizeSection(column, widths[column]);
    }
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {  // Enter acts like a double click
            session_->ToggleChart(SelectedRow());
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Later shows, such as a restore from minimized, run only the base class.
    if (shown_) return;
    shown_ = true;
    // The archive is scanned once the window is on the screen.
    QTimer::singleShot(0, this, [this] { session_->Activated(); });
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // This is set first, so BringForward refuses to reshow the window even while the close is
    // waiting.
    closing_ = true;
    // When the session refuses, CloseNow can later post a fresh close that comes back here.
    if (!session_->RequestClose()) {
        event->ignore();  // closes once the running read or scan has returned
        return;
    }
    // Stops the growth reads before the settings are saved and the window goes.
    growthTimer_->stop();
    // A failed save means the settings file had gone; the signal lets the owner end the program
    // after its message.
    if (!SaveSettings()) emit SettingsFileMissing();
    event->accept();
    emit Closed();
}

bool MainWindow::SaveSettings() {
    ini::ProfileFile file(setup_.settingsFile);
    const QRect frame = frameGeometry();
    // The frame geometry includes the window frame, so the saved size is the window's outer size.
    return trendscope::SaveSettings(file, session_->Settings(), isMaximized(), frame.width(), frame.height());
}

void MainWindow::RowsReset() {
    model_->RowsReset();
    ShowDetails();  // a rebuilt list may no longer hold the protocol the memo showed
}

void MainWindow::RowInserted(std::size_t row) {
    // The observer's row index is narrowed to the int row that the model uses.
    model_->RowInserted(static_cast<int>(row));
}

void MainWindow::SwatchesChanged() {
    model_->SwatchesChanged();
}

void MainWindow::ChartChanged() {
    ApplyPage();
    plot_->ShowView();
}

// Grown curves redraw the same way as any other chart change.
void MainWindow::CurvesGrew() {
    ChartChanged();
}

void MainWindow::ApplyPage() {
    page_->setText(Text(session_->Board().View().pageText));
}

void MainWindow::FoundTextChanged(const std::string& text) {
    found_->setText(Text(text));
}

void MainWindow::CloseNow() {
    // The close is posted rather than called, so it runs from the event loop after the session's
    // call has returned.
    QTimer::singleShot(0, this, &QWidget::close);
}

}  // namespace trendscope::ui
