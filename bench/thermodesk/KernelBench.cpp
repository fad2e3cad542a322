// Costs of the kernel at plant scale: loading Devices.set (250 to 20,000 devices, to see that doubling
// the plant at most doubles the time) and one protocol logging tick of 1000 devices that all write a
// row, with and without syncing the rows to the disk.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "bench/thermodesk/NullChannel.h"
#include "common/text/Cp1251.h"
#include "common/time/Clock.h"
#include "thermodesk/kernel/CKernel.h"
#include "thermodesk/kernel/DevicesFile.h"

namespace {

using namespace thermodesk;
namespace fs = std::filesystem;

// A folder beside the benchmark's working directory, on the disk the protocols would use.
class BenchFolder {
  public:
    explicit BenchFolder(const std::string& name) : path_(fs::current_path() / name) {
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~BenchFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& Path() const { return path_; }

  private:
    fs::path path_;
};

// Full lines: each work zone carries eight heating sections, as on a real furnace line; every section
// has the keys a saved plant holds.
void WritePlant(const fs::path& file, int devices, const fs::path& protocols) {
    std::string text =
        "[Group0]\r\nCaption=Линия\r\nGraphSpd=60\r\nPrtclDir=" + protocols.string() + "/\r\nPrtclPer=1\r\n";
    int zone = -1;
    int section = 0;
    for (int i = 0; i < devices; ++i) {
        const bool isZone = i % 9 == 0;
        if (isZone) {
            ++zone;
            section = 0;
            text += "[Group0_Device" + std::to_string(zone) + "]\r\n";
        } else {
            text += "[Group0_Device" + std::to_string(zone) + "_Heater" + std::to_string(section++) + "]\r\n";
        }
        text +=
            "Caption=Зона " + std::to_string(zone) + " (%T)\r\nAddress=" + std::to_string(zone % 128) +
            "\r\nGraphMin=0\r\nGraphMax=1200\r\nGraphSpd=60\r\nPrtclDir=" + protocols.string() +
            "/\r\nPrtclPer=1\r\nColor=128\r\nHoldUnit=2\r\nSpeedUnit=2\r\nSystemOPC=System\r\nEnabled=1\r\n"
            "HeatSection=" +
            std::to_string(section) + "\r\nWorkZone=1\r\nLoggingEnabled=1\r\nShowTempDigits=1\r\n";
    }
    std::ofstream(file, std::ios::binary) << text::Utf8ToCp1251(text);
}

void LoadDevicesFile(benchmark::State& state) {
    const int devices = static_cast<int>(state.range(0));
    BenchFolder folder("bench-load-devices");
    WritePlant(folder.Path() / kDevicesFileName, devices, folder.Path() / "protocols");
    ErrorLog log("/dev/null");
    for (auto _ : state) {
        LoadedPlant plant = LoadDevices(folder.Path() / kDevicesFileName, log);
        if (plant.devices.size() != static_cast<std::size_t>(devices))
            state.SkipWithError("wrong device count");
        state.PauseTiming();
        plant = {};  // freeing is not loading
        state.ResumeTiming();
    }
    state.counters["devices"] = devices;
}
BENCHMARK(LoadDevicesFile)
    ->Arg(250)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// An OPC kernel: it never opens the port, and without an OPC driver its thread has nothing to do.
std::unique_ptr<CKernel> QuietKernel(const BenchFolder& folder, int devices, ErrorLog& log) {
    std::ofstream(folder.Path() / "thermodesk.ini") << "[System]\r\nProtocol=opc\r\n";
    WritePlant(folder.Path() / kDevicesFileName, devices, folder.Path() / "protocols");
    KernelSetup setup;
    setup.settingsFile = folder.Path() / "thermodesk.ini";
    setup.devicesFile = folder.Path() / kDevicesFileName;
    setup.channel = std::make_unique<bench::NullChannel>();
    setup.log = &log;
    auto kernel = std::make_unique<CKernel>(std::move(setup));
    kernel->StopPolling();
    CState running;
    running.Temperature = 812.5f;
    running.Phase = kPhaseHeating;
    for (const auto& device : kernel->Devices().Snapshot()) {
        device->SetState(running);
        device->SetLinkCredit(3);
    }
    return kernel;
}

// One logging tick of 1000 running devices with a row each (PrtclPer=1); argument 1 syncs every file
// as the kernel does, 0 leaves the rows to the system's own write-back.
void LoggingTickOf1000Devices(benchmark::State& state) {
    const bool sync = state.range(0) != 0;
    BenchFolder folder("bench-logging-tick");
    ErrorLog log("/dev/null");
    const auto kernel = QuietKernel(folder, 1000, log);
    const auto devices = kernel->Devices().Snapshot();
    kernel->LogProtocols();  // every file open, its header written
    for (auto _ : state) {
        if (sync) {
            kernel->LogProtocols();
            kernel->SyncRows();
        } else {
            for (auto it = devices.rbegin(); it != devices.rend(); ++it) (*it)->LogProtocolTick();
        }
    }
    state.counters["devices"] = static_cast<double>(devices.size());
}
BENCHMARK(LoggingTickOf1000Devices)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(20);

}  // namespace
