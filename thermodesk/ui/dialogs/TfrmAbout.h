#pragma once
// The about box "О программе": the program's logo, its title and its version. User-interface thread.

#include <QDialog>

namespace thermodesk::ui {

class TfrmAbout final : public QDialog {
    Q_OBJECT
  public:
    // `title` is the application title; the version is the executable's own.
    TfrmAbout(QWidget* parent, const QString& title);
};

}  // namespace thermodesk::ui
