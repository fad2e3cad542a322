#pragma once
// The link's last minute beside the connection panel (LinkHealthText): it takes only the room left in
// the status bar, cut with "…" and whole in its tooltip, and turns red while the minute had failures.
// The window hides it while the fault label speaks.
// Threads: the user-interface thread.

#include <QLabel>
#include <QString>

namespace thermodesk {

class LinkHealthLabel final : public QLabel {
    Q_OBJECT

  public:
    explicit LinkHealthLabel(QWidget* parent = nullptr);

    void ShowHealth(const QString& health, bool faulty);
    const QString& Health() const { return health_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void Elide();

    QString health_;
    bool faulty_ = false;
};

}  // namespace thermodesk
