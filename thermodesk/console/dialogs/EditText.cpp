/*
 * Stores operator typing in a field only when the field's length limit allows it.
 */
#include "thermodesk/console/dialogs/EditText.h"

#include "thermodesk/console/dialogs/FieldRules.h"

namespace thermodesk::dialogs {

bool EditText::Type(std::string text) {
    if (!TypingAllowed(text_, text, maxLength_)) return false;
    text_ = std::move(text);
    return true;
}

}  // namespace thermodesk::dialogs
