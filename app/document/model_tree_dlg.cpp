/*
 * The model's parts are flattened into a list of items, each naming its parent item, and the
 * window turns that list into tree widget items. ModelTreeItems needs no window and guards against
 * bad, repeated and circular child links. UpdateModelTree rebuilds the whole widget from m_pModel,
 * so the pointer must be current before each call. Closing goes through Hide, which keeps the
 * view's m_treeShown flag in step with the window.
 */
#include "app/document/model_tree_dlg.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWindow>

#include "app/document/toy_view.h"
#include "kernel/shape/xtoymodel.h"

namespace {

// Appends the children of part below the entry at index item, depth first. A part is marked before
// the recursion enters it, so a cycle of child links ends and no part is listed twice.
void AddChildren(const gomb::XToyModel& model, int part, int item, std::vector<bool>& visited,
    std::vector<ModelTreeItem>& items)
{
    const int n = model.size();
    const gomb::cvector<int>& sons = model.subToys[unsigned(part)].sonIdx;
    for (unsigned k = 0; k < sons.size(); ++k) {
        const int s = sons[k];
        if (s < 0 || s >= n || visited[size_t(s)])
            continue;
        visited[size_t(s)] = true;
        items.push_back({s, item});
        AddChildren(model, s, int(items.size()) - 1, visited, items);
    }
}

} // namespace

// With three parts where part 1 has child 2, the list is {0, -1}, {1, -1}, {2, 1}. If instead part
// 2 has child 0, part 0 is already at the root when part 2 is reached, and it stays there.
std::vector<ModelTreeItem> ModelTreeItems(const gomb::XToyModel& model)
{
    const int n = model.size();
    std::vector<ModelTreeItem> items;
    std::vector<bool> visited(size_t(n), false);
    for (int i = 0; i < n; ++i) {
        if (visited[size_t(i)])
            continue;
        visited[size_t(i)] = true;
        items.push_back({i, -1});
        AddChildren(model, i, int(items.size()) - 1, visited, items);
    }
    return items;
}

CModelTreeDlg::CModelTreeDlg(CToyView* view) : QDialog(nullptr), m_pView(view)
{
    setModal(false);
    setWindowTitle(QString::fromUtf8("模型树状结构"));
    m_tree = new QTreeWidget(this);
    m_tree->setHeaderHidden(true);
    auto* close = new QPushButton(QString::fromUtf8("关闭"), this);
    // Keeps the Enter key from pressing this button as the dialog's default.
    close->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tree);
    layout->addLayout(buttons);
    resize(240, 360);
    QObject::connect(close, &QPushButton::clicked, this, [this]() { reject(); });
}

CModelTreeDlg::~CModelTreeDlg() = default;

bool CModelTreeDlg::IsShown() const
{
    return isVisible();
}

void CModelTreeDlg::Hide()
{
    if (m_pView)
        m_pView->m_treeShown = false;
    hide();
}

// The flag is cleared and the window hidden before the view is drawn again, so that drawing
// already sees the tree as closed.
void CModelTreeDlg::reject()
{
    Hide();
    QDialog::reject();
    if (m_pView)
        m_pView->Render();
}

void CModelTreeDlg::showEvent(QShowEvent* event)
{
    QWidget* container = m_pView ? m_pView->GetContainer() : nullptr;
    if (container && windowHandle() && container->window()->windowHandle())
        windowHandle()->setTransientParent(container->window()->windowHandle());
    QDialog::showEvent(event);
}

void CModelTreeDlg::UpdateModelTree()
{
    m_tree->clear();
    auto* root = new QTreeWidgetItem(m_tree, QStringList(QStringLiteral("TScene")));
    m_tree->setCurrentItem(root);
    // Without a model the tree holds just its root item.
    if (!m_pModel)
        return;
    const gomb::XToyModel& model = *m_pModel;
    const int first = model.selIdx.size() > 0 ? model.selIdx[0] : -1;
    QTreeWidgetItem* select = nullptr;
    // Runs parallel to the item list. A parent comes before its children there, so made[it.parent]
    // exists by the time a child needs it.
    std::vector<QTreeWidgetItem*> made;
    for (const ModelTreeItem& it : ModelTreeItems(model)) {
        QTreeWidgetItem* parent = it.parent < 0 ? root : made[size_t(it.parent)];
        const gomb::XSubToy& part = model.subToys[unsigned(it.part)];
        auto* item = new QTreeWidgetItem(parent, QStringList(QString::fromStdString(part.name)));
        // Keeps the part's id with the item, since the text shows just the name.
        item->setData(0, Qt::UserRole, int(part.id));
        made.push_back(item);
        if (it.part == first)
            select = item;
    }
    if (select) {
        // Opens the item and its ancestors up to the root, whose parent() is null, so that the
        // selected part is visible.
        for (QTreeWidgetItem* p = select; p; p = p->parent())
            p->setExpanded(true);
        m_tree->setCurrentItem(select);
    } else if (!made.empty()) {
        root->setExpanded(true);
    }
}
