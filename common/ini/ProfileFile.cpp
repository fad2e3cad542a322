/*
 * Reads and edits INI text held as a list of lines that keep their raw text, so a rewrite
 * preserves comments, blank lines and the spacing of untouched lines. Parse decodes the file,
 * classifies each line and cuts long values. Reads go through a snapshot that indexes sections by
 * lower-cased name. Write and the erase calls instead load the file, find the section and key by a
 * linear scan, edit the list and save it whole. Both paths see only the first section of a name
 * and the first key of a name within it.
 */
#include "common/ini/ProfileFile.h"

#include <system_error>
#include <unordered_map>

#include "common/files/ReadFile.h"
#include "common/files/ReplaceFile.h"
#include "common/text/Cp1251.h"
#include "common/text/Numbers.h"

namespace ini {
namespace {

// Other covers blank lines, ';' comments and text without '='; such lines are kept only to be
// written back.
enum class LineKind { Other, Section, Key };

struct Line {
    std::string raw;  // UTF-8, without the line end
    LineKind kind = LineKind::Other;
    std::string name;   // section name or key name, trimmed
    std::string value;  // key value, trimmed and cut
};

struct Document {
    std::vector<Line> lines;
    bool readAsUtf8 = false;
};

// "[ Main ] ;x" gives section "Main", and "[Main" with no ']' also gives "Main". "a = b=c" gives
// key "a" with value "b=c", since only the first '=' splits. A ';' after a value stays part of the
// value.
Line ParseLine(std::string raw) {
    Line line;
    line.raw = std::move(raw);
    const std::string_view trimmed = text::Trim(line.raw);
    if (trimmed.empty() || trimmed.front() == ';') return line;
    if (trimmed.front() == '[') {
        const auto close = trimmed.find(']');
        line.kind = LineKind::Section;
        line.name = std::string(
            text::Trim(trimmed.substr(1, close == std::string_view::npos ? trimmed.size() - 1 : close - 1)));
        return line;
    }
    const auto equals = trimmed.find('=');
    if (equals == std::string_view::npos) return line;
    line.kind = LineKind::Key;
    line.name = std::string(text::Trim(trimmed.substr(0, equals)));
    line.value = std::string(text::Trim(trimmed.substr(equals + 1)));
    return line;
}

// A final '\n' adds no empty last line, and a '\r' before each '\n' is dropped, so CRLF and LF
// files parse alike; an empty file has no lines.
Document Parse(const std::string& bytes) {
    Document doc;
    const text::FileText decoded = text::DecodeFileText(bytes);
    doc.readAsUtf8 = decoded.wasUtf8;
    const std::string& utf8 = decoded.utf8;
    std::size_t start = 0;
    while (start < utf8.size()) {
        auto end = utf8.find('\n', start);
        if (end == std::string::npos) end = utf8.size();
        std::string_view rawLine(utf8.data() + start, end - start);
        if (!rawLine.empty() && rawLine.back() == '\r') rawLine.remove_suffix(1);
        Line line = ParseLine(std::string(rawLine));
        // The size here counts UTF-8 bytes and is only a first test: 1500 Cyrillic letters take
        // 3000 bytes but 1500 in CP1251, so they pass uncut. Only value is cut; raw keeps the
        // whole line for Save. The cut value is trimmed again.
        if (line.kind == LineKind::Key && line.value.size() > kMaxValueLength) {
            // The limit counts characters on disk, one byte each in CP1251.
            const std::string cp = text::Utf8ToCp1251(line.value).substr(0, kMaxValueLength);
            line.value = std::string(text::Trim(text::Cp1251ToUtf8(cp)));
        }
        doc.lines.push_back(std::move(line));
        start = end + 1;
    }
    return doc;
}

// The file in CP1251; a missing file is an empty document, one that cannot be read is nothing.
std::optional<Document> LoadForWrite(const std::filesystem::path& path) {
    const files::FileBytes file = files::ReadFile(path);
    if (file.status == files::ReadStatus::Unreadable) return std::nullopt;
    return Parse(file.bytes);
}

// For reading, a file that cannot be read is as good as empty.
Document Load(const std::filesystem::path& path) {
    return LoadForWrite(path).value_or(Document{});
}

// Every line is written back with CRLF, including lines from a file read as UTF-8, so the file is
// rewritten in CP1251.
bool Save(const std::filesystem::path& path, const Document& doc) {
    std::string bytes;
    for (const Line& line : doc.lines) {
        bytes += text::Utf8ToCp1251(line.raw);
        bytes += "\r\n";
    }
    return static_cast<bool>(files::ReplaceFile(path, bytes));
}

// Range [first, last) of the lines after the header of the first section named `section`;
// first == npos when there is no such section.
struct SectionRange {
    std::size_t header = std::string::npos;
    std::size_t first = std::string::npos;
    std::size_t last = std::string::npos;
};

// For the lines [A], x=1, [B], [a], looking up "a" gives {0, 1, 2}. The range ends at the next
// header of any name, and the later [a] is never reached.
SectionRange FindSection(const Document& doc, std::string_view section) {
    SectionRange range;
    const std::string wanted = text::LowerUtf8(text::Trim(section));
    for (std::size_t i = 0; i < doc.lines.size(); ++i) {
        const Line& line = doc.lines[i];
        if (line.kind != LineKind::Section) continue;
        if (range.first != std::string::npos) {
            range.last = i;
            return range;
        }
        if (text::LowerUtf8(line.name) == wanted) {
            range.header = i;
            range.first = i + 1;
        }
    }
    if (range.first != std::string::npos) range.last = doc.lines.size();
    return range;
}

// This returns the first key of that name in the range; later keys with the same name are not
// seen.
std::size_t FindKey(const Document& doc, const SectionRange& range, std::string_view key) {
    if (range.first == std::string::npos) return std::string::npos;
    const std::string wanted = text::LowerUtf8(text::Trim(key));
    for (std::size_t i = range.first; i < range.last; ++i) {
        const Line& line = doc.lines[i];
        if (line.kind == LineKind::Key && text::LowerUtf8(line.name) == wanted) return i;
    }
    return std::string::npos;
}

// The line is reparsed so that name and value read as a fresh load would. For example, Write(" k
// ", " v ") stores raw "k= v " with value "v".
Line MakeKeyLine(std::string_view key, std::string_view value) {
    std::string raw(text::Trim(key));
    raw += '=';
    raw += value;
    return ParseLine(std::move(raw));
}

}  // namespace

// The parsed file and where each section (the first of its name, in lower case) lies in it.
struct ProfileDocument {
    Document doc;
    // Keyed by the lower-cased trimmed name. A later section whose name is already present gets no
    // entry.
    std::unordered_map<std::string, SectionRange> sections;

