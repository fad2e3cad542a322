#pragma once
// The system's colour dialog and folder chooser behind an interface, so that tests answer them without
// a blocking modal dialog. User-interface thread.

#include <QColor>
#include <QString>

#include <optional>

class QWidget;

namespace thermodesk::ui {

class DialogChoosers {
  public:
    virtual ~DialogChoosers() = default;
    // Nothing when the operator cancelled.
    virtual std::optional<QColor> ChooseColor(QWidget* parent, const QColor& initial) = 0;
    // Folders only; nothing when the operator cancelled.
    virtual std::optional<QString> ChooseFolder(QWidget* parent, const QString& title,
                                                const QString& start) = 0;
};

class SystemChoosers final : public DialogChoosers {
  public:
    std::optional<QColor> ChooseColor(QWidget* parent, const QColor& initial) override;
    std::optional<QString> ChooseFolder(QWidget* parent, const QString& title, const QString& start) override;
};

// 0x00BBGGRR, as devices keep their colour.
QColor FromColorRef(std::int32_t colorRef);
std::int32_t ToColorRef(const QColor& color);

}  // namespace thermodesk::ui
