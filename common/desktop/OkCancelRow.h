#pragma once
// The OK and Cancel pair of the windows' own dialogs: both at the right of a row that the dialog puts
// at its foot; Cancel rejects the dialog. The texts, the default button and what OK does stay each
// program's own.
// Threads: the user-interface thread.

class QDialog;
class QHBoxLayout;
class QPushButton;

namespace desktop {

struct OkCancel {
    QPushButton* ok;
    QPushButton* cancel;
    QHBoxLayout* row;  // the two at its right
};

OkCancel OkCancelRow(QDialog& dialog, QPushButton* ok, QPushButton* cancel);

}  // namespace desktop
