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

    void Prepare(std::shared_ptr<CGroup> group, dialogs::PlantEditHost& host);
    int Run(std::shared_ptr<CGroup> group, dialogs::PlantEditHost& host);
    void reject() override;

private:
    QLineEdit* Edit(dialogs::GroupField field, const char* name);
    void Sync();
    void Button2Click();

    dialogs::GroupSettingsPresenter presenter_;
    dialogs::PlantEditHost* host_ = nullptr;
    std::map<dialogs::GroupField, QLineEdit*> edits_;
    QPushButton* ok_;
    QLabel* warning_;
};

}  // namespace thermodesk::ui
