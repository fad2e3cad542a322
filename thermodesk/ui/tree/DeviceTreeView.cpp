/*
 * Keeps a QTreeWidget in step with a DeviceTree. ShowTree rebuilds every item from the tree's
 * roots only when the tree's revision differs from the one last shown; otherwise it rewrites the
 * texts and images of the existing items, found through the handle-to-item map that AddItems
 * fills. Each item holds its node handle and its current image index in item data roles, so
 * selection, expansion and icon updates can be traced back to tree nodes. SetIcons swaps in a new
 * image list and updates only the items whose picture changed. Right clicks and the Delete and
 * Enter keys are turned into signals instead of the widget's default handling.
 */
#include "thermodesk/ui/tree/DeviceTreeView.h"

#include <utility>

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>

#include "thermodesk/console/tree/TreeMenu.h"

namespace thermodesk {
namespace {

// Item data roles: the node handle as an unsigned 64-bit value, and the index of the image last
// set on the item, -1 while none has been set.
constexpr int kHandleRole = Qt::UserRole;
constexpr int kImageRole = Qt::UserRole + 1;

}  // namespace

DeviceTreeView::DeviceTreeView(DeviceTree& tree, QWidget* parent) : QTreeWidget(parent), tree_(tree) {
    setObjectName(QStringLiteral("TreeView2"));
    setHeaderHidden(true);
    setColumnCount(1);
    setIndentation(0);
    setIconSize(QSize(20, 16));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAllColumnsShowFocus(true);
    setExpandsOnDoubleClick(true);
    // Without indentation the branch marks would sit on the icons; a double click expands instead.
    setRootIsDecorated(false);

    // A null current item, as after clear(), reports kNoTreeNode.
    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { emit NodeChanged(HandleOf(current)); });
    connect(this, &QTreeWidget::itemClicked, this, [this] { emit NodeClicked(); });
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this] { emit NodeDoubleClicked(); });
    // Writes the user's expanding and collapsing back into the node; items whose handle the tree
    // no longer knows are ignored.
    const auto expansion = [this](QTreeWidgetItem* item, bool expanded) {
        if (TreeItem* node = tree_.Find(HandleOf(item))) node->expanded = expanded;
    };
    connect(this, &QTreeWidget::itemExpanded, this,
            [expansion](QTreeWidgetItem* item) { expansion(item, true); });
    connect(this, &QTreeWidget::itemCollapsed, this,
            [expansion](QTreeWidgetItem* item) { expansion(item, false); });
}

TreeNodeHandle DeviceTreeView::HandleOf(const QTreeWidgetItem* item) {
    return item ? static_cast<TreeNodeHandle>(item->data(0, kHandleRole).toULongLong()) : kNoTreeNode;
}

QTreeWidgetItem* DeviceTreeView::ItemOf(TreeNodeHandle handle) const {
    const auto found = items_.find(handle);
    return found == items_.end() ? nullptr : found->second;
}

void DeviceTreeView::ShowTree(TreeNodeHandle selected) {
    // Blocks every signal of the widget while items are rebuilt, updated and selected, so neither
    // NodeChanged nor the expansion write-back fires for changes made here.
    const QSignalBlocker blocker(this);
    // shownRevision_ starts at the largest 64-bit value, so the first call rebuilds unless the
    // tree reports that same revision.
    if (tree_.Revision() != shownRevision_) Rebuild();
    for (const auto& [handle, item] : items_) {
        const TreeItem* node = tree_.Find(handle);
        if (!node) continue;
        const QString text = QString::fromStdString(node->text);
        // The text is compared first so an unchanged row is not laid out again.
        if (item->text(0) != text) item->setText(0, text);
        SetImage(item, node->image);
    }
    QTreeWidgetItem* current = ItemOf(selected);
    // A handle with no item gives nullptr, which clears the current item.
    if (current != currentItem()) setCurrentItem(current);
}

