#pragma once
// The preview area of the main window (ScrollBox1): a white sheet shaped like the printed landscape
// page (Panel_List) with its shadow (Graph_shadow), and the chart placed on it where it will be
// printed (LayoutSheet). Laid out anew on every resize and when the margins change.
// User-interface thread only.

#include <QWidget>

#include "trendscope/print/PrinterGeometry.h"
#include "trendscope/print/SheetLayout.h"

namespace trendscope::ui {

class PageSheet final : public QWidget {
    Q_OBJECT
  public:
    // `chart` becomes a child of the sheet area.
    PageSheet(QWidget* chart, QWidget* parent = nullptr);

    void SetPage(const PrinterGeometry& printer, const PrintMarginsMm& margins);
    const SheetLayout& Layout() const { return layout_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void LayoutSheet();

    QWidget* chart_;
    QWidget* sheet_;
    QWidget* shadow_;
    PrinterGeometry printer_;
    PrintMarginsMm margins_;
    SheetLayout layout_;
};

}  // namespace trendscope::ui
