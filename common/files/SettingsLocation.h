#pragma once
// Where a program finds its settings file, in this order:
//   1. the file named on the command line (--ini FILE), whether it exists or not;
//   2. a copy beside the executable, named after it with ".ini" (a portable install, as on the
//      operator's PC of old);
//   3. the user's own file, $XDG_CONFIG_HOME/<program>/<program>.ini ($HOME/.config when
//      XDG_CONFIG_HOME is unset or not absolute), made from the program's commented default at the
//      first start.
// Plain functions of their arguments, except where a line says otherwise; any thread.

#include <filesystem>
#include <string>
#include <string_view>

namespace files {

enum class SettingsOrigin { CommandLine, BesideExecutable, UserConfig };

struct SettingsLookup {
    std::string program;                    // names the user's folder and file, e.g. "thermodesk"
    std::filesystem::path executable;       // the running program's own file
    std::filesystem::path commandLineFile;  // --ini FILE; empty when not given
    std::string xdgConfigHome;              // the environment's values; empty when unset
    std::string home;
};

struct SettingsLocation {
    std::filesystem::path file;
    SettingsOrigin origin = SettingsOrigin::BesideExecutable;

    // The folder that the files kept with the settings go to.
    std::filesystem::path Folder() const { return file.parent_path(); }
};

// The lookup of this process: its executable as the system knows it and its environment.
SettingsLookup LookupForThisProcess(std::string program, std::filesystem::path commandLineFile);

// Only whether the copy beside the executable exists is asked of the file system. Without a home
// folder there is no user's file: the place beside the executable is then the answer.
SettingsLocation LocateSettings(const SettingsLookup& lookup);

enum class DefaultSettings { Present, Created, Failed };

// Makes the user's file from `defaultUtf8` ("\n" line ends; stored in CP1251 with CR LF) when it does
// not exist, with its folders. The file is private to the user: it may come to hold a password. Files
// of the other origins are never made: Present when they exist, else Failed.
DefaultSettings EnsureSettingsFile(const SettingsLocation& location, std::string_view defaultUtf8);

// The message and caption of a settings file that has gone while the program ran; every program
// shows them and ends.
inline constexpr char kSettingsMissingText[] = "Не найден файл конфигурации.\nПрограмма будет завершена.";
inline constexpr char kSettingsMissingCaption[] = "Ошибка";

// The message of a missing settings file, naming the place it was looked for:
// "Не найден файл конфигурации.\n<file>\nПрограмма будет завершена."
std::string SettingsMissingText(const std::filesystem::path& file);

}  // namespace files
