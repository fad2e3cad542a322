/*
 * Reads and writes the plant file as profile sections named Group<g>, Group<g>_Device<d> and
 * Group<g>_Device<d>_Heater<h>. LoadDevices takes one parsed snapshot and builds groups, work
 * zones and heater sections in that nesting. Missing device keys fall back to their group's
 * values. SaveDevices writes a TreeOrder, from ModelOrder or from the console's tree, as CP1251
 * text with CR LF line ends, replacing the file only once the text is complete. A missing file
 * loads as one empty group, while an unreadable one yields only a reason and no plant.
 */
#include "thermodesk/kernel/DevicesFile.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

#include <cerrno>

#include <sys/stat.h>

#include "common/files/ReadFile.h"
#include "common/files/ReplaceFile.h"
#include "common/files/SystemError.h"
#include "common/ini/ProfileFile.h"
#include "common/text/Cp1251.h"
#include "common/text/Numbers.h"
#include "thermodesk/kernel/SectionValues.h"

namespace thermodesk {
namespace {

// The 32-bit limits are held as long long so they can serve as range bounds in IntegerOr for every
// field type used here.
constexpr long long kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr long long kIntMax = std::numeric_limits<std::int32_t>::max();

// Indexes start at 0. For example, g=1, d=2, h=0 gives "Group1_Device2_Heater0".
std::string GroupSection(std::size_t g) {
    return "Group" + std::to_string(g);
}
std::string ZoneSection(std::size_t g, std::size_t d) {
    return GroupSection(g) + "_Device" + std::to_string(d);
}
std::string HeaterSection(std::size_t g, std::size_t d, std::size_t h) {
    return ZoneSection(g, d) + "_Heater" + std::to_string(h);
}

// Halfway between FLT_MAX and the next power of two: decimals below it round to a finite float. The
// 15 digits a saved FLT_MAX is written with ("3.40282346638529e+38") lie just above FLT_MAX itself.
constexpr double kFloatRoundingLimit = 0x1.ffffffp127;

// A decimal key that fits a single-precision field.
std::optional<float> FloatKey(const SectionValues& values, std::string_view key) {
    const auto value = values.Decimal(key);
    // Values at or above the rounding limit are refused, and the caller's default is used instead.
    // A value just above FLT_MAX, such as the saved 3.40282346638529e+38, is clamped to FLT_MAX.
    // This keeps a saved maximum round-tripping instead of becoming infinity or being lost.
    if (!value || std::fabs(*value) >= kFloatRoundingLimit) return std::nullopt;
    return static_cast<float>(
        std::clamp(*value, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX)));
}

// Devices.set parsed once: every section and key of a load is answered from the same snapshot.
class PlantReader {
  public:
    PlantReader(const std::filesystem::path& file, ErrorLog& log)
        : snapshot_(ini::ProfileFile(file).Snapshot()), log_(log) {}

    bool Has(const std::string& section) const { return snapshot_.SectionExists(section); }
    bool ReadAsUtf8() const { return snapshot_.ReadAsUtf8(); }
    SectionValues Values(const std::string& section) const {
        return SectionValues(snapshot_.Entries(section), section, kDevicesFileName, log_);
    }

