/*
 * Implements the prompts with real dialogs: errors go to the shared desktop error box, and the
 * report file is asked for with Qt's save dialog, which suggests lineprobe-report.txt and offers a
 * text filter and an all-files filter.
 */
#include "lineprobe/ui/UserPrompts.h"

#include <QFileDialog>

#include "common/desktop/UserPrompts.h"

namespace lineprobe {

void DialogPrompts::ShowError(QWidget* parent, const QString& caption, const QString& text) {
    desktop::ShowErrorBox(parent, caption, text);
}

QString DialogPrompts::AskReportFile(QWidget* parent) {
    return QFileDialog::getSaveFileName(parent, QString(), QStringLiteral("lineprobe-report.txt"),
                                        QStringLiteral("Текст (*.txt);;Все файлы (*)"));
}

}  // namespace lineprobe
