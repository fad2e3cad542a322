#pragma once
// What is wrong with the port or the line, in red in the status bar after the connection panel:
// cut to the room there is with "…", the whole text in its tooltip; hidden while all is well.
// Threads: the user-interface thread.

#include <QLabel>
#include <QString>

namespace thermodesk {

class LinkFaultLabel final : public QLabel {
    Q_OBJECT

  public:
    static constexpr QRgb kFaultColour = 0xFFC00000;

    explicit LinkFaultLabel(QWidget* parent = nullptr);

    void ShowFault(const QString& fault);
    const QString& Fault() const { return fault_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void Elide();

    QString fault_;
};

}  // namespace thermodesk
