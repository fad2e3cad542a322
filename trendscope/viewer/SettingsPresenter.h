#pragma once
// The rules of the settings dialog TForm_Settings that a widget would otherwise keep: the limits of the
// margin and font-size fields, the separator a folder gets when its field is left, and what the folder
// chooser starts at and leaves in the field. Plain functions of the form; any thread.

#include <optional>
#include <string>
#include <string_view>

#include "trendscope/viewer/ViewerSession.h"

namespace trendscope {

struct FieldLimits {
    int minimum = 0;
    int maximum = 0;
};

inline constexpr int kMaxMarginMm = 100;
inline constexpr FieldLimits kFontSizeLimits{1, 30};

// Left and right margins start at the horizontal unprintable offset, top and bottom at the vertical one.
FieldLimits HorizontalMarginLimits(const SettingsForm& form);
FieldLimits VerticalMarginLimits(const SettingsForm& form);

// The folder field's text once the field is left: a separator at its end.
std::string FolderFieldLeft(std::string_view text);

// The chooser opens at the field's folder resolved against AppDir.
std::string FolderChooserStart(std::string_view appDir, std::string_view fieldText);
// The field after the chooser: the chosen folder (or, when cancelled, the text as it was) relative to AppDir.
std::string FolderFieldAfterChooser(std::string_view appDir, std::string_view fieldText,
                                    const std::optional<std::string>& chosen);

}  // namespace trendscope
