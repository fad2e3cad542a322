#pragma once
// The texts of the about box "О программе" (TfrmAbout). Any thread.

#include <string>

namespace thermodesk::dialogs {

inline constexpr char kAboutTitle[] = "О программе";

// "Версия: " and the program's four-part file version.
std::string VersionLine();

}  // namespace thermodesk::dialogs
