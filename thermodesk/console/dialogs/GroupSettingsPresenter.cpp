/*
 * Group dialog logic. Show fills the fields from the group, Type and Leave edit and validate them,
 * and Ok writes them back. When the speed changes, Ok also gives each device of the group a new
 * group rate and a reset history, and then saves the plant.
 */
#include "thermodesk/console/dialogs/GroupSettingsPresenter.h"

#include <cmath>

#include "common/text/Numbers.h"
#include "thermodesk/model/CGroup.h"

namespace thermodesk::dialogs {

EditText& GroupSettingsPresenter::Field(GroupField field) {
    // Forwards to the const overload; casting the result back is harmless because every returned
    // field is a non-const member.
    return const_cast<EditText&>(static_cast<const GroupSettingsPresenter&>(*this).Field(field));
}

const EditText& GroupSettingsPresenter::Field(GroupField field) const {
    switch (field) {
        case GroupField::Caption:
            return caption_;
        case GroupField::GraphMin:
            return graph_.min;
        case GroupField::GraphMax:
            return graph_.max;
        case GroupField::GraphSpd:
            return graph_.speed;
    }
    // Reached only for a value outside the enum.
    return caption_;
}

void GroupSettingsPresenter::Show(std::shared_ptr<CGroup> group) {
    // Clears the warning on every show, including a show without a group. In that case shown_ is
    // left as it was.
    graph_.HideWarning();
    group_ = std::move(group);
    if (!group_) return;
    caption_.Fill(group_->Caption.Get());
    graph_.min.Fill(text::FormatShortest(group_->GraphMin.load()));
    graph_.max.Fill(text::FormatShortest(group_->GraphMax.load()));
    // The speed is written as a whole number, which matches TypeSpeed's integer comparison.
    graph_.speed.Fill(std::to_string(group_->GraphSpd.load()));
    shown_ = true;
}

void GroupSettingsPresenter::Type(GroupField field, std::string text) {
    if (field == GroupField::GraphSpd) {
        graph_.TypeSpeed(std::move(text), shown_);
    } else {
        Field(field).Type(std::move(text));
    }
}

void GroupSettingsPresenter::Leave(GroupField field) {
    switch (field) {
        case GroupField::GraphMin:
            graph_.LeaveMin();
            break;
        case GroupField::GraphMax:
            graph_.LeaveMax();
            break;
        case GroupField::GraphSpd:
            graph_.LeaveSpeed();
            break;
        case GroupField::Caption:
            break;
    }
}

void GroupSettingsPresenter::Ok(PlantEditHost& host) {
    // Leaving a field validates it; this covers a field whose leaving never came.
    for (const GroupField field : {GroupField::GraphMin, GroupField::GraphMax, GroupField::GraphSpd})
        Leave(field);
    if (group_) {
        group_->Caption.Set(caption_.Text());
        group_->GraphMin.store(static_cast<float>(graph_.MinValue()));
        group_->GraphMax.store(static_cast<float>(graph_.MaxValue()));
        // The field may hold a fraction. "45.7" differs from a stored 45, so histories are reset
        // although 45 is stored again after truncation.
        if (graph_.SpeedValue() != static_cast<double>(group_->GraphSpd.load())) {
            const auto speed = static_cast<std::int32_t>(std::trunc(graph_.SpeedValue()));
            group_->GraphSpd.store(speed);
            // Only work zones are drawn in the group view; sections keep their group rate.
            for (const auto& zone : group_->Devices().Snapshot()) {
                zone->Graph().ResetGroupHistory();
                zone->Graph().SetGroupRate(static_cast<std::uint32_t>(speed));
            }
        }
    }
    shown_ = false;
    // Saves even when there is no group.
    host.SaveDevices();
}

}  // namespace thermodesk::dialogs
