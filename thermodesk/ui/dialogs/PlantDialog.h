#pragma once
// The frame of the device and group dialogs: fixed size, the window font at 8 pt, and Escape that
// closes without saving only from the fields and the buttons, as the other controls ignore it.
// User-interface thread.

#include <QDialog>
#include <QList>
#include <QPointer>

namespace thermodesk::ui {

// The settings dialogs' frame: only the close box, no resizing, the window font at 8 pt.
void SetDialogFrame(QDialog& dialog);

class PlantDialog : public QDialog {
    Q_OBJECT
public:
    explicit PlantDialog(QWidget* parent);

protected:
    void AddEscapeTarget(QWidget* widget) { escapeTargets_.append(widget); }
    void keyPressEvent(QKeyEvent* event) override;

private:
    QList<QPointer<QWidget>> escapeTargets_;
};

}  // namespace thermodesk::ui