  private:
    ini::ProfileSnapshot snapshot_;
    ErrorLog& log_;
};

void ReadGroupSection(const SectionValues& v, CGroup& group) {
    group.Caption.Set(v.Text("Caption").value_or(""));
    group.Expanded.store(v.IntegerOr<int>("Expanded", 0, kIntMin, kIntMax) != 0);
    group.GraphMin.store(FloatKey(v, "GraphMin").value_or(0.0f));
    group.GraphMax.store(FloatKey(v, "GraphMax").value_or(0.0f));
    group.GraphSpd.store(v.IntegerOr<std::int32_t>("GraphSpd", 0, 0, kIntMax));
    group.PrtclDir.Set(v.Text("PrtclDir").value_or(""));
    group.PrtclPer.store(v.IntegerOr<std::int32_t>("PrtclPer", 0, kIntMin, kIntMax));
}

// Only 0 to 3 are kept. A missing key, 7 or -1 all become 2.
std::uint8_t UnitCode(const SectionValues& v, std::string_view key) {
    const int value = v.IntegerOr<int>(key, 0, kIntMin, kIntMax);
    return static_cast<std::uint8_t>(value >= 0 && value <= 3 ? value : 2);
}

// The keys of a device section in their order; group values stand in for missing graph and protocol keys.
void ReadDeviceSection(const SectionValues& v, const CGroup& group, CDevice& device) {
    device.Caption.Set(v.Text("Caption").value_or(""));
    device.SetAddress(v.IntegerOr<std::uint8_t>("Address", 0, 0, 255, NumberBase::DecimalOrHex));
    device.Unit.Set(v.Text("Unit").value_or(kWorkZoneUnit));
    // A device's graph limits, graph rate, protocol directory and protocol period take its group's
    // values when the device's own key is absent.
    device.Graph().SetGraphMin(FloatKey(v, "GraphMin").value_or(group.GraphMin.load()));
    device.Graph().SetGraphMax(FloatKey(v, "GraphMax").value_or(group.GraphMax.load()));
    device.Graph().SetDeviceRate(v.IntegerOr<std::uint32_t>(
        "GraphSpd", static_cast<std::uint32_t>(group.GraphSpd.load()), 0, kIntMax));
    device.Protocol().SetPrtclDir(v.Text("PrtclDir").value_or(group.PrtclDir.Get()));
    // The writer counts in unsigned ticks; a negative value is kept bit for bit and saved back as read.
    device.Protocol().SetPrtclPer(static_cast<std::uint32_t>(
        v.IntegerOr<std::int32_t>("PrtclPer", group.PrtclPer.load(), kIntMin, kIntMax)));
    device.Color.store(
        v.IntegerOr<std::int32_t>("Color", kDefaultDeviceColor, kIntMin, kIntMax, NumberBase::DecimalOrHex));
    device.Expanded.store(v.IntegerOr<int>("Expanded", 0, kIntMin, kIntMax) != 0);
    device.HoldUnit.store(UnitCode(v, "HoldUnit"));
    device.SpeedUnit.store(UnitCode(v, "SpeedUnit"));
    device.SystemOPC.Set(v.Text("SystemOPC").value_or(kDefaultSystemOpc));
    device.Enabled.store(v.IntegerOr<int>("Enabled", 1, kIntMin, kIntMax) != 0);
    device.HeatSection.store(v.IntegerOr<std::uint8_t>("HeatSection", 1, 0, 255));
    device.WorkZone.store(v.IntegerOr<std::uint8_t>("WorkZone", 1, 0, 255));
    device.LoggingEnabled.store(v.IntegerOr<int>("LoggingEnabled", 1, kIntMin, kIntMax) != 0);
    device.ShowTempDigits.store(v.IntegerOr<int>("ShowTempDigits", 1, kIntMin, kIntMax) != 0);
    // A negative AlarmBand is raised to 0. WriteDevice skips a zero band, so such a key disappears
    // on the next save.
    device.AlarmBand.store(std::max(FloatKey(v, "AlarmBand").value_or(0.0f), 0.0f));
    // AlarmDelay is bounded to between 0 and 86400.
    device.AlarmDelay.store(v.IntegerOr<int>("AlarmDelay", kDefaultAlarmDelay, 0, 86400));
}

// Profile-file text as the platform writes it: one "[section]" line, then "key=value" lines, CP1251, CR LF.
class ProfileText {
  public:
    void Section(const std::string& name) { Line("[" + name + "]"); }
    void Key(std::string_view key, std::string_view value) {
        Line(std::string(key) + "=" + std::string(value));
    }
    void Key(std::string_view key, long long value) { Key(key, std::to_string(value)); }
    void Key(std::string_view key, float value) { Key(key, text::FormatShortest(value)); }
    // Flags are written as "1" or "0". The reader treats any non-zero integer as true.
    void Flag(std::string_view key, bool value) { Key(key, value ? "1" : "0"); }
    const std::string& Bytes() const { return bytes_; }

