#pragma once
// ThermoDesk's main window against plantsim on a pseudo-terminal, driven as a user would: clicks on
// the tree and the grids, keys, the message boxes answered by RecordingPrompts. Test thread only.

#include <QStringList>
#include <QTreeWidgetItem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/plantsim/PlantsimProcess.h"
#include "tests/support/TestSupport.h"
#include "thermodesk/ui/mainwindow/TMainForm.h"
#include "thermodesk/ui/panel/StringGrid.h"
#include "thermodesk/ui/tree/DeviceTreeView.h"

namespace window_testing {

class RecordingPrompts final : public desktop::UserPrompts {
  public:
    QStringList shown;  // "caption | text", in order
    bool ok = true;
    bool yes = true;
    std::function<void()> whileAsking;  // what happens while the OK/Cancel question is open

    void ShowError(QWidget*, const QString& caption, const QString& text) override {
        shown << caption + " | " + text;
    }
    bool AskOkCancel(QWidget*, const QString& caption, const QString& text) override {
        shown << caption + " | " + text;
        if (whileAsking) whileAsking();
        return ok;
    }
    bool AskYesNo(QWidget*, const QString& caption, const QString& text) override {
        shown << caption + " | " + text;
        return yes;
    }
};

// Types `text` into `widget` key by key (Cyrillic included).
void TypeText(QWidget* widget, const QString& text);

// Processes events until `condition` holds; false after `timeoutMs` (a generous bound).
bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 20000);

class WindowFixture : public ::testing::Test {
  protected:
    testing_support::TempDir dir;
    testing_support::CurrentDirGuard cwd{dir.Path()};
    std::unique_ptr<plantsim::e2e::PlantsimProcess> plant;
    std::unique_ptr<thermodesk::ErrorLog> log;
    RecordingPrompts prompts;
    std::unique_ptr<thermodesk::TMainForm> form;

    ~WindowFixture() override;

    // plantsim (direct protocol, status lines twice a second) with these controllers and programs.
    void StartPlant(const std::vector<std::string>& arguments);
    // thermodesk.ini for the plant's link with these further settings, and Devices.set from these
    // UTF-8 lines.
    void WriteFiles(const std::vector<std::string>& devices,
                    const std::vector<std::string>& extraSettings = {"ReadOnly=0"});
    // The window shown and activated.
    void OpenWindow();

    std::filesystem::path Link() const { return dir / "ttyLINE"; }
    thermodesk::DeviceTreeView& Tree() const { return form->TreeView2(); }
    QTreeWidgetItem* Item(const QString& textStart) const;
    void Click(QTreeWidgetItem* item);
    void Click(thermodesk::StringGrid& grid, int row, int column);
    // Opens the cell's editor by typing, replaces its text and presses Enter.
    void TypeIntoCell(thermodesk::StringGrid& grid, int row, int column, const QString& text);
    void Key(int key);
    // Waits for a status line of the controller's zone 1 that satisfies `wanted`.
    bool WaitForPlant(int address, const std::function<bool(const std::string&)>& wanted,
                      int timeoutMs = 20000);
};

}  // namespace window_testing
