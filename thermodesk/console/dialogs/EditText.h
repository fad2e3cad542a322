#pragma once
// The text of one edit field of a dialog with the last text the dialog accepted in it, so that a bad
// entry can be taken back silently. User-interface thread.

#include <cstddef>
#include <string>

namespace thermodesk::dialogs {

class EditText final {
  public:
    explicit EditText(std::size_t maxLength = 0, std::string accepted = {})
        : maxLength_(maxLength), text_(accepted), accepted_(std::move(accepted)) {}

    const std::string& Text() const { return text_; }
    const std::string& Accepted() const { return accepted_; }
    std::size_t MaxLength() const { return maxLength_; }

    // The program fills the field: the text is also the accepted one.
    void Fill(std::string text) { text_ = accepted_ = std::move(text); }
    // The operator types: refused (false, the text stays) beyond the field's typing limit.
    bool Type(std::string text);
    // Leaving the field: the text as accepted (possibly rewritten), or the last accepted text back.
    void Accept(std::string text) { Fill(std::move(text)); }
    void Restore() { text_ = accepted_; }

  private:
    std::size_t maxLength_;
    std::string text_;
    std::string accepted_;
};

}  // namespace thermodesk::dialogs
