#pragma once
// The record panel: the four texts that label a process run in its protocol (part, operation,
// performer, note) of the current group, each with its history list and lock; the histories and locks
// live in the settings file. While the group runs a program the panel is disabled; when the run ends,
// the unlocked texts are emptied for the next run.
// Threads: the user-interface thread.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "common/ini/ProfileFile.h"

namespace thermodesk {

class CGroup;

enum RecordField : int { kDetailField = 0, kOperationField, kPersonField, kNoteField };
inline constexpr int kRecordFields = 4;
inline constexpr std::size_t kHistoryItems = 10;
inline constexpr char kLockHint[] = "Зафиксировать значение поля";

struct RecordFieldView {
    std::string text;
    std::vector<std::string> history;  // the drop-down list, newest first
    bool locked = false;
};

// The glyph a lock button shows.
enum class LockGlyph { Closed, Open };

class RecordPanel final {
  public:
    const RecordFieldView& Field(RecordField field) const { return fields_[field]; }
    bool Enabled() const { return enabled_; }

    // The operator typed: the text goes to the group at once.
    void EditText(RecordField field, const std::string& text, CGroup* group);
    // A tree click made `group` the current one.
    void FillFrom(const CGroup& group);
    void ToggleLock(RecordField field) { fields_[field].locked = !fields_[field].locked; }

    // Every refresh: disabled while `group` runs a program; when it has just stopped, the unlocked
    // texts are emptied in the group and here.
    void Refresh(CGroup* group);

    // The glyphs that changed since the last call (all four at the first), indexed by field.
    std::array<std::optional<LockGlyph>, kRecordFields> UpdateLockGlyphs();

    // Both false when the settings file does not exist (nothing is read or written then).
    bool LoadHistoryLists(const ini::ProfileFile& settings);
    bool SaveHistoryLists(ini::ProfileFile& settings) const;

  private:
    std::array<RecordFieldView, kRecordFields> fields_;
    bool enabled_ = true;
    std::array<std::optional<bool>, kRecordFields> shownLocks_;
};

}  // namespace thermodesk
