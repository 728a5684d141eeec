#include "app/frame/model_tree_ctrl.h"

#include <QContextMenuEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTimer>

#include <utility>

#include "app/frame/document_of_view.h"
#include "app/frame/part_command_state.h"
#include "app/model/model_tree_rules.h"
#include "app/tools/free_hand/free_hand_front_door.h"
#include "app/views/toy_view.h"
#include "kernel/shape/xtoymodel.h"
#include "platform/prompter.h"
#include "platform/wait_cursor.h"

namespace {

const char* const kAskDelete = "要删除该模型吗？";

// The label editor: at most the longest name, and the text goes to the control
// rather than straight into the item, so that a refused name never shows.
class NameDelegate : public QStyledItemDelegate {
public:
    explicit NameDelegate(CModelTreeCtrl* tree) : QStyledItemDelegate(tree), m_tree(tree) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
        const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->setMaxLength(treerules::kMaxNameLength);
        return editor;
    }
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        auto* line = qobject_cast<QLineEdit*>(editor);
        if (!line)
            return;
        m_tree->OnEndRename(m_tree->itemFromIndex(index), line->text());
    }

private:
    CModelTreeCtrl* m_tree;
};

} // namespace

CModelTreeCtrl::CModelTreeCtrl(QWidget* parent, ShownChanged shownChanged, RebuildTree rebuildTree)
    : QTreeWidget(parent), m_shownChanged(std::move(shownChanged)), m_rebuildTree(std::move(rebuildTree))
{
    setHeaderHidden(true);
    setItemDelegate(new NameDelegate(this));
    // Renaming starts from F2 and the menu only, never from a click.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::InternalMove);
    setContextMenuPolicy(Qt::DefaultContextMenu);
}

int CModelTreeCtrl::PartIndexOf(const QTreeWidgetItem* item) const
{
    if (!item || IsRoot(item) || !m_pModel)
        return -1;
    bool ok = false;
    const int id = item->data(0, kIdRole).toInt(&ok);
    return ok ? m_pModel->GetToyIdxBasedonToyID(id) : -1;
}

QTreeWidgetItem* CModelTreeCtrl::ItemOfPart(int id) const
{
    QTreeWidgetItem* root = topLevelItem(0);
    if (!root)
        return nullptr;
    std::vector<QTreeWidgetItem*> stack{root};
    while (!stack.empty()) {
        QTreeWidgetItem* item = stack.back();
        stack.pop_back();
        if (!IsRoot(item) && item->data(0, kIdRole).toInt() == id)
            return item;
        for (int i = 0; i < item->childCount(); ++i)
            stack.push_back(item->child(i));
    }
    return nullptr;
}

// ---- commands

void CModelTreeCtrl::OnRename()
{
    QTreeWidgetItem* item = currentItem();
    if (PartIndexOf(item) < 0)
        return;
    setFocus();
    m_hCurItem = item;
    editItem(item, 0);
}

void CModelTreeCtrl::OnEndRename(QTreeWidgetItem* item, const QString& text)
{
    const int index = PartIndexOf(item);
    CDrawDoc* doc = m_pView ? DocumentOf(*m_pView) : nullptr;
    if (index < 0 || !doc)
        return;
    m_hCurItem = item;
    const std::string name = text.toStdString();
    if (!treerules::IsAcceptableName(name)) {
        // The old name stays and the editor opens again for another try, once the
        // closing editor is gone.
        QPointer<CModelTreeCtrl> self(this);
        const int id = item->data(0, kIdRole).toInt();
        QTimer::singleShot(0, this, [self, id]() {
            if (!self)
                return;
            if (QTreeWidgetItem* again = self->ItemOfPart(id)) {
                self->setCurrentItem(again);
                self->editItem(again, 0);
            }
        });
        return;
    }
    if (doc->RenameOneModel(index, name))
        item->setText(0, text);
}

void CModelTreeCtrl::OnShowToggle()
{
    const int index = PartIndexOf(currentItem());
    CDrawDoc* doc = m_pView ? DocumentOf(*m_pView) : nullptr;
    if (index < 0 || !doc || !m_pModel)
        return;
    const bool show = !m_pModel->subToys[unsigned(index)].visible;
    doc->SetOneModelShown(index, show);
    m_shownChanged(m_pModel->subToys[unsigned(index)].visible);
}

bool CModelTreeCtrl::ToolHoldsAPart() const
{
    if (!m_pView || !m_pView->IsFreeHandToolActive())
        return false;
    const FreeHandFrontDoor* tool = FreeHandFrontDoor::Of(m_pView);
    return tool && partcmd::ToolHoldsItsPart(tool->GetSubMode());
}

