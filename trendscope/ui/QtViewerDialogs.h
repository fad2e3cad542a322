#pragma once
// The viewer's questions and messages as the desktop's own dialogs: the folder chooser, message
// boxes and the colour dialog. User-interface thread only.

#include <QPointer>
#include <QWidget>

#include "trendscope/viewer/ViewerSession.h"

namespace trendscope::ui {

class QtViewerDialogs final : public ViewerDialogs {
  public:
    // `owner` owns the folder chooser and the colour dialog; it may be set later.
    void SetOwner(QWidget* owner) { owner_ = owner; }

    std::optional<std::string> ChooseFolder(const std::string& start) override;
    void ShowMessage(const std::string& text) override;
    void ShowError(const std::string& text) override;
    bool Confirm(const std::string& text, const std::string& caption) override;
    std::optional<std::uint32_t> ChooseColor(std::uint32_t initial) override;
    std::optional<std::string> ChoosePdfFile(const std::string& start) override;
    std::optional<std::string> ChooseCsvFile(const std::string& start) override;

  private:
    QPointer<QWidget> owner_;
};

}  // namespace trendscope::ui