void DeviceTreeView::Rebuild() {
    clear();
    items_.clear();
    AddItems(nullptr, tree_.Roots());
    shownRevision_ = tree_.Revision();
}

void DeviceTreeView::AddItems(QTreeWidgetItem* parent, const std::vector<std::unique_ptr<TreeItem>>& nodes) {
    for (const auto& node : nodes) {
        // Children are created under their parent item; nodes passed with a null parent become
        // top-level items.
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
        item->setData(0, kHandleRole, QVariant::fromValue<qulonglong>(node->handle));
        // -1 means no image yet, so the first SetImage for the item always sets an icon.
        item->setData(0, kImageRole, -1);
        item->setText(0, QString::fromStdString(node->text));
        items_[node->handle] = item;
        AddItems(item, node->children);
        // Expanded after its children exist; with signals blocked this does not write back into
        // the tree.
        item->setExpanded(node->expanded);
    }
}

void DeviceTreeView::SetIcons(std::vector<QIcon> icons) {
    // The cache key of the icon at an index, 0 for an index outside the list, so two out-of-range
    // lookups count as equal and the item is skipped.
    const auto keyOf = [](const std::vector<QIcon>& list, int image) {
        return image >= 0 && static_cast<std::size_t>(image) < list.size()
                   ? list[static_cast<std::size_t>(image)].cacheKey()
                   : qint64{0};
    };
    std::vector<QIcon> old = std::exchange(icons_, std::move(icons));
    // Only the items whose picture changed: setting an icon lays the row out again.
    for (const auto& [handle, item] : items_) {
        const int image = item->data(0, kImageRole).toInt();
        if (keyOf(old, image) == keyOf(icons_, image)) continue;
        // Resetting the stored index makes SetImage apply the new icon even though the index
        // itself is unchanged.
        item->setData(0, kImageRole, -1);
        SetImage(item, image);
    }
}

// An icon is set only when its image changes: icons do not compare, so setting one always repaints.
void DeviceTreeView::SetImage(QTreeWidgetItem* item, int image) {
    if (item->data(0, kImageRole).toInt() == image) return;
    item->setData(0, kImageRole, image);
    // An index outside the icon list gives an empty icon.
    const bool known = image >= 0 && static_cast<std::size_t>(image) < icons_.size();
    item->setIcon(0, known ? icons_[static_cast<std::size_t>(image)] : QIcon());
}

std::pair<int, int> DeviceTreeView::TextEdges(QTreeWidgetItem* item) const {
    const QRect row = visualItemRect(item);
    // Example: a row starting at x 0 with a 20-pixel icon width gives left 24; text 60 pixels wide
    // then gives right 86.
    const int left = row.left() + iconSize().width() + 4;
    return {left, left + fontMetrics().horizontalAdvance(item->text(0)) + 2};
}

void DeviceTreeView::mousePressEvent(QMouseEvent* event) {
    // Only the right button bypasses the widget's own handling; other buttons select and expand as
    // usual.
    if (event->button() != Qt::RightButton) {
        QTreeWidget::mousePressEvent(event);
        return;
    }
    QTreeWidgetItem* item = itemAt(event->position().toPoint());
    // Signals are not blocked here, so moving the current item emits NodeChanged before
    // MenuRequested.
    if (item) setCurrentItem(item);
    bool onText = false;
    if (item) {
        const auto [left, right] = TextEdges(item);
        onText = PointerOnText(event->position().toPoint().x(), left, right);
    }
    // Emitted also when the click hit no item, then with onText false.
    emit MenuRequested(event->globalPosition().toPoint(), onText);
}

void DeviceTreeView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        // Delete, Return and Enter are consumed here; the base class never sees them.
        case Qt::Key_Delete:
            emit NodeKey(kDeleteKey);
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            emit NodeKey(kEnterKey);
            return;
        default:
            QTreeWidget::keyPressEvent(event);
    }
}

}  // namespace thermodesk