  private:
    void Line(const std::string& utf8) {
        bytes_ += text::Utf8ToCp1251(utf8);
        bytes_ += "\r\n";
    }
    std::string bytes_;
};

void WriteGroup(ProfileText& out, const std::string& section, const CGroup& group) {
    out.Section(section);
    out.Key("Caption", group.Caption.Get());
    out.Flag("Expanded", group.Expanded.load());
    out.Key("GraphMin", group.GraphMin.load());
    out.Key("GraphMax", group.GraphMax.load());
    out.Key("GraphSpd", static_cast<long long>(group.GraphSpd.load()));
    out.Key("PrtclDir", group.PrtclDir.Get());
    out.Key("PrtclPer", static_cast<long long>(group.PrtclPer.load()));
}

void WriteDevice(ProfileText& out, const std::string& section, const CDevice& device) {
    out.Section(section);
    out.Key("Caption", device.Caption.Get());
    out.Key("Address", static_cast<long long>(device.Address()));
    out.Key("GraphMin", device.Graph().GraphMin());
    out.Key("GraphMax", device.Graph().GraphMax());
    out.Key("GraphSpd", static_cast<long long>(device.Graph().DeviceRate()));
    out.Key("PrtclDir", device.Protocol().PrtclDir());
    // The unsigned period goes back through int32, so it saves exactly as it was read. For
    // example, a file value of -1 is held as 4294967295 and written as -1.
    out.Key("PrtclPer", static_cast<long long>(static_cast<std::int32_t>(device.Protocol().PrtclPer())));
    out.Key("Color", static_cast<long long>(device.Color.load()));
    out.Key("HoldUnit", static_cast<long long>(device.HoldUnit.load()));
    out.Key("SpeedUnit", static_cast<long long>(device.SpeedUnit.load()));
    out.Key("SystemOPC", device.SystemOPC.Get());
    out.Flag("Enabled", device.Enabled.load());
    out.Key("HeatSection", static_cast<long long>(device.HeatSection.load()));
    out.Key("WorkZone", static_cast<long long>(device.WorkZone.load()));
    out.Flag("LoggingEnabled", device.LoggingEnabled.load());
    out.Flag("ShowTempDigits", device.ShowTempDigits.load());
    // Written only when set, so that a plant without alarms keeps its file as it was.
    if (device.AlarmBand.load() > 0) out.Key("AlarmBand", device.AlarmBand.load());
    if (device.AlarmDelay.load() != kDefaultAlarmDelay)
        out.Key("AlarmDelay", static_cast<long long>(device.AlarmDelay.load()));
    // Work zones write Expanded, and sections write Unit. A zone therefore has no Unit key, and
    // ReadDeviceSection gives it kWorkZoneUnit when it is read.
    if (device.IsWorkZone()) {
        out.Flag("Expanded", device.Expanded.load());
    } else {
        out.Key("Unit", device.Unit.Get());
    }
}

// Empty when `file` is a regular file that can be read whole.
std::string UnreadableReason(const std::filesystem::path& file) {
    struct stat info {};
    // stat errors come back as the system's error text. A path that is not a regular file is
    // refused before any read, because opening it could block.
    if (::stat(file.c_str(), &info) != 0) return files::SystemErrorText(errno);
    // Opening a FIFO or a device could block or read forever.
    if (!S_ISREG(info.st_mode)) return "не обычный файл";
    const files::FileBytes bytes = files::ReadFile(file);
    if (bytes.status == files::ReadStatus::Unreadable) return files::SystemErrorText(bytes.error);
    return {};
}

}  // namespace

std::string PlantUnreadableText(const std::filesystem::path& file, std::string_view reason) {
    std::error_code ignored;
    // The message shows the absolute path when one can be formed, and otherwise the path as given.
    const std::filesystem::path shown = std::filesystem::absolute(file, ignored);
    return "Не удаётся прочитать " + (shown.empty() ? file : shown).string() + ": " + std::string(reason) +
           ".";
}

