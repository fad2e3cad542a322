/*
 * Renders protocol reports into a landscape A4 PDF, one page per report. WriteReportPdf opens a
 * QPdfWriter and a QPainter, then calls DrawReportPage once per report in order. Each page draws
 * the header fields, a note, the footer, the temperature chart through ChartPainter, the step
 * table, the event list and the verdict box. The footer is placed before the chart so the lower
 * blocks know their bottom edge, and the table and events share what is left between the chart and
 * the footer.
 */
#include "trendscope/reportui/ReportPdf.h"

#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>

#include "common/text/Numbers.h"
#include "common/version/Version.h"
#include "trendscope/report/CurveReduction.h"

namespace trendscope::reportui {
namespace {

using report::CurvePoint;
using report::ProtocolReport;
using report::RowPhase;
using report::StepResult;

// Used both as the writer's resolution and, through writer.width() and writer.height(), as the
// pixel scale of every page.
constexpr int kResolution = 150;  // dots per inch of the page
constexpr char kFontFamily[] = "DejaVu Sans";

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

QFont Font(double points, bool bold = false) {
    QFont font(QString::fromLatin1(kFontFamily));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// A missing value becomes a dash, so table cells and fields never show an empty string for an
// absent reading.
std::string Optional(const std::optional<double>& value, const char* format) {
    return value ? text::Format(format, *value) : std::string("—");
}

// Hours are not wrapped at 24, so 90061 seconds gives "25:01:01".
std::string Duration(std::int64_t seconds) {
    return text::Format("%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                        static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
}

// The final return covers any value outside the three enumerators.
QColor VerdictColor(report::Verdict verdict) {
    switch (verdict) {
        case report::Verdict::Pass:
            return QColor(0, 128, 0);
        case report::Verdict::Fail:
            return QColor(200, 0, 0);
        case report::Verdict::Incomplete:
            return QColor(210, 120, 0);
    }
    return Qt::black;
}

// Distinct program numbers in first-seen order: steps with programs 3, 3, 5 give "3, 5". With no
// sidecar a note is appended, or stands alone after a dash when there are no steps; only an empty
// list with a sidecar falls back to a plain dash.
std::string ProgramsText(const ProtocolReport& report) {
    std::vector<int> programs;
    for (const StepResult& step : report.run.steps) {
        if (std::find(programs.begin(), programs.end(), step.program) == programs.end())
            programs.push_back(step.program);
    }
    std::string text;
    for (const int program : programs) text += (text.empty() ? "" : ", ") + std::to_string(program);
    if (!report.sidecar) text += text.empty() ? "— (нет файла программы)" : " (нет файла программы)";
    return text.empty() ? "—" : text;
}

// Label: value pairs in one column; returns the height used.
int DrawFields(QPainter& painter, int left, int top, int width,
               const std::vector<std::pair<std::string, std::string>>& fields) {
    painter.setFont(Font(9));
    // Every field takes one font line, so the returned height is the field count times this.
    const int line = painter.fontMetrics().height();
    // The label column takes two sevenths of the width; values are elided into the rest.
    const int labelWidth = width * 2 / 7;
    int y = top;
    for (const auto& [label, value] : fields) {
        painter.setPen(QColor(90, 90, 90));
        painter.drawText(QRect(left, y, labelWidth, line), Qt::AlignLeft | Qt::AlignVCenter, Q(label));
        painter.setPen(Qt::black);
        const QString elided = painter.fontMetrics().elidedText(Q(value), Qt::ElideRight, width - labelWidth);
        painter.drawText(QRect(left + labelWidth, y, width - labelWidth, line),
                         Qt::AlignLeft | Qt::AlignVCenter, elided);
        y += line;
    }
    return y - top;
}

// Maps run time (x) and temperature (y) onto `area`, then draws soak columns, tolerance bands,
// set-point lines, grid, the reduced curve and the out-of-band dots clipped to the area. The frame
// and the axis labels are drawn outside the clip.
class ChartPainter {
  public:
    ChartPainter(QPainter& painter, const QRect& area, const ProtocolReport& report)
        : painter_(painter), area_(area), report_(report) {
        const auto& rows = report.rows.rows;
        // Missing start or end becomes 0. If the end is not after the start, a 60-second span is
        // used so X never divides by zero.
        from_ = static_cast<double>(report.run.start.value_or(0));
        to_ = static_cast<double>(report.run.end.value_or(0));
        if (!(to_ > from_)) to_ = from_ + 60;
        double low = rows.empty() ? 0 : rows.front().temperature, high = low;
        for (const auto& row : rows) {
            low = std::min(low, row.temperature);
            high = std::max(high, row.temperature);
        }
        // The band around each set point is included in the range, so the green bands are never
        // clipped off.
        for (const StepResult& step : report.run.steps) {
            if (!step.setpoint) continue;
            low = std::min(low, *step.setpoint - report.band.halfWidth);
            high = std::max(high, *step.setpoint + report.band.halfWidth);
        }
        // Aims for about six grid lines. Readings from 20 to 850 give raw 138.3, NiceStep 200, and
        // an axis from 0 to 1000.
        const double grid = NiceStep((high - low) / 6);
        low_ = std::floor(low / grid) * grid;
        high_ = std::ceil(high / grid) * grid;
        // Guards a flat range, e.g. no rows and no set points, where floor and ceil give the same
        // value.
        if (!(high_ > low_)) high_ = low_ + grid;
        grid_ = grid;
    }

    void Draw() {
        painter_.save();
        painter_.setClipRect(area_);
        DrawSoaksAndBands();
        DrawGrid();
        DrawCurve();
        painter_.restore();
        painter_.setPen(QPen(Qt::black, 1));
        painter_.setBrush(Qt::NoBrush);
        painter_.drawRect(area_);
        DrawLabels();
    }

  private:
    // Rounds up to 1, 2, 5 or 10 times the power of ten below `raw`: 138.3 has power 100, and 200
    // is the first factor that reaches it. Zero, negative or NaN input gives 10.
    static double NiceStep(double raw) {
        if (!(raw > 0)) return 10;
        const double power = std::pow(10.0, std::floor(std::log10(raw)));
        for (const double factor : {1.0, 2.0, 5.0, 10.0}) {
            if (factor * power >= raw) return factor * power;
        }
        return 10 * power;
    }

    // Linear maps; Y is inverted because device y grows downwards. Both rely on the constructor's
    // guarantees that to_ > from_ and high_ > low_.
    double X(double time) const { return area_.left() + (time - from_) / (to_ - from_) * area_.width(); }
    double Y(double value) const { return area_.bottom() - (value - low_) / (high_ - low_) * area_.height(); }

    void DrawSoaksAndBands() {
        const auto& rows = report_.rows.rows;
        // Soaks: the time of each soak row, as light columns behind everything.
        painter_.setPen(Qt::NoPen);
        // Groups runs of consecutive soak rows into one column. A run ends at the time of the row
        // after it, so its last interval is covered; a run reaching the final row ends at that
        // row's time.
        for (std::size_t i = 0; i < rows.size();) {
            if (rows[i].phase != RowPhase::Soak) {
                ++i;
                continue;
            }
            std::size_t j = i;
            while (j + 1 < rows.size() && rows[j + 1].phase == RowPhase::Soak) ++j;
            const double end = j + 1 < rows.size() ? static_cast<double>(rows[j + 1].time)
                                                   : static_cast<double>(rows[j].time);
            painter_.fillRect(QRectF(QPointF(X(static_cast<double>(rows[i].time)), area_.top()),
                                     QPointF(X(end), area_.bottom())),
                              QColor(255, 246, 200));
            i = j + 1;
        }
        // Each step with a set point gets a band of ±halfWidth and a dashed line. The right edge
        // is at least one pixel past the left, so a step whose start equals its end still shows.
        for (const StepResult& step : report_.run.steps) {
            if (!step.setpoint) continue;
            const double left = X(static_cast<double>(step.start)), right = X(static_cast<double>(step.end));
            painter_.fillRect(
                QRectF(QPointF(left, Y(*step.setpoint + report_.band.halfWidth)),
                       QPointF(std::max(right, left + 1), Y(*step.setpoint - report_.band.halfWidth))),
                QColor(200, 235, 200, 170));
            painter_.setPen(QPen(QColor(0, 70, 200), 2, Qt::DashLine));
            painter_.drawLine(QPointF(left, Y(*step.setpoint)),
                              QPointF(std::max(right, left + 1), Y(*step.setpoint)));
            painter_.setPen(Qt::NoPen);
        }
    }

    void DrawGrid() {
        painter_.setPen(QPen(QColor(215, 215, 215), 1));
        // The half-step slack keeps high_ from being skipped by floating-point drift while adding
        // grid_ repeatedly.
        for (double v = low_; v <= high_ + grid_ / 2; v += grid_)
            painter_.drawLine(QPointF(area_.left(), Y(v)), QPointF(area_.right(), Y(v)));
    }

    void DrawCurve() {
        const auto& rows = report_.rows.rows;
        std::vector<CurvePoint> points, outside;
        points.reserve(rows.size());
        // The set point of each soak row's step, to find the readings outside the band.
        std::size_t stepIndex = 0;
        for (const auto& row : rows) {
            points.push_back({static_cast<double>(row.time), row.temperature});
            while (stepIndex < report_.run.steps.size() && report_.run.steps[stepIndex].end < row.time)
                ++stepIndex;
            // Only soak rows that fall within a step are tested; rows after the last step's end
            // are drawn but never marked.
            if (row.phase != RowPhase::Soak || stepIndex >= report_.run.steps.size()) continue;
            const auto& setpoint = report_.run.steps[stepIndex].setpoint;
            if (setpoint && std::abs(row.temperature - *setpoint) > report_.band.halfWidth)
                outside.push_back(points.back());
        }
        // One column per device pixel of the chart, at least one. The curve and the out-of-band
        // dots are both passed through ReduceToColumns with this count.
        const auto columns = static_cast<std::size_t>(std::max(1, area_.width()));
        const auto curve = report::ReduceToColumns(points, from_, to_, columns);
        QPainterPath path;
        for (std::size_t i = 0; i < curve.size(); ++i) {
            const QPointF p(X(curve[i].x), Y(curve[i].y));
            if (i == 0)
                path.moveTo(p);
            else
                path.lineTo(p);
        }
        painter_.setBrush(Qt::NoBrush);
        painter_.setPen(QPen(Qt::black, 2));
        painter_.drawPath(path);
        painter_.setPen(Qt::NoPen);
        painter_.setBrush(QColor(220, 0, 0));
        for (const auto& point : report::ReduceToColumns(outside, from_, to_, columns))
            painter_.drawEllipse(QPointF(X(point.x), Y(point.y)), 3, 3);
        painter_.setBrush(Qt::NoBrush);
    }

    void DrawLabels() {
        painter_.setFont(Font(7));
        painter_.setPen(Qt::black);
        const int line = painter_.fontMetrics().height();
        // Labels sit in an 84-pixel box ending 6 pixels left of the chart, which DrawReportPage
        // places 95 pixels right of the body edge.
        for (double v = low_; v <= high_ + grid_ / 2; v += grid_) {
            painter_.drawText(QRectF(area_.left() - 90, Y(v) - line / 2.0, 84, line),
                              Qt::AlignRight | Qt::AlignVCenter, Q(text::FormatShortest(v) + " °C"));
        }
        // Nine labels, both ends included, evenly spaced over the run.
        const int ticks = 8;
        for (int i = 0; i <= ticks; ++i) {
            const double time = from_ + (to_ - from_) * i / ticks;
            // The stamp is the five characters from index 11 of the formatted local time.
            const std::string stamp =
                report::FormatLocalSeconds(static_cast<report::LocalSeconds>(time)).substr(11, 5);
            painter_.drawText(QRectF(X(time) - 60, area_.bottom() + 4, 120, line), Qt::AlignHCenter,
                              Q(stamp));
        }
    }

    QPainter& painter_;
    const QRect area_;
    const ProtocolReport& report_;
    // The initializers are always replaced in the constructor.
    double from_ = 0, to_ = 1, low_ = 0, high_ = 1, grid_ = 10;
};

int DrawStepTable(QPainter& painter, int left, int top, int width, int maxHeight,
                  const ProtocolReport& report) {
    static const char* kTitles[] = {"Прог-\nрамма",      "Шаг",           "Уставка,\n°C", "Выдержка,\nмин",
                                    "В допуске,\nмин",   "Мин,\n°C",      "Макс,\n°C",    "Перегрев,\n°C",
                                    "Скорость,\n°C/мин", "Факт,\n°C/мин", "Итог"};
    // Percentages of the table width, one per title; they add up to 100.
    static const int kWidths[] = {7, 5, 9, 10, 10, 8, 8, 9, 10, 9, 15};  // of 100
    painter.setFont(Font(7, true));
    const int line = painter.fontMetrics().height() + 2;
    // Left edge of a column: the sum of the earlier truncated widths, so cells line up with
    // cells() exactly.
    const auto cellX = [&](int column) {
        int x = left;
        for (int c = 0; c < column; ++c) x += width * kWidths[c] / 100;
        return x;
    };
    const auto cells = [&](const std::vector<std::string>& texts, int y, int height) {
        for (std::size_t c = 0; c < texts.size(); ++c) {
            const QRect cell(cellX(static_cast<int>(c)), y, width * kWidths[c] / 100, height);
            // The last column, the verdict text, is left-aligned; all numbers are right-aligned.
            const int alignment = c + 1 == texts.size() ? Qt::AlignLeft : Qt::AlignRight;
            painter.drawText(cell.adjusted(3, 0, -3, 0), alignment | Qt::AlignVCenter, Q(texts[c]));
        }
    };
    // The titles contain line breaks, so the header row is two lines high.
    cells(std::vector<std::string>(std::begin(kTitles), std::end(kTitles)), top, 2 * line);
    painter.drawLine(left, top + 2 * line, left + width, top + 2 * line);
    painter.setFont(Font(8));
    int y = top + 2 * line + 2;
    const std::size_t fits = static_cast<std::size_t>(std::max(0, (maxHeight - 3 * line) / line));
    const auto& steps = report.run.steps;
    for (std::size_t i = 0; i < steps.size() && i < fits; ++i) {
        const StepResult& s = steps[i];
        const auto minutes = [](const std::optional<double>& seconds) {
            return seconds ? std::optional<double>(*seconds / 60.0) : std::nullopt;
        };
        // Passing rows stay black; other rows take their verdict's colour.
        painter.setPen(s.result == report::Verdict::Pass ? QColor(Qt::black) : VerdictColor(s.result));
        cells({std::to_string(s.program), std::to_string(s.step), Optional(s.setpoint, "%.1f"),
               Optional(minutes(s.holdSeconds), "%.1f"), text::Format("%.1f", s.inBandSeconds / 60.0),
               text::Format("%.1f", s.min), text::Format("%.1f", s.max), Optional(s.overshoot, "%+.1f"),
               Optional(s.rateProgrammed, "%.1f"), Optional(s.rateActual, "%.1f"),
               report::VerdictText(s.result)},
              y, line);
        y += line;
    }
    painter.setPen(Qt::black);
    // Steps beyond `fits` are left out and counted in a single line.
    if (steps.size() > fits) {
        painter.drawText(QRect(left, y, width, line), Qt::AlignLeft | Qt::AlignVCenter,
                         Q(text::Format("… и ещё шагов: %zu (все шаги: trendscope --report --json)",
                                        steps.size() - fits)));
        y += line;
    }
    return y - top;
}

void DrawEvents(QPainter& painter, const QRect& area, const ProtocolReport& report) {
    painter.setFont(Font(8, true));
    const int line = painter.fontMetrics().height();
    painter.drawText(QRect(area.left(), area.top(), area.width(), line), Qt::AlignLeft,
                     QStringLiteral("События"));
    painter.setFont(Font(8));
    int y = area.top() + line;
    const auto& events = report.run.events;
    // Keeps one line for the title and one for the overflow notice, but always at least one event.
    // A 200-pixel area with 20-pixel lines fits 8.
    const std::size_t fits = static_cast<std::size_t>(std::max(1, area.height() / line - 2));
    // On an empty list the "none" text takes the first row. The loop then draws nothing, so y is
    // not advanced for it.
    if (events.empty())
        painter.drawText(QRect(area.left(), y, area.width(), line), Qt::AlignLeft, QStringLiteral("нет"));
    for (std::size_t i = 0; i < events.size() && i < fits; ++i, y += line) {
        const QString text = Q(report::FormatLocalSeconds(events[i].time) + "  " + events[i].text);
        painter.drawText(QRect(area.left(), y, area.width(), line), Qt::AlignLeft,
                         painter.fontMetrics().elidedText(text, Qt::ElideRight, area.width()));
    }
    if (events.size() > fits) {
        painter.drawText(QRect(area.left(), y, area.width(), line), Qt::AlignLeft,
                         Q(text::Format("… и ещё событий: %zu", events.size() - fits)));
    }
}

std::string SealText(report::SealState state) {
    switch (state) {
        case report::SealState::Match:
            return "MATCH (совпадает с журналом)";
        case report::SealState::Mismatch:
            return "MISMATCH (файл изменён после запечатывания)";
        case report::SealState::Unsealed:
            return "UNSEALED (нет в журнале)";
        case report::SealState::Missing:
            return "MISSING";
    }
    // Reached only for a value outside the four enumerators.
    return "";
}

}  // namespace

void DrawReportPage(QPainter& painter, const QRect& page, const ProtocolReport& report, int pageNumber,
                    int pageCount) {
    // The margin scales with the page: a 1754-pixel-wide page gets 58 pixels on each side.
    const int margin = page.width() / 30;
    const QRect body = page.adjusted(margin, margin, -margin, -margin);
    painter.setPen(Qt::black);
    painter.setFont(Font(13, true));
    int y = body.top();
    const int titleHeight = painter.fontMetrics().height();
    painter.drawText(QRect(body.left(), y, body.width(), titleHeight), Qt::AlignLeft,
                     QStringLiteral("Отчёт о качестве процесса термообработки"));
    y += titleHeight + 6;

    const auto& h = report.header;
    // A missing end falls back to the start, so Duration shows 0:00:00 rather than a negative
    // time.
    const report::LocalSeconds start = report.run.start.value_or(0), end = report.run.end.value_or(start);
    // Two field columns, each half the body less 10 pixels, with a 20-pixel gap.
    const int half = body.width() / 2 - 10;
    const int left = DrawFields(painter, body.left(), y, half,
                                {{"Группа", h.group},
                                 {"Устройство", h.device},
                                 {"Деталь", h.detail},
                                 {"Операция", h.operation},
                                 {"Исполнитель", h.performer},
                                 {"Примечание", h.note}});
    const int right =
        DrawFields(painter, body.left() + half + 20, y, half,
                   {{"Начало", report.run.start ? report::FormatLocalSeconds(start) : h.startText},
                    {"Конец", report.run.end ? report::FormatLocalSeconds(end) : "—"},
                    {"Длительность", Duration(end - start)},
                    {"Программа", ProgramsText(report)},
                    {"Допуск", report::BandText(report.band)},
                    {"Версия программы", "TrendScope " + version::FileVersion()}});
    // Continues below the taller of the two field columns.
    y += std::max(left, right) + 4;
    painter.setFont(Font(8));
    painter.setPen(QColor(90, 90, 90));
    const int small = painter.fontMetrics().height();
    painter.drawText(
        QRect(body.left(), y, body.width(), 2 * small), Qt::AlignLeft | Qt::TextWordWrap,
        QStringLiteral("Запись — контрольная температура печи, а не температура садки. "
                       "Жёлтым — выдержка, зелёным — допуск вокруг уставки (синяя линия), красным — "
                       "показания выдержки вне допуска."));
    y += 3 * small;

    // Footer first, so that everything above knows where it must end.
    painter.setFont(Font(7));
    const int footerHeight = painter.fontMetrics().height();
    // Fixed to the bottom of the body. Drawn before the chart so the table and events can be
    // bounded by footerTop.
    const int footerTop = body.bottom() - footerHeight;
    painter.setPen(QColor(60, 60, 60));
    painter.drawText(QRect(body.left(), footerTop, body.width(), footerHeight),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     Q("Файл: " + report.file.filename().string() + "   SHA-256: " + report.sha256 +
                       "   Печать: " + SealText(report.seal)));
    painter.drawText(QRect(body.left(), footerTop, body.width(), footerHeight),
                     Qt::AlignRight | Qt::AlignVCenter,
                     Q(text::Format("Лист %d из %d", pageNumber, pageCount)));
    painter.drawLine(body.left(), footerTop - 4, body.right(), footerTop - 4);

    const int chartHeight = body.height() * 42 / 100;
    // The 95-pixel inset leaves room for the temperature labels ChartPainter draws left of the
    // area.
    const QRect chart(body.left() + 95, y, body.width() - 95, chartHeight);
    ChartPainter(painter, chart, report).Draw();
    // The extra footerHeight is room for the time labels under the chart; they use the same
    // 7-point font as the footer.
    y += chartHeight + footerHeight + 14;

    const int bottomBlock = footerTop - 8;
    const int verdictWidth = body.width() / 4;
    const int tableWidth = body.width() - verdictWidth - 20;
    painter.setPen(Qt::black);
    // The table gets at most half the height between here and the footer; the events below it take
    // the rest.
    const int table = DrawStepTable(painter, body.left(), y, tableWidth, (bottomBlock - y) / 2, report);
    DrawEvents(painter, QRect(body.left(), y + table + 6, tableWidth, bottomBlock - (y + table + 6)), report);

    // The verdict and the signatures at the right.
    const QRect verdict(body.right() - verdictWidth, y, verdictWidth, body.height() / 9);
    painter.setPen(QPen(VerdictColor(report.run.verdict), 4));
    painter.drawRect(verdict);
    // A smaller font is used for the incomplete verdict.
    painter.setFont(Font(report.run.verdict == report::Verdict::Incomplete ? 13 : 20, true));
    painter.drawText(verdict, Qt::AlignCenter, QString::fromUtf8(report::VerdictText(report.run.verdict)));
    painter.setPen(Qt::black);
    painter.setFont(Font(10));
    // Two font lines per signature row; the first row starts one such row below the verdict box.
    const int signLine = painter.fontMetrics().height() * 2;
    painter.drawText(QRect(verdict.left(), verdict.bottom() + signLine, verdictWidth, signLine),
                     Qt::AlignLeft, QStringLiteral("Оператор: ____________"));
    painter.drawText(QRect(verdict.left(), verdict.bottom() + 2 * signLine, verdictWidth, signLine),
                     Qt::AlignLeft, QStringLiteral("Проверил: ____________"));
}

// Every page is A4 landscape with no printer margins, so `page` is the whole sheet in device
// pixels. With an empty list nothing is drawn between begin and end.
bool WriteReportPdf(const std::vector<ProtocolReport>& reports, const std::string& path, std::string* error) {
    // The path is converted with the local 8-bit encoding.
    QPdfWriter writer(QString::fromLocal8Bit(path.c_str()));
    writer.setResolution(kResolution);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageOrientation(QPageLayout::Landscape);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setCreator(QStringLiteral("TrendScope ") + Q(version::FileVersion()));
    writer.setTitle(QStringLiteral("Отчёт о качестве процесса термообработки"));
    QPainter painter;
    // Fails here when the writer's device cannot be opened for painting.
    if (!painter.begin(&writer)) {
        if (error) *error = "Не удаётся записать " + path;
        return false;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect page(0, 0, writer.width(), writer.height());
    for (std::size_t i = 0; i < reports.size(); ++i) {
        // The writer starts with a page, so a new page is requested only before the second and
        // later reports.
        if (i > 0) writer.newPage();
        DrawReportPage(painter, page, reports[i], static_cast<int>(i + 1), static_cast<int>(reports.size()));
    }
    // End also finishes the file, so a failure here is reported too.
    if (!painter.end()) {
        if (error) *error = "Не удаётся записать " + path;
        return false;
    }
    return true;
}

}  // namespace trendscope::reportui
