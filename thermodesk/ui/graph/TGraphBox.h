#pragma once
// The graph area of the main window (PaintBox2): on every paint it asks its source for the picture of
// the selected node at the widget's size in physical pixels (one column per sample whatever the
// screen's scale), draws it into its off-screen image and copies that to the screen. With nothing
// selected the source gives no picture and the previous image is shown again.
// User-interface thread.

#include <QImage>
#include <QWidget>

#include <functional>
#include <optional>

#include "thermodesk/console/graph/GraphPicture.h"

namespace thermodesk::ui {

class TGraphBox final : public QWidget {
    Q_OBJECT
public:
    // The picture for a width and height in physical pixels; nothing when no node is selected.
    using Source = std::function<std::optional<graph::GraphPicture>(int width, int height)>;

    explicit TGraphBox(QWidget* parent = nullptr);

    void SetSource(Source source);
    // The end of every view refresh: draw again with the newest samples.
    void RefreshView();
    // The off-screen image as last drawn.
    const QImage& Image() const { return image_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Source source_;
    QImage image_;
};

}  // namespace thermodesk::ui
