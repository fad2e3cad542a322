// TrendScope's reading, scanning and label placement. The big inputs are made in a temporary folder
// when the benchmark starts and removed at its end.
//   BM_ReadThermoDeskCsv vs BM_WcLines: records per second against `wc -l` on the same 1,000,000-row file.
//   BM_ScanArchive: the header scan of 10,000 protocols (warm cache).
//   BM_PlaceCurveLabels: 10 curves of 100,000 points.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "bench/trendscope/BigProtocol.h"
#include "tests/support/TestSupport.h"
#include "tests/trendscope/support/ProtocolText.h"
#include "trendscope/archive/ArchiveScan.h"
#include "trendscope/chart/CurveLabels.h"
#include "trendscope/reader/RecordReader.h"

namespace {

constexpr int kRows = 1'000'000;
constexpr int kProtocols = 10'000;

// A single temporary folder, created at first use and kept alive until the program exits, holds
// every generated input.
const testing_support::TempDir& Folder() {
    static const testing_support::TempDir dir;
    return dir;
}

const std::string& BigCsv() {
    // The million-row file is written once, by whichever benchmark asks first, before any timed
    // loop starts; whether the write succeeded is not checked here.
    static const std::string path = [] {
        const auto file = Folder() / "1010-2013-03-01-00-00-00.csv";
        trendscope_bench::WriteBigProtocol(file, kRows);
        return file.string();
    }();
    return path;
}

const std::string& Archive() {
    // Built once in the same way: 10,000 small protocols under the shared folder.
    static const std::string path = [] {
        const auto root = Folder() / "archive";
        trendscope_bench::WriteArchive(root, kProtocols);
        return root.string();
    }();
    return path;
}

void BM_ReadThermoDeskCsv(benchmark::State& state) {
    const std::string& path = BigCsv();
    int yields = 0;
    // Every yield of the reader's pacer bumps this count, reported as an average per iteration.
    trendscope::YieldPacer pacer([&] { ++yields; });
    for (auto _ : state) {
        // A fresh reading setup for each pass, so nothing read before carries into the next pass.
        trendscope::RecordReading reading;
        reading.Pacer = &pacer;
        const auto file = trendscope::ReadProtocolRecords(path, reading);
        // Marks the run as failed; the loop ends at its next check.
        if (file.Records.size() != kRows) state.SkipWithError("wrong record count");
        benchmark::DoNotOptimize(file.Records.data());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    state.counters["yields"] = benchmark::Counter(yields, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ReadThermoDeskCsv)->Unit(benchmark::kMillisecond)->UseRealTime();

// `wc -l FILE` started directly (no shell), its output to /dev/null.
bool CountLinesWithWc(const std::string& path) {
    // The child's standard output goes to /dev/null, keeping wc's count out of the benchmark
    // report.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    std::string program = "wc", option = "-l", file = path;
    // posix_spawnp wants writable char* arguments, so local strings supply buffers that live until
    // the spawn returns.
    char* argv[] = {program.data(), option.data(), file.data(), nullptr};
    pid_t child = 0;
    // The p variant looks wc up in PATH; the child gets this process's environment.
    const bool started = posix_spawnp(&child, "wc", &actions, nullptr, argv, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // True only when the child started, was reaped, and exited normally with status 0.
    return started && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_WcLines(benchmark::State& state) {
    const std::string& path = BigCsv();
    for (auto _ : state) {
        if (!CountLinesWithWc(path)) state.SkipWithError("wc failed");
    }
    // Counted per row of the file so the rate compares directly with BM_ReadThermoDeskCsv.
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_WcLines)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ScanArchive(benchmark::State& state) {
    const std::string& root = Archive();
    // One scanner is reused across passes, while each pass fills a new list.
    trendscope::ArchiveScanner scanner;
    for (auto _ : state) {
        trendscope::ArchiveList list;
        scanner.ScanArchive(root, list, {}, {});
        if (list.RowCount() != kProtocols) state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * kProtocols);
}
BENCHMARK(BM_ScanArchive)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlaceCurveLabels(benchmark::State& state) {
    constexpr int kCurves = 10, kPoints = 100'000;
    // A fixed seed makes every run build the same curves.
    std::mt19937 random(1);
    std::vector<std::unique_ptr<trendscope::VectorCurvePoints>> curves;
    std::vector<const trendscope::CurvePoints*> pointers;
    for (int c = 0; c < kCurves; ++c) {
        std::vector<trendscope::SeriesPoint> points;
        for (int i = 0; i < kPoints; ++i) {
            points.push_back(
                {41338.0 + (i + c * 1000) / 86400.0, 100.0 * c + static_cast<double>(random() % 50)});
        }
        curves.push_back(std::make_unique<trendscope::VectorCurvePoints>(points));
        pointers.push_back(curves.back().get());
    }
    // The placement range spans from the first curve's first point to the last curve's last point.
    const double a = curves[0]->At(0).x, b = curves[kCurves - 1]->At(kPoints - 1).x;
    for (auto _ : state) benchmark::DoNotOptimize(trendscope::PlaceCurveLabels(pointers, a, b));
}
BENCHMARK(BM_PlaceCurveLabels)->Unit(benchmark::kMillisecond);

}  // namespace
