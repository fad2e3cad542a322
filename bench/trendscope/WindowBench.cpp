// TrendScope's window under the offscreen platform, driven through its widgets:
//   BM_DoubleClickToDrawnCurve: from the double click on a 1,000,000-row protocol to the end of the
//     chart's replot with the new curve (page cache warm).
//   BM_ListArchive: "Выбрать каталог" on an archive of 10,000 protocols until the list is complete;
//     counters: paints of the list during the scan and the longest time the window's event loop
//     did not run (a timer asks every 5 ms).
//   BM_PanReplot: one step of panning along that curve: the time axis moved by 1 % and the chart replotted.
//   BM_RepaintEightCurves: a repaint of the chart with eight overlaid 1,000,000-row curves, four smooth
//     and four sawtooth.
//   BM_CurveMemory: the heap one drawn 1,000,000-row curve takes.

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <malloc.h>

#include "bench/trendscope/BigProtocol.h"
#include "tests/trendscope/ui/ViewerDriver.h"
#include "trendscope/ui/ChartPlot.h"

namespace {

using trendscope_test::ViewerDriver;

constexpr long kRows = 1'000'000;
constexpr int kProtocols = 10'000;

// Made once, when first asked for.
const std::filesystem::path& Inputs() {
    static const testing_support::TempDir dir;
    static const bool made = [] {
        std::filesystem::create_directory(dir / "big");
        std::filesystem::create_directory(dir / "eight");
        trendscope_bench::WriteArchive(dir / "archive", kProtocols);
        const auto smooth = dir / "big" / "0110-2013-03-01-00-00-00.csv", steep = dir / "steep.csv";
        const bool written =
            trendscope_bench::WriteBigProtocol(smooth, kRows) &&
            trendscope_bench::WriteBigProtocol(steep, kRows, trendscope_bench::Shape::Sawtooth);
        // Eight protocols of the list, four files of each shape on the disk only once.
        for (int i = 0; i < 8; ++i)
            std::filesystem::create_hard_link(i % 2 == 0 ? smooth : steep,
                                              dir / "eight" / ("p" + std::to_string(i) + ".csv"));
        return written;
    }();
    (void)made;
    return dir.Path();
}

// Counts the paint events of a widget.
class PaintCounter final : public QObject {
  public:
    int paints = 0;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

double HeapMegabytes() {
    return static_cast<double>(mallinfo2().uordblks) / 1e6;
}

void BM_DoubleClickToDrawnCurve(benchmark::State& state) {
    ViewerDriver driver;
    driver.ChooseFolder((Inputs() / "big").string());
    trendscope::ui::ChartPlot& plot = driver.Window().Plot();
    for (auto _ : state) {
        bool drawn = false;
        const auto connection =
            QObject::connect(&plot, &QCustomPlot::afterReplot, [&] { drawn = plot.graphCount() == 1; });
        QElapsedTimer clock;
        clock.start();
        driver.DoubleClickRow(0);
        trendscope_test::WaitUntil([&] { return drawn; });
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        QObject::disconnect(connection);
        if (plot.graph(0)->dataCount() != kRows) state.SkipWithError("the curve is not whole");
        driver.DoubleClickRow(0);  // off the chart again, untimed
    }
}
BENCHMARK(BM_DoubleClickToDrawnCurve)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ListArchive(benchmark::State& state) {
    ViewerDriver driver;
    PaintCounter counter;
    driver.List().viewport()->installEventFilter(&counter);
    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout,
                     [&] { longestGap = std::max(longestGap, sinceTick.restart()); });
    int paints = 0;
    for (auto _ : state) {
        counter.paints = 0;
        longestGap = 0;
        sinceTick.start();
        ticker.start();
        QElapsedTimer clock;
        clock.start();
        driver.ChooseFolder((Inputs() / "archive").string());
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        ticker.stop();
        paints = counter.paints;
        if (driver.List().model()->rowCount() != kProtocols) state.SkipWithError("the list is not whole");
        driver.ChooseFolder((driver.Dir() / "start").string());  // an empty folder again, untimed
    }
    state.counters["paints_during_scan"] = paints;
    state.counters["longest_stall_ms"] = static_cast<double>(longestGap);
}
BENCHMARK(BM_ListArchive)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PanReplot(benchmark::State& state) {
    ViewerDriver driver;
    driver.ChooseFolder((Inputs() / "big").string());
    driver.DoubleClickRow(0);
    trendscope::ui::ChartPlot& plot = driver.Window().Plot();
    const double step = plot.xAxis->range().size() / 100;
    for (auto _ : state) {
        plot.xAxis->moveRange(step);
        plot.replot();
    }
}
BENCHMARK(BM_PanReplot)->Unit(benchmark::kMillisecond);

void BM_RepaintEightCurves(benchmark::State& state) {
    ViewerDriver driver;
    driver.ChooseFolder((Inputs() / "eight").string());
    for (int row = 0; row < 8; ++row) driver.DoubleClickRow(row);
    trendscope::ui::ChartPlot& plot = driver.Window().Plot();
    if (plot.graphCount() != 8) state.SkipWithError("not all eight curves are drawn");
    for (auto _ : state) plot.replot(QCustomPlot::rpImmediateRefresh);
}
BENCHMARK(BM_RepaintEightCurves)->Unit(benchmark::kMillisecond);

void BM_CurveMemory(benchmark::State& state) {
    ViewerDriver driver;
    driver.ChooseFolder((Inputs() / "big").string());
    double megabytes = 0;
    for (auto _ : state) {
        malloc_trim(0);
        const double before = HeapMegabytes();
        driver.DoubleClickRow(0);
        megabytes = HeapMegabytes() - before;
        driver.DoubleClickRow(0);
    }
    state.counters["MB_per_1M_row_curve"] = megabytes;
}
BENCHMARK(BM_CurveMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
