#pragma once
// The group dialog "Параметры группы" (TFormGroupSettings) without widgets: caption, graph scale and
// speed with their limits, the silent restore of a bad entry, the speed warning, and OK, which resets
// the group histories of the work zones when the speed changes and writes Devices.set.
// User-interface thread.

#include <memory>
#include <string>

#include "thermodesk/console/dialogs/EditText.h"
#include "thermodesk/console/dialogs/GraphFields.h"
#include "thermodesk/console/dialogs/PlantEditHost.h"

namespace thermodesk {
class CGroup;
}

namespace thermodesk::dialogs {

inline constexpr char kGroupDialogTitle[] = "Параметры группы";

enum class GroupField { Caption, GraphMin, GraphMax, GraphSpd };

class GroupSettingsPresenter final {
  public:
    // FormShow: the selected node's group; without one nothing is filled.
    void Show(std::shared_ptr<CGroup> group);
    const std::shared_ptr<CGroup>& Group() const { return group_; }

    const std::string& Text(GroupField field) const { return Field(field).Text(); }
    std::size_t MaxLength(GroupField field) const { return Field(field).MaxLength(); }
    bool SpeedWarning() const { return graph_.Warning(); }

    void Type(GroupField field, std::string text);
    void Leave(GroupField field);

    void Ok(PlantEditHost& host);
    void Cancel() { shown_ = false; }

  private:
    EditText& Field(GroupField field);
    const EditText& Field(GroupField field) const;

    std::shared_ptr<CGroup> group_;
    bool shown_ = false;
    EditText caption_;
    GraphFields graph_{4};
};

}  // namespace thermodesk::dialogs
