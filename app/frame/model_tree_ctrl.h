#pragma once
// CModelTreeCtrl: the tree of the model tree window. Each part item carries the
// part's id, and every command turns it into the part's current index first, so
// an item left over from an older model never touches another part. The
// control renames a part in place (F2 or its menu), shows or hides it, deletes
// it after asking, and hangs it under another part when it is dragged there;
// each change goes through the document, which records it as one undo step.
#include <functional>

#include <QTreeWidget>

class CToyView;
class QMenu;

namespace gomb {
class XToyModel;
}

class CModelTreeCtrl : public QTreeWidget {
public:
    // The tree tells the window around it through two callbacks: the shown state
    // of the selected part after a toggle, and that the whole tree is to be built
    // again from the model after a part moved.
    using ShownChanged = std::function<void(bool shown)>;
    using RebuildTree = std::function<void(gomb::XToyModel* model)>;
    CModelTreeCtrl(QWidget* parent, ShownChanged shownChanged, RebuildTree rebuildTree);

    // Copied from the dialog at every rebuild.
    CToyView* m_pView = nullptr;
    gomb::XToyModel* m_pModel = nullptr;
    // The item the last command worked on.
    QTreeWidgetItem* m_hCurItem = nullptr;

    // Item data: the part id of a part item.
    static constexpr int kIdRole = Qt::UserRole;
    // The index of the part an item stands for; -1 for the root, no item or an
    // id that names no part any more.
    int PartIndexOf(const QTreeWidgetItem* item) const;
    bool IsRoot(const QTreeWidgetItem* item) const { return item && !item->parent(); }
    // The item of the part with this id, null when the tree has none.
    QTreeWidgetItem* ItemOfPart(int id) const;

    // ---- the commands (menu, keys and the dialog's buttons)
    // A name is being edited.
    bool IsEditingName() const { return state() == QAbstractItemView::EditingState; }
    // Starts editing the selected part's name.
    void OnRename();
    // Inverts the selected part's shown state.
    void OnShowToggle();
    // Asks, then deletes the selected part; does nothing while a sketch is edited
    // or a joint deformed.
    void OnDelete();
    // Whether the view's tool holds on to a part (a sketch edited, a joint
    // deformed): deleting is greyed then.
    bool ToolHoldsAPart() const;
    // The end of editing the name of item: an acceptable name renames the part,
    // any other text keeps the old name and starts the editor again.
    void OnEndRename(QTreeWidgetItem* item, const QString& text);
    // Hangs the dragged item's part under the drop item's (the root: at the top
    // level). Nothing changes for the root as the dragged item, a drop onto the
    // item itself or one of its descendants, or onto the parent it hangs under.
    // True when the part moved.
    bool DropItem(QTreeWidgetItem* dragged, QTreeWidgetItem* drop);

    // The context menu of item as the right click prepares it: Rename, Show and
    // Delete with their enabled and ticked states; null for no item.
    QMenu* BuildContextMenu(QTreeWidgetItem* item);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void startDrag(Qt::DropActions actions) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    ShownChanged m_shownChanged;
    RebuildTree m_rebuildTree;
    QTreeWidgetItem* m_hDragItem = nullptr;
};
