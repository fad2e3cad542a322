#pragma once
// The live trend graph in the main window's graph area: the picture of the selected device or group
// drawn into the area's off-screen image, one column per sample in physical pixels.
// User-interface thread.

#include <QFont>

#include "thermodesk/ui/mainwindow/GraphArea.h"

namespace thermodesk::ui {

class LiveGraphPainter final : public GraphPainter {
public:
    // `labelFont`: the font of the status panel's labels.
    explicit LiveGraphPainter(QFont labelFont) : labelFont_(std::move(labelFont)) {}
    void DrawGraph(QImage& image, const GraphSubject& subject) override;

private:
    QFont labelFont_;
};

}  // namespace thermodesk::ui