LoadedPlant LoadDevices(const std::filesystem::path& file, ErrorLog& log, const timekeeping::WallClock& clock,
                        const std::atomic<bool>* interrupt) {
    LoadedPlant plant;
    struct stat info {};
    // Only a missing file counts as a fresh plant: one default group and no devices. Any other
    // stat failure falls through to UnreadableReason, which reports it.
    if (::stat(file.c_str(), &info) != 0 && errno == ENOENT) {
        plant.groups.push_back(std::make_shared<CGroup>());
        return plant;
    }
    // Taken as missing, such a file would be saved over with an empty plant at the end.
    if (const std::string reason = UnreadableReason(file); !reason.empty()) {
        plant.unreadable = reason;
        return plant;
    }
    // Checked before each work zone. On interruption the plant is reset, so the groups and zones
    // read so far are dropped and the caller keeps nothing.
    const auto interrupted = [&] {
        if (!interrupt || !interrupt->load()) return false;
        plant = LoadedPlant{};
        plant.interrupted = true;
        return true;
    };
    const PlantReader reader(file, log);
    if (reader.ReadAsUtf8()) ReportUtf8File(log, kDevicesFileName);
    if (interrupted()) return plant;
    // Indexes are scanned from 0 up to the first missing section at each level. A section after a
    // gap in the numbering is not read.
    for (std::size_t g = 0; reader.Has(GroupSection(g)); ++g) {
        auto group = std::make_shared<CGroup>();
        ReadGroupSection(reader.Values(GroupSection(g)), *group);
        plant.groups.push_back(group);
        for (std::size_t d = 0; reader.Has(ZoneSection(g, d)); ++d) {
            if (interrupted()) return plant;
            auto zone = CDevice::MakeWorkZone(group, clock);
            ReadDeviceSection(reader.Values(ZoneSection(g, d)), *group, *zone);
            // A work zone's heat section is always 0, whatever its file key says. Its graph takes
            // the group rate.
            zone->HeatSection.store(0);
            zone->Graph().SetGroupRate(static_cast<std::uint32_t>(group->GraphSpd.load()));
            group->Devices().Append(zone);
            plant.devices.push_back(zone);
            for (std::size_t h = 0; reader.Has(HeaterSection(g, d, h)); ++h) {
                auto section = CDevice::MakeSection(zone);
                ReadDeviceSection(reader.Values(HeaterSection(g, d, h)), *group, *section);
                // A heater section shares its zone's group rate, address and OPC system. Its own
                // Address and SystemOPC keys are overwritten.
                section->Graph().SetGroupRate(zone->Graph().GroupRate());
                section->SetAddress(zone->Address());
                section->SystemOPC.Set(zone->SystemOPC.Get());
                zone->Sections().Append(section);
                plant.devices.push_back(section);
            }
        }
    }
    return plant;
}

// The snapshots give a consistent copy of each list at the time of the call, in the model's order.
TreeOrder ModelOrder(const CSequence<std::shared_ptr<CGroup>>& groups) {
    TreeOrder order;
    for (const auto& group : groups.Snapshot()) {
        TreeOrder::Group entry{group, {}};
        for (const auto& zone : group->Devices().Snapshot())
            entry.zones.push_back({zone, zone->Sections().Snapshot()});
        order.groups.push_back(std::move(entry));
    }
    return order;
}

files::WriteResult SaveDevices(const std::filesystem::path& file, const TreeOrder& order) {
    ProfileText out;
    for (std::size_t g = 0; g < order.groups.size(); ++g) {
        const auto& group = order.groups[g];
        WriteGroup(out, GroupSection(g), *group.group);
        for (std::size_t d = 0; d < group.zones.size(); ++d) {
            const auto& zone = group.zones[d];
            WriteDevice(out, ZoneSection(g, d), *zone.device);
            for (std::size_t h = 0; h < zone.sections.size(); ++h) {
                WriteDevice(out, HeaterSection(g, d, h), *zone.sections[h]);
            }
        }
    }
    // The file read at start stays in place until its replacement is complete: a save that fails
    // (a full disk) leaves the plant as it was, never an empty one.
    std::error_code error;
    // An existing regular file is handed to KeepBackupOnce with the backup name in the same
    // directory before ReplaceFile writes the new bytes. The result of ReplaceFile is what the
    // caller reports.
    if (std::filesystem::is_regular_file(file, error))
        files::KeepBackupOnce(file, file.parent_path() / kDevicesBackupName);
    return files::ReplaceFile(file, out.Bytes());
}

}  // namespace thermodesk
