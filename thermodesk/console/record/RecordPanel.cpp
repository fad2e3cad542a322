/*
 * Keeps the four record texts of the current group in step with that group, and stores their
 * history lists and locks in the settings file. EditText copies text from the panel to the group,
 * and FillFrom copies it back from the group. Refresh watches the group's running flag and empties
 * the unlocked texts on the first call after a run ends. UpdateLockGlyphs reports only the locks
 * that changed since its last call. The load and save pair map each field to its own history
 * section and to a lock key in the SYSTEM section.
 */
#include "thermodesk/console/record/RecordPanel.h"

#include "common/text/Numbers.h"
#include "thermodesk/model/CGroup.h"

namespace thermodesk {
namespace {

struct FieldKeys {
    const char* historySection;
    const char* lockKey;
};
// Indexed by RecordField, so the rows must follow the order kDetailField to kNoteField. Each
// field's history is kept as the key names of its own section.
constexpr std::array<FieldKeys, kRecordFields> kKeys{{
    {"Detail", "DetailLock"},
    {"Operation", "OperationLock"},
    {"Person", "PersonLock"},
    {"Note", "NoteLock"},
}};
constexpr char kLockSection[] = "SYSTEM";

// A group's record text; const or not as the group is.
template <typename Group>
auto& GroupText(Group& group, int field) {
    // Any field number other than the first three falls through to Note.
    switch (field) {
        case kDetailField:
            return group.Detail;
        case kOperationField:
            return group.Operation;
        case kPersonField:
            return group.Person;
        default:
            return group.Note;
    }
}

// A missing key, or a value that does not parse as an integer, reads as unlocked. Any non-zero
// integer, such as "2", reads as locked.
bool ReadBool(const ini::ProfileFile& settings, const char* key) {
    const auto value = settings.Read(kLockSection, key);
    if (!value) return false;
    const auto number = text::ParseInteger(*value);
    return number && *number != 0;
}

}  // namespace

void RecordPanel::EditText(RecordField field, const std::string& text, CGroup* group) {
    fields_[field].text = text;
    if (group) GroupText(*group, field).Set(text);
}

void RecordPanel::FillFrom(const CGroup& group) {
    for (int f = 0; f < kRecordFields; ++f) fields_[f].text = GroupText(group, f).Get();
}

void RecordPanel::Refresh(CGroup* group) {
    if (!group) return;
    // While the group runs, only the flag is cleared and the texts are left as they are.
    if (group->Running.load()) {
        enabled_ = false;
        return;
    }
    // A false enabled_ here means the previous call saw the group running, so this is the first
    // refresh after the run stopped. The clearing therefore happens once per run, not on every
    // refresh.
    if (!enabled_) {
        for (int f = 0; f < kRecordFields; ++f) {
            if (fields_[f].locked) continue;
            fields_[f].text.clear();
            GroupText(*group, f).Set({});
        }
    }
    enabled_ = true;
}

std::array<std::optional<LockGlyph>, kRecordFields> RecordPanel::UpdateLockGlyphs() {
    std::array<std::optional<LockGlyph>, kRecordFields> changes;
    for (int f = 0; f < kRecordFields; ++f) {
        const bool locked = fields_[f].locked;
        // shownLocks_ starts with no values, so the first call reports all four fields; later
        // calls report only the flips.
        if (shownLocks_[f] == locked) continue;
        shownLocks_[f] = locked;
        changes[f] = locked ? LockGlyph::Closed : LockGlyph::Open;
    }
    return changes;
}

bool RecordPanel::LoadHistoryLists(const ini::ProfileFile& settings) {
    if (!settings.Exists()) return false;
    for (int f = 0; f < kRecordFields; ++f) {
        fields_[f].history = settings.Keys(kKeys[f].historySection);
        fields_[f].locked = ReadBool(settings, kKeys[f].lockKey);
    }
    return true;
}

bool RecordPanel::SaveHistoryLists(ini::ProfileFile& settings) const {
    if (!settings.Exists()) return false;
    for (int f = 0; f < kRecordFields; ++f) {
        const RecordFieldView& field = fields_[f];
        const char* section = kKeys[f].historySection;
        // The section is rewritten from scratch. The current text goes in first when it is not
        // blank, then up to kHistoryItems older entries that differ from it, so the current text
        // is not written twice. For example, text "B" with history A, B, C writes B, A, C.
        settings.EraseSection(section);
        if (!text::Trim(field.text).empty()) settings.Write(section, field.text, "");
        for (std::size_t i = 0; i < field.history.size() && i < kHistoryItems; ++i) {
            if (field.history[i] != field.text) settings.Write(section, field.history[i], "");
        }
    }
    for (int f = 0; f < kRecordFields; ++f)
        settings.Write(kLockSection, kKeys[f].lockKey, fields_[f].locked ? "1" : "0");
    return true;
}

}  // namespace thermodesk
