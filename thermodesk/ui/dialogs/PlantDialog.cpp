#include "thermodesk/ui/dialogs/PlantDialog.h"

#include <QApplication>
#include <QKeyEvent>

namespace thermodesk::ui {

void SetDialogFrame(QDialog& dialog) {
    dialog.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint);
    QFont small = QApplication::font();
    small.setPointSize(8);
    dialog.setFont(small);
}

PlantDialog::PlantDialog(QWidget* parent) : QDialog(parent) { SetDialogFrame(*this); }

void PlantDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && !escapeTargets_.contains(QPointer<QWidget>(focusWidget()))) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace thermodesk::ui