void CModelTreeCtrl::OnDelete()
{
    // A sketch being edited or a joint being bent holds on to its part (the
    // menu's Delete and the button are greyed then).
    if (ToolHoldsAPart())
        return;
    if (platform::Prompt(kAskDelete, platform::MsgButtons::YesNo) != platform::MsgAnswer::Yes)
        return;
    // The part's undo step and the tree rebuilt over a big model take a while.
    platform::WaitCursor wait;
    m_hCurItem = currentItem();
    const int index = PartIndexOf(m_hCurItem);
    CDrawDoc* doc = m_pView ? DocumentOf(*m_pView) : nullptr;
    m_hCurItem = nullptr; // the rebuild below deletes the item
    if (index >= 0 && doc)
        doc->DeleteOneModel(index);
}

bool CModelTreeCtrl::DropItem(QTreeWidgetItem* dragged, QTreeWidgetItem* drop)
{
    if (!dragged || !drop || IsRoot(dragged) || dragged == drop)
        return false;
    // A drop onto the part's own descendant would make a loop of parents.
    for (QTreeWidgetItem* p = drop; p; p = p->parent())
        if (p == dragged)
            return false;
    const int part = PartIndexOf(dragged);
    const int parent = IsRoot(drop) ? -1 : PartIndexOf(drop);
    CDrawDoc* doc = m_pView ? DocumentOf(*m_pView) : nullptr;
    if (part < 0 || (!IsRoot(drop) && parent < 0) || !doc || !m_pModel)
        return false;
    if (IsRoot(drop) && IsRoot(dragged->parent()))
        return false;
    const int dropId = IsRoot(drop) ? -1 : drop->data(0, kIdRole).toInt();
    if (!doc->ReparentOneModel(part, parent))
        return false;
    // The whole tree again, grandchildren included; the drop item stays selected.
    m_rebuildTree(m_pModel);
    QTreeWidgetItem* target = dropId < 0 ? topLevelItem(0) : ItemOfPart(dropId);
    if (target) {
        target->setExpanded(true);
        setCurrentItem(target);
    }
    return true;
}

QMenu* CModelTreeCtrl::BuildContextMenu(QTreeWidgetItem* item)
{
    if (!item)
        return nullptr;
    auto* menu = new QMenu(this);
    QAction* rename = menu->addAction(QString::fromUtf8("重命名\tF2"), this, [this]() { OnRename(); });
    QAction* show = menu->addAction(QString::fromUtf8("显示"), this, [this]() { OnShowToggle(); });
    QAction* remove = menu->addAction(QString::fromUtf8("删除"), this, [this]() { OnDelete(); });
    show->setCheckable(true);
    const int index = PartIndexOf(item);
    const int parts = m_pModel ? m_pModel->size() : 0;
    if (IsRoot(item) || index < 0) {
        rename->setEnabled(false);
        show->setEnabled(false);
        remove->setEnabled(false);
    } else if (parts == 1) {
        show->setEnabled(false);
        show->setChecked(true);
    } else {
        show->setChecked(m_pModel->subToys[unsigned(index)].visible);
    }
    if (ToolHoldsAPart())
        remove->setEnabled(false);
    return menu;
}

// ---- events

void CModelTreeCtrl::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F2 && state() != QAbstractItemView::EditingState) {
        OnRename();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void CModelTreeCtrl::contextMenuEvent(QContextMenuEvent* event)
{
    QTreeWidgetItem* item = itemAt(viewport()->mapFromGlobal(event->globalPos()));
    if (!item)
        return;
    setCurrentItem(item);
    m_hCurItem = item;
    QMenu* menu = BuildContextMenu(item);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void CModelTreeCtrl::startDrag(Qt::DropActions actions)
{
    QTreeWidgetItem* item = currentItem();
    if (!item || IsRoot(item))
        return;
    m_hDragItem = item;
    QTreeWidget::startDrag(actions);
    m_hDragItem = nullptr;
}

void CModelTreeCtrl::dragMoveEvent(QDragMoveEvent* event)
{
    QTreeWidget::dragMoveEvent(event);
    // Only onto an item, never between two.
    if (!itemAt(event->position().toPoint()))
        event->ignore();
}

void CModelTreeCtrl::dropEvent(QDropEvent* event)
{
    // The tree is never moved by the view itself: the model decides, and the
    // tree is rebuilt from it.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    QTreeWidgetItem* dragged = m_hDragItem ? m_hDragItem : currentItem();
    QTreeWidgetItem* drop = itemAt(event->position().toPoint());
    m_hDragItem = nullptr;
    // The base's drop, which is not called, is what ends the drag state: without
    // it the drop highlight stays drawn round the item after the drop.
    stopAutoScroll();
    setState(QAbstractItemView::NoState);
    viewport()->update();
    DropItem(dragged, drop);
}
