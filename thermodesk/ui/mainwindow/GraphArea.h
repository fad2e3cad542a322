#pragma once
// The graph area PaintBox2 with its off-screen image Image2. The drawing itself is a GraphPainter's:
// on every paint, and so after every view refresh, it draws the selected device or group into the
// image, which is then copied onto the area. Until a real painter is set the area shows the button
// face. With nothing selected the previous image is shown again. The wheel scrolls the trend back, a
// minute later (or on End) it shows the newest data again; the mouse reads time and values.
// Threads: the user-interface thread.

#include <QImage>
#include <QWidget>
#include <memory>
#include <string>

#include "thermodesk/console/graph/TrendScroll.h"

namespace thermodesk {

class CDevice;
class CGroup;

struct GraphSubject {
    std::shared_ptr<CDevice> device;
    std::shared_ptr<CGroup> group;
    int back = 0;  // samples scrolled back from the newest

    bool SameNode(const GraphSubject& other) const { return device == other.device && group == other.group; }
};

class GraphPainter {
  public:
    virtual ~GraphPainter() = default;
    // `image` already has the area's size in physical pixels (one pixel per sample column) and the
    // screen's device-pixel ratio.
    virtual void DrawGraph(QImage& image, const GraphSubject& subject) = 0;
    // The time and values under image column `column` of the last drawing; empty where there are none.
    virtual std::string ReadoutAt(int /*column*/) const { return {}; }
};

class ButtonFaceGraph final : public GraphPainter {
  public:
    void DrawGraph(QImage& image, const GraphSubject& subject) override;
};

class GraphArea final : public QWidget {
    Q_OBJECT

  public:
    explicit GraphArea(QWidget* parent = nullptr);

    // Not owned; nullptr restores the button face.
    void SetPainter(GraphPainter* painter);
    // The end of a view refresh: draw `subject` at the next paint.
    void Redraw(GraphSubject subject);
    const QImage& Image() const { return image_; }
    // The readout under the mouse, also shown as its tooltip.
    const QString& Readout() const { return readout_; }
    int Back() const { return subject_.back; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    // The wheel scrolls back through the history; End brings the newest data back.
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    ButtonFaceGraph buttonFace_;
    GraphPainter* painter_ = &buttonFace_;
    GraphSubject subject_;
    QImage image_;
    graph::TrendScroll scroll_;
    QString readout_;
};

}  // namespace thermodesk
