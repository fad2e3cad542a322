#include "thermodesk/ui/graph/LiveGraphPainter.h"

#include <QApplication>

#include "thermodesk/ui/graph/GraphImage.h"

namespace thermodesk::ui {

void LiveGraphPainter::DrawGraph(QImage& image, const GraphSubject& subject) {
    const auto picture = graph::SelectedGraph(subject.device.get(), subject.group.get(), image.width(), image.height());
    if (!picture) return;
    ui::DrawGraph(image, *picture,
                  GraphStyle{QApplication::palette().color(QPalette::Button), labelFont_, image.devicePixelRatio()});
}

}  // namespace thermodesk::ui
