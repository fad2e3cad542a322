/*
 * Thin wrappers that tie the settings dialog's fields to FolderRules and to the form's unprintable
 * offsets; none of them keeps state.
 */
#include "trendscope/viewer/SettingsPresenter.h"

#include "trendscope/viewer/FolderRules.h"

namespace trendscope {

// The minimum is the unprintable offset, so a margin cannot be set inside that strip.
FieldLimits HorizontalMarginLimits(const SettingsForm& form) {
    return {form.minimumX, kMaxMarginMm};
}

FieldLimits VerticalMarginLimits(const SettingsForm& form) {
    return {form.minimumY, kMaxMarginMm};
}

std::string FolderFieldLeft(std::string_view text) {
    return WithTrailingSeparator(text);
}

std::string FolderChooserStart(std::string_view appDir, std::string_view fieldText) {
    return ResolveFolder(appDir, fieldText);
}

std::string FolderFieldAfterChooser(std::string_view appDir, std::string_view fieldText,
                                    const std::optional<std::string>& chosen) {
    // A cancelled or empty choice keeps the field's text, but it still passes through
    // RelativeToAppDir.
    return RelativeToAppDir(appDir, chosen && !chosen->empty() ? std::string_view(*chosen) : fieldText);
}

}  // namespace trendscope
