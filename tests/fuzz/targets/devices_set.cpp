// The plant file Devices.set: any file loads without a crash; the first save keeps the file as it was
// as Devices.bak; and what is saved loads back to the same plant (saving that again gives the same bytes).
// A saved file whose CP1251 bytes happen to be well-formed UTF-8 is read as UTF-8 (an editor's file), so the
// round trip holds for every other file.

#include <cstdint>
#include <string>

#include "tests/fuzz/support/FuzzInput.h"
#include "tests/fuzz/support/ScratchFile.h"
#include "tests/support/TestSupport.h"
#include "tests/thermodesk/kernel/KernelTestSupport.h"
#include "thermodesk/kernel/DevicesFile.h"

namespace {

using namespace thermodesk;

TreeOrder OrderOf(const LoadedPlant& plant) {
    CSequence<std::shared_ptr<CGroup>> groups;
    for (const auto& group : plant.groups) groups.Append(group);
    return ModelOrder(groups);
}

std::size_t DeviceCount(const TreeOrder& order) {
    std::size_t count = 0;
    for (const auto& group : order.groups) {
        for (const auto& zone : group.zones) count += 1 + zone.sections.size();
    }
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(fuzzing::AsText({data, size}));
    const auto& dir = fuzzing::ScratchDir();
    const auto file = dir / kDevicesFileName;
    const auto backup = dir / kDevicesBackupName;
    std::filesystem::remove(backup);
    fuzzing::WriteScratchFile(kDevicesFileName, bytes);
    kernel_testing::RecordingLog log;

    const LoadedPlant first = LoadDevices(file, log);
    const TreeOrder firstOrder = OrderOf(first);
    FUZZ_REQUIRE(DeviceCount(firstOrder) == first.devices.size());
    FUZZ_REQUIRE(SaveDevices(file, firstOrder));
    FUZZ_REQUIRE(testing_support::ReadFileBytes(backup) == bytes);
    const std::string saved = testing_support::ReadFileBytes(file);
    if (fuzzing::ReadsAsUtf8(saved)) return 0;

    const LoadedPlant second = LoadDevices(file, log);
    FUZZ_REQUIRE(second.groups.size() == first.groups.size());
    FUZZ_REQUIRE(second.devices.size() == first.devices.size());
    FUZZ_REQUIRE(SaveDevices(file, OrderOf(second)));
    FUZZ_REQUIRE(testing_support::ReadFileBytes(file) == saved);
    return 0;
}
