// Profile (INI) files as the programs read them: any file reads without a crash, every lookup agrees with
// the section's key list, values stay within 2047 characters, the settings readers keep their lower
// bounds; and writing one key then reading it returns the trimmed value while every other key of the
// file stays as it was. Files read as UTF-8 (an editor's file), before or after the write, are written back
// in CP1251, which changes what they hold beyond CP1251: for them the write only has to succeed.

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "common/ini/ProfileFile.h"
#include "common/text/Cp1251.h"
#include "common/text/Numbers.h"
#include "tests/fuzz/support/FuzzInput.h"
#include "tests/fuzz/support/ScratchFile.h"
#include "tests/thermodesk/kernel/KernelTestSupport.h"
#include "thermodesk/kernel/Settings.h"
#include "trendscope/settings/ViewerSettings.h"

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// Only the first sections and keys are looked at: every call reads the whole file again.
constexpr std::size_t kSectionsLooked = 8;
constexpr std::size_t kKeysLooked = 4;

// A name or value typed into a settings dialog: CP1251 text without line breaks or NUL bytes.
std::string TypedText(std::string bytes, std::string_view alsoDropped) {
    std::erase_if(bytes, [&](char c) {
        return c == '\r' || c == '\n' || c == '\0' || alsoDropped.find(c) != std::string_view::npos;
    });
    return text::Cp1251ToUtf8(bytes);
}

std::string StoredValue(std::string_view value) {
    const std::string cut = text::Utf8ToCp1251(text::Trim(value)).substr(0, ini::kMaxValueLength);
    return std::string(text::Trim(text::Cp1251ToUtf8(cut)));
}

std::map<std::string, Entries> Snapshot(const ini::ProfileFile& file,
                                        const std::vector<std::string>& sections) {
    std::map<std::string, Entries> all;
    for (std::size_t i = 0; i < sections.size() && i < kSectionsLooked; ++i) {
        const std::string key = text::LowerUtf8(sections[i]);
        if (!all.contains(key)) all.emplace(key, file.Entries(sections[i]));
    }
    return all;
}

void CheckLookups(const ini::ProfileFile& file, const std::map<std::string, Entries>& snapshot) {
    for (const auto& [section, entries] : snapshot) {
        for (std::size_t i = 0; i < entries.size() && i < kKeysLooked; ++i) {
            FUZZ_REQUIRE(text::Utf8ToCp1251(entries[i].second).size() <= ini::kMaxValueLength);
            std::size_t first = 0;
            while (!text::EqualsIgnoreCase(entries[first].first, entries[i].first)) ++first;
            FUZZ_REQUIRE(file.Read(section, entries[i].first) == entries[first].second);
        }
    }
}

void CheckSettingsReaders(const ini::ProfileFile& file) {
    kernel_testing::RecordingLog log;
    const thermodesk::Settings desk = thermodesk::LoadSettings(file, log);
    FUZZ_REQUIRE(desk.attempts >= 1 && desk.validity >= 10);
    const auto viewer = trendscope::LoadSettings(file);
    FUZZ_REQUIRE(viewer.has_value());
    FUZZ_REQUIRE(viewer->SearchDeep >= 0);
}

void CheckWrite(ini::ProfileFile& file, const std::map<std::string, Entries>& before,
                const std::string& section, const std::string& key, const std::string& value) {
    const bool wasUtf8 = file.Snapshot().ReadAsUtf8();
    FUZZ_REQUIRE(file.Write(section, key, value));
    if (wasUtf8 || file.Snapshot().ReadAsUtf8()) return;
    FUZZ_REQUIRE_DETAIL(file.Read(section, key) == StoredValue(value), key);
    std::map<std::string, Entries> expected = before;
    const std::string sectionKey = text::LowerUtf8(text::Trim(section));
    if (auto found = expected.find(sectionKey); found != expected.end()) {
        Entries& entries = found->second;
        auto entry = std::find_if(entries.begin(), entries.end(), [&](const auto& e) {
            return text::EqualsIgnoreCase(e.first, text::Trim(key));
        });
        if (entry != entries.end()) {
            entry->second = StoredValue(value);
        } else {
            // Appended after the section's last key.
            entries.emplace_back(std::string(text::Trim(key)), StoredValue(value));
        }
    }
    const std::map<std::string, Entries> after = Snapshot(file, file.Sections());
    for (const auto& [name, entries] : expected) {
        const auto found = after.find(name);
        FUZZ_REQUIRE_DETAIL(found != after.end() && found->second == entries, name);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::FuzzInput input(data, size);
    const std::string section = TypedText(input.Text(40), "]");
    const std::string key = TypedText(input.Text(40), "=");
    const std::string value = TypedText(input.Text(2100), "");
    ini::ProfileFile file(fuzzing::WriteScratchFile("profile.ini", input.RestText()));

    const std::vector<std::string> sections = file.Sections();
    const auto before = Snapshot(file, sections);
    CheckLookups(file, before);
    CheckSettingsReaders(file);

    // Names the profile rules cannot hold as given: a key that reads as a section or a comment.
    const std::string_view keyName = text::Trim(key);
    if (!keyName.empty() && (keyName.front() == '[' || keyName.front() == ';')) return 0;
    if (sections.size() > kSectionsLooked) return 0;
    CheckWrite(file, before, section, key, value);
    return 0;
}
