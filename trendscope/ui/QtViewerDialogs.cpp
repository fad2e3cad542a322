/*
 * Implements the viewer's dialog interface with Qt dialogs parented to owner_. Each chooser turns
 * a cancelled dialog, seen as an empty path or an invalid colour, into nullopt. Message boxes take
 * the application title as their caption. owner_ is a QPointer, so if the owner is destroyed it
 * reads as null and the dialogs open without a parent.
 */
#include "trendscope/ui/QtViewerDialogs.h"

#include <QColorDialog>
#include <QFileDialog>

#include "common/desktop/UserPrompts.h"

namespace trendscope::ui {
namespace {

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

// ShowDirsOnly hides files. An empty result means the user cancelled.
std::optional<std::string> QtViewerDialogs::ChooseFolder(const std::string& start) {
    const QString folder = QFileDialog::getExistingDirectory(owner_, Text(kFolderChooserTitle), Text(start),
                                                             QFileDialog::ShowDirsOnly);
    if (folder.isEmpty()) return std::nullopt;
    return folder.toStdString();
}

void QtViewerDialogs::ShowMessage(const std::string& text) {
    desktop::ShowInformationBox(owner_, Text(kApplicationTitle), Text(text));
}

void QtViewerDialogs::ShowError(const std::string& text) {
    desktop::ShowErrorBox(owner_, Text(kApplicationTitle), Text(text));
}

bool QtViewerDialogs::Confirm(const std::string& text, const std::string& caption) {
    // Unlike the message boxes, the caption here comes from the caller.
    return desktop::AskOkCancelBox(owner_, Text(caption), Text(text), desktop::DefaultAnswer::Cancel);
}

std::optional<std::uint32_t> QtViewerDialogs::ChooseColor(std::uint32_t initial) {
    const QColor color = QColorDialog::getColor(QColor::fromRgb(initial), owner_);
    if (!color.isValid()) return std::nullopt;
    // QColor::fromRgb ignores the alpha byte of initial. On the way out, the alpha is masked off,
    // so opaque red 0xFFFF0000 is returned as 0xFF0000.
    return color.rgb() & 0xFFFFFFu;
}

// start is the proposed path or name. An empty result means the user cancelled.
std::optional<std::string> QtViewerDialogs::ChoosePdfFile(const std::string& start) {
    const QString path = QFileDialog::getSaveFileName(owner_, QStringLiteral("Сохранить PDF"), Text(start),
                                                      QStringLiteral("PDF (*.pdf)"));
    if (path.isEmpty()) return std::nullopt;
    return path.toStdString();
}

std::optional<std::string> QtViewerDialogs::ChooseCsvFile(const std::string& start) {
    const QString path = QFileDialog::getSaveFileName(owner_, QStringLiteral("Сохранить CSV"), Text(start),
                                                      QStringLiteral("CSV (*.csv)"));
    if (path.isEmpty()) return std::nullopt;
    return path.toStdString();
}

}  // namespace trendscope::ui
