#pragma once
// The commented settings file made for the user at the first start of the window.

namespace trendscope {

extern const char kDefaultSettingsText[];

}  // namespace trendscope
