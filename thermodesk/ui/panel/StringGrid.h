#pragma once
// The program grid (StringGridP) and the step grid (StringGridS): a header row, the row labels
// "№ 01".."№ 99" in column 0, rows of 16 pixels, no scroll bars, every cell drawn by the program
// (centred text; the current row only while the selection-active flag is 1). The grid shows the
// console's GridState and hands back what the user changed: the current cell, the rows in view, the
// row being edited, the cell texts typed.
// Threads: the user-interface thread.

#include <QTableWidget>
#include <vector>

#include "thermodesk/console/panel/ProgramGrids.h"

namespace thermodesk {

class StringGrid final : public QTableWidget {
    Q_OBJECT

  public:
    struct Column {
        const char* header;
        int width;
    };
    StringGrid(const char* name, const std::vector<Column>& columns, QWidget* parent = nullptr);

    void ShowState(const GridState& state);
    // The step cells (columns 1..3) of the rows in view; a row being edited keeps its texts.
    void ShowCells(const std::array<StepCellTexts, kGridRows + 1>& cells);
    // Current row and column, the rows in view and the row whose editor is open.
    void PullState(GridState& state) const;
    StepCellTexts RowTexts(int row) const;
    const GridState& Shown() const { return shown_; }

  signals:
    void Entered();                        // the grid took the focus (OnEnter)
    void Left();                           // the focus went elsewhere (OnExit)
    void Clicked();                        // a mouse click (OnClick)
    void CellChosen(int row, int column);  // the user moved the current cell
    void EnterPressed();                   // Enter in the grid, or in its editor once the text is in

  protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    bool OwnsFocusWidget() const;

    GridState shown_;
    bool inEditor_ = false;  // the focus went to this grid's cell editor
};

}  // namespace thermodesk