    SectionRange Find(std::string_view section) const;
};

ProfileFile::ProfileFile(std::filesystem::path path) : path_(std::move(path)) {}

bool ProfileFile::Exists() const {
    std::error_code error;
    return std::filesystem::is_regular_file(path_, error);
}

ProfileSnapshot ProfileFile::Snapshot() const {
    auto document = std::make_unique<ProfileDocument>();
    document->doc = Load(path_);
    const auto& lines = document->doc.lines;
    SectionRange* open = nullptr;  // the section whose lines are being counted
    // One pass: each header closes the range left open by the one before it, and a new range runs
    // to the file's end until the next header closes it.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].kind != LineKind::Section) continue;
        if (open) open->last = i;
        // Only the first section of a name counts, as for every other reader.
        const auto [entry, added] = document->sections.try_emplace(text::LowerUtf8(lines[i].name));
        // A repeated name leaves open null, so its lines belong to no section. The earlier range
        // still ends at the repeated header.
        open = added ? &entry->second : nullptr;
        if (open) *open = {i, i + 1, lines.size()};
    }
    return ProfileSnapshot(std::move(document));
}

// Each of these calls parses the whole file again; code that reads many keys should take one
// Snapshot.
std::optional<std::string> ProfileFile::Read(std::string_view section, std::string_view key) const {
    return Snapshot().Read(section, key);
}

std::string ProfileFile::ReadString(std::string_view section, std::string_view key,
                                    std::string_view fallback) const {
    auto value = Read(section, key);
    return value ? *value : std::string(fallback);
}

bool ProfileFile::SectionExists(std::string_view section) const {
    return Snapshot().SectionExists(section);
}

std::vector<std::string> ProfileFile::Sections() const {
    return Snapshot().Sections();
}

std::vector<std::string> ProfileFile::Keys(std::string_view section) const {
    std::vector<std::string> keys;
    for (auto& entry : Entries(section)) keys.push_back(std::move(entry.first));
    return keys;
}

std::vector<std::pair<std::string, std::string>> ProfileFile::Entries(std::string_view section) const {
    return Snapshot().Entries(section);
}

ProfileSnapshot::ProfileSnapshot(std::unique_ptr<const ProfileDocument> document)
    : document_(std::move(document)) {}
