/*
 * Wraps the Qt colour and folder dialogs so that a cancel comes back as an empty optional, and
 * converts colours to and from the 0x00BBGGRR integer form.
 */
#include "thermodesk/ui/dialogs/DialogChoosers.h"

#include <QColorDialog>
#include <QFileDialog>

namespace thermodesk::ui {

std::optional<QColor> SystemChoosers::ChooseColor(QWidget* parent, const QColor& initial) {
    const QColor chosen = QColorDialog::getColor(initial, parent);
    // QColorDialog returns an invalid colour on cancel.
    if (!chosen.isValid()) return std::nullopt;
    return chosen;
}

std::optional<QString> SystemChoosers::ChooseFolder(QWidget* parent, const QString& title,
                                                    const QString& start) {
    const QString folder = QFileDialog::getExistingDirectory(parent, title, start, QFileDialog::ShowDirsOnly);
    // An empty path is what the folder dialog returns on cancel.
    if (folder.isEmpty()) return std::nullopt;
    return folder;
}

// Red is the low byte. For example, 0x00FF8000 gives red 0x00, green 0x80 and blue 0xFF, and the
// top byte is ignored.
QColor FromColorRef(std::int32_t colorRef) {
    const auto value = static_cast<std::uint32_t>(colorRef);
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

// Alpha is dropped and the top byte is always zero.
std::int32_t ToColorRef(const QColor& color) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(color.red()) |
                                     (static_cast<std::uint32_t>(color.green()) << 8) |
                                     (static_cast<std::uint32_t>(color.blue()) << 16));
}

}  // namespace thermodesk::ui
