#pragma once
// A profile (INI) file with the rules of the Windows profile functions that the suite's files rely on:
// section and key names compared without regard to case (Cyrillic included), values trimmed and cut
// at 2047 characters, keys listed in file order, "text=" keys with empty values, CP1251 on disk. A file
// that an editor saved as UTF-8 is read as UTF-8 (see text::DecodeFileText) and written back in CP1251.
// Every call reads the file as it is on disk now; every write rewrites it at once (through a temporary
// file and a rename, so a crash never leaves half a file). Names and values are UTF-8 in memory.
// Not synchronised: callers that share one file across threads serialise their calls.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ini {

inline constexpr std::size_t kMaxValueLength = 2047;

struct ProfileDocument;

// The file as it was when the snapshot was taken, parsed once and indexed, read by exactly the rules of
// ProfileFile: for reading many keys at once (a whole plant) in time that grows with the file, not
// with its square. Read-only; any thread.
class ProfileSnapshot final {
  public:
    ~ProfileSnapshot();
    ProfileSnapshot(ProfileSnapshot&&) noexcept;
    ProfileSnapshot& operator=(ProfileSnapshot&&) noexcept;

    std::optional<std::string> Read(std::string_view section, std::string_view key) const;
    bool SectionExists(std::string_view section) const;
    std::vector<std::string> Sections() const;
    std::vector<std::pair<std::string, std::string>> Entries(std::string_view section) const;
    // The file was UTF-8 rather than CP1251.
    bool ReadAsUtf8() const;

  private:
    friend class ProfileFile;
    explicit ProfileSnapshot(std::unique_ptr<const ProfileDocument> document);
    std::unique_ptr<const ProfileDocument> document_;
};

class ProfileFile final {
  public:
    explicit ProfileFile(std::filesystem::path path);

    const std::filesystem::path& Path() const { return path_; }
    bool Exists() const;

    std::optional<std::string> Read(std::string_view section, std::string_view key) const;
    std::string ReadString(std::string_view section, std::string_view key, std::string_view fallback) const;
    bool SectionExists(std::string_view section) const;
    std::vector<std::string> Sections() const;
    // Keys of the section in file order (the first section of that name).
    std::vector<std::string> Keys(std::string_view section) const;
    std::vector<std::pair<std::string, std::string>> Entries(std::string_view section) const;
    // The whole file read once (a file that cannot be read is empty, as for Read).
    ProfileSnapshot Snapshot() const;

    // Each returns false when the file could not be written, or when it exists but could not be read:
    // rewriting it from nothing would wipe every other key, so it is left as it is.
    bool Write(std::string_view section, std::string_view key, std::string_view value);
    bool EraseSection(std::string_view section);
    bool EraseKey(std::string_view section, std::string_view key);

  private:
    std::filesystem::path path_;
};

}  // namespace ini
