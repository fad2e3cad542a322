/*
 * Declares the group dialog, which is filled by Prepare, run modally by Run, and applied or
 * dropped through the presenter on OK or cancel.
 */
#pragma once
// The group dialog "Параметры группы" for the selected group, bound to GroupSettingsPresenter.
// User-interface thread.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <map>
#include <memory>

#include "thermodesk/console/dialogs/GroupSettingsPresenter.h"
#include "thermodesk/ui/dialogs/PlantDialog.h"

namespace thermodesk::ui {

class TFormGroupSettings final : public PlantDialog {
    Q_OBJECT
  public:
    explicit TFormGroupSettings(QWidget* parent);
    // The fields are detached before the members go, so a late focus loss cannot reach the
    // destroyed presenter.
    ~TFormGroupSettings() override { DetachFields(); }

    // Loads the group and sizes the dialog without showing it.
    void Prepare(std::shared_ptr<CGroup> group, dialogs::PlantEditHost& host);
    int Run(std::shared_ptr<CGroup> group, dialogs::PlantEditHost& host);

  private:
    QLineEdit* Edit(dialogs::GroupField field, const char* name);
    void Sync();
    void ApplyOk(dialogs::PlantEditHost& host) override { presenter_.Ok(host); }
    void Cancelled() override { presenter_.Cancel(); }

    dialogs::GroupSettingsPresenter presenter_;
    // Maps each field to its edit; Sync refreshes them all.
    std::map<dialogs::GroupField, QLineEdit*> edits_;
    QPushButton* ok_;
    QLabel* warning_;
};

}  // namespace thermodesk::ui
