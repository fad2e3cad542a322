/*
 * Places the given OK and Cancel buttons at the right of a new horizontal row and connects Cancel
 * to the dialog's reject.
 */
#include "common/desktop/OkCancelRow.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

namespace desktop {

OkCancel OkCancelRow(QDialog& dialog, QPushButton* ok, QPushButton* cancel) {
    // The row is created without a parent; it is owned by whatever layout the caller adds it to.
    OkCancel buttons{ok, cancel, new QHBoxLayout};
    // The stretch placed first pushes both buttons to the right.
    buttons.row->addStretch();
    buttons.row->addWidget(buttons.ok);
    buttons.row->addWidget(buttons.cancel);
    QObject::connect(buttons.cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    return buttons;
}

}  // namespace desktop
