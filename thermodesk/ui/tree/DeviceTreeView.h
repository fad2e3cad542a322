#pragma once
// TreeView2: the device tree on screen. It mirrors the console's DeviceTree (rebuilt when the tree's
// structure changed, texts and images rewritten at every refresh), writes the user's expanding and
// collapsing back into it, and reports selection changes, clicks, keys and right clicks.
// Threads: the user-interface thread.

#include <QTreeWidget>
#include <unordered_map>
#include <vector>

#include "thermodesk/console/tree/DeviceTree.h"

namespace thermodesk {

class DeviceTreeView final : public QTreeWidget {
    Q_OBJECT

  public:
    DeviceTreeView(DeviceTree& tree, QWidget* parent = nullptr);

    // Items as the tree is now, `selected` the current one (no signal for that).
    void ShowTree(TreeNodeHandle selected);
    void SetIcons(std::vector<QIcon> icons);
    QTreeWidgetItem* ItemOf(TreeNodeHandle handle) const;
    static TreeNodeHandle HandleOf(const QTreeWidgetItem* item);
    // The left and right edges of an item's text, in viewport coordinates.
    std::pair<int, int> TextEdges(QTreeWidgetItem* item) const;

  signals:
    void NodeChanged(TreeNodeHandle node);  // by mouse or keyboard
    void NodeClicked();
    void NodeDoubleClicked();
    void NodeKey(int key);  // 46 Delete, 13 Enter
    // A right click: `onText` when it hit an item's text.
    void MenuRequested(const QPoint& globalPosition, bool onText);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void Rebuild();
    void AddItems(QTreeWidgetItem* parent, const std::vector<std::unique_ptr<TreeItem>>& items);
    void SetImage(QTreeWidgetItem* item, int image);

    DeviceTree& tree_;
    std::uint64_t shownRevision_ = ~std::uint64_t{0};
    std::unordered_map<TreeNodeHandle, QTreeWidgetItem*> items_;
    std::vector<QIcon> icons_;
};

}  // namespace thermodesk
