#include "lineprobe/ui/UserPrompts.h"

#include <QFileDialog>
#include <QMessageBox>

namespace lineprobe {

void DialogPrompts::ShowError(QWidget* parent, const QString& caption, const QString& text) {
    QMessageBox::critical(parent, caption, text);
}

QString DialogPrompts::AskReportFile(QWidget* parent) {
    return QFileDialog::getSaveFileName(parent, QString(), QStringLiteral("lineprobe-report.txt"),
                                        QStringLiteral("Текст (*.txt);;Все файлы (*)"));
}

}  // namespace lineprobe