ProfileSnapshot::~ProfileSnapshot() = default;
ProfileSnapshot::ProfileSnapshot(ProfileSnapshot&&) noexcept = default;
ProfileSnapshot& ProfileSnapshot::operator=(ProfileSnapshot&&) noexcept = default;

SectionRange ProfileDocument::Find(std::string_view section) const {
    const auto found = sections.find(text::LowerUtf8(text::Trim(section)));
    return found == sections.end() ? SectionRange{} : found->second;
}

std::optional<std::string> ProfileSnapshot::Read(std::string_view section, std::string_view key) const {
    const std::size_t at = FindKey(document_->doc, document_->Find(section), key);
    if (at == std::string::npos) return std::nullopt;
    return document_->doc.lines[at].value;
}

bool ProfileSnapshot::ReadAsUtf8() const {
    return document_->doc.readAsUtf8;
}

bool ProfileSnapshot::SectionExists(std::string_view section) const {
    return document_->Find(section).first != std::string::npos;
}

// Lists every header in file order, repeats included, unlike the index behind SectionExists.
std::vector<std::string> ProfileSnapshot::Sections() const {
    std::vector<std::string> names;
    for (const Line& line : document_->doc.lines) {
        if (line.kind == LineKind::Section) names.push_back(line.name);
    }
    return names;
}

std::vector<std::pair<std::string, std::string>> ProfileSnapshot::Entries(std::string_view section) const {
    const SectionRange range = document_->Find(section);
    std::vector<std::pair<std::string, std::string>> entries;
    if (range.first == std::string::npos) return entries;
    for (std::size_t i = range.first; i < range.last; ++i) {
        const Line& line = document_->doc.lines[i];
        if (line.kind == LineKind::Key) entries.emplace_back(line.name, line.value);
    }
    return entries;
}

// An existing key keeps its line and its spelling in the file, so writing "KEY" over "key=0" gives
// "key=1". A missing key joins its section, and a missing section is appended at the end.
bool ProfileFile::Write(std::string_view section, std::string_view key, std::string_view value) {
    auto loaded = LoadForWrite(path_);
    if (!loaded) return false;
    Document& doc = *loaded;
    const SectionRange range = FindSection(doc, section);
    const std::size_t at = FindKey(doc, range, key);
    if (at != std::string::npos) {
        doc.lines[at] = MakeKeyLine(doc.lines[at].name, value);
    } else if (range.first != std::string::npos) {
        // After the section's last key, so blank lines and comments that close the section stay last.
        std::size_t insertAt = range.first;
        // For [A], x=1, ;c, a blank line, [B], insertAt is 2, right after x=1. In a section with
        // no keys, the new line goes right after the header.
        for (std::size_t i = range.first; i < range.last; ++i) {
            if (doc.lines[i].kind == LineKind::Key) insertAt = i + 1;
        }
        doc.lines.insert(doc.lines.begin() + static_cast<std::ptrdiff_t>(insertAt), MakeKeyLine(key, value));
    } else {
        // The new header uses the trimmed name in the case the caller gave.
        doc.lines.push_back(ParseLine("[" + std::string(text::Trim(section)) + "]"));
        doc.lines.push_back(MakeKeyLine(key, value));
    }
    return Save(path_, doc);
}

bool ProfileFile::EraseSection(std::string_view section) {
    auto loaded = LoadForWrite(path_);
    if (!loaded) return false;
    Document& doc = *loaded;
    const SectionRange range = FindSection(doc, section);
    // A missing section counts as already erased, so the call returns true without writing.
    if (range.first == std::string::npos) return true;
    // Removes the header and every line up to the next header, comments and blank lines included;
    // a later section of the same name stays.
    doc.lines.erase(doc.lines.begin() + static_cast<std::ptrdiff_t>(range.header),
                    doc.lines.begin() + static_cast<std::ptrdiff_t>(range.last));
    return Save(path_, doc);
}

bool ProfileFile::EraseKey(std::string_view section, std::string_view key) {
    auto loaded = LoadForWrite(path_);
    if (!loaded) return false;
    Document& doc = *loaded;
    const std::size_t at = FindKey(doc, FindSection(doc, section), key);
    // Only the first key of that name is removed; a missing key returns true without writing.
    if (at == std::string::npos) return true;
    doc.lines.erase(doc.lines.begin() + static_cast<std::ptrdiff_t>(at));
    return Save(path_, doc);
}

}  // namespace ini
