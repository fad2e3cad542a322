/*
 * Builds the about box once, in the constructor. A framed row holds the 64x64 program logo beside
 * a bold 10 pt title and the version line from dialogs::VersionLine(), and under it sits a centred
 * default OK button that accepts the dialog.
 */
#include "thermodesk/ui/dialogs/TfrmAbout.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/desktop/ProgramIcon.h"
#include "thermodesk/console/dialogs/AboutTexts.h"
#include "thermodesk/ui/dialogs/PlantDialog.h"

namespace thermodesk::ui {

TfrmAbout::TfrmAbout(QWidget* parent, const QString& title) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QString::fromUtf8(dialogs::kAboutTitle));
    SetDialogFrame(*this);

    auto* layout = new QVBoxLayout(this);
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    auto* content = new QHBoxLayout(frame);
    auto* logo = new QLabel(frame);
    logo->setObjectName(QStringLiteral("Image1"));
    logo->setFixedSize(64, 64);
    logo->setPixmap(desktop::ProgramIcon(QStringLiteral("thermodesk")).pixmap(64, 64));
    content->addWidget(logo);
    // The text column is created without a parent; addLayout below gives its ownership to
    // `content`.
    auto* texts = new QVBoxLayout;
    auto* stTitle = new QLabel(title, frame);
    stTitle->setObjectName(QStringLiteral("stTitle"));
    QFont bold = stTitle->font();
    bold.setPointSize(10);
    bold.setBold(true);
    stTitle->setFont(bold);
    auto* stVersion = new QLabel(QString::fromStdString(dialogs::VersionLine()), frame);
    stVersion->setObjectName(QStringLiteral("stVersion"));
    texts->addWidget(stTitle);
    texts->addWidget(stVersion);
    texts->addStretch();
    content->addLayout(texts);
    layout->addWidget(frame);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Button2"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(ok, 0, Qt::AlignCenter);
    // The size is fixed at 271x191 logical pixels and grows only when the laid-out contents need
    // more. For example, a title wider than 271 widens the box; the user can never resize it.
    setFixedSize(QSize(271, 191).expandedTo(minimumSizeHint()));
}

}  // namespace thermodesk::ui
