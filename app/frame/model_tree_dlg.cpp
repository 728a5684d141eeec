/*
 * Keeps a tree widget, two counts, two radio buttons and a delete button in step with the parts of
 * a model. A rebuild turns the list from ModelTreeItems into tree items, one per entry, so a
 * position in m_layout is also a position in m_items. An item chosen by the user goes through
 * OnSelChanged into the model's selection and the tool, while a selection made elsewhere comes
 * back through FollowSelection. m_rebuilding keeps the second path from setting off the first, and
 * m_followedId remembers which selected part the tree last dealt with. m_pModel must be current
 * before UpdateModelTree runs.
 */
#include "app/frame/model_tree_dlg.h"

#include <QButtonGroup>
#include <QEnterEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>
#include <QWindow>

#include "app/frame/document_of_view.h"
#include "app/frame/model_tree_ctrl.h"
#include "app/tools/free_hand/free_hand_front_door.h"
#include "app/views/toy_view.h"
#include "kernel/shape/xtoymodel.h"

CModelTreeDlg::CModelTreeDlg(CToyView* view) : QDialog(nullptr), m_pView(view)
{
    setModal(false);
    setWindowTitle(QString::fromUtf8("模型树状结构"));
    m_wndTree = new CModelTreeCtrl(
        this, [this](bool shown) { SetShownButtons(shown); },
        [this](gomb::XToyModel* model) {
            m_pModel = model;
            UpdateModelTree();
        });

    auto* counts = new QGridLayout;
    counts->addWidget(new QLabel(QString::fromUtf8("顶点数目:"), this), 0, 0);
    m_vertexCount = new QLabel(this);
    counts->addWidget(m_vertexCount, 0, 1);
    counts->addWidget(new QLabel(QString::fromUtf8("面数目:"), this), 1, 0);
    m_faceCount = new QLabel(this);
    counts->addWidget(m_faceCount, 1, 1);
    counts->setColumnStretch(1, 1);

    auto* visibility = new QGroupBox(QString::fromUtf8("可见性"), this);
    m_show = new QRadioButton(QString::fromUtf8("显示"), visibility);
    m_hide = new QRadioButton(QString::fromUtf8("隐藏"), visibility);
    auto* group = new QButtonGroup(this);
    group->addButton(m_show);
    group->addButton(m_hide);
    auto* visibilityLayout = new QHBoxLayout(visibility);
    visibilityLayout->addWidget(m_show);
    visibilityLayout->addWidget(m_hide);

    m_delete = new QPushButton(QString::fromUtf8("删除节点"), this);
    m_addNode = new QPushButton(QStringLiteral("Add Node"), this);
    // No action of its own: kept hidden and disabled.
    m_addNode->setEnabled(false);
    m_addNode->hide();
    auto* close = new QPushButton(QString::fromUtf8("关闭"), this);
    // Push buttons in a QDialog are auto-default, so without this Enter pressed in the window
    // could set off the delete or close button.
    for (QPushButton* b : {m_delete, m_addNode, close})
        b->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_delete);
    buttons->addWidget(m_addNode);
    buttons->addStretch(1);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_wndTree, 1);
    layout->addLayout(counts);
    layout->addWidget(visibility);
    layout->addLayout(buttons);
    resize(kWidth, kHeight);

    QObject::connect(close, &QPushButton::clicked, this, [this]() { reject(); });
    QObject::connect(m_delete, &QPushButton::clicked, this, [this]() { OnDeleteNode(); });
    // clicked comes from a press and not from setChecked, so SetShownButtons can set the radio
    // buttons without changing the part's state again.
    QObject::connect(m_show, &QRadioButton::clicked, this, [this]() { OnShowSelected(true); });
    QObject::connect(m_hide, &QRadioButton::clicked, this, [this]() { OnShowSelected(false); });
    QObject::connect(m_wndTree, &QTreeWidget::currentItemChanged, this, [this]() {
        if (!m_rebuilding)
            OnSelChanged();
    });
}

CModelTreeDlg::~CModelTreeDlg() = default;

QTreeWidget* CModelTreeDlg::Tree() const
{
    return m_wndTree;
}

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

// Escape ends up here as well as the close button and the close box. The view is drawn last, when
// Hide has already cleared m_treeShown.
void CModelTreeDlg::reject()
{
    Hide();
    QDialog::reject();
    if (m_pView)
        m_pView->Render();
}

void CModelTreeDlg::showEvent(QShowEvent* event)
{
    // The dialog has no parent widget, so it is tied to the view's main window through the native
    // windows. This waits for the show event because windowHandle() is null until the native
    // window exists.
    QWidget* container = m_pView ? m_pView->GetContainer() : nullptr;
    if (container && windowHandle() && container->window()->windowHandle())
        windowHandle()->setTransientParent(container->window()->windowHandle());
    QDialog::showEvent(event);
}

void CModelTreeDlg::enterEvent(QEnterEvent* event)
{
    SetDeleteEnabled(m_itemDeletable);
    QDialog::enterEvent(event);
}

void CModelTreeDlg::SetCountTexts(const QString& vertices, const QString& faces)
{
    m_vertexCount->setText(vertices);
    m_faceCount->setText(faces);
}

void CModelTreeDlg::SetCounts(int vertices, int faces)
{
    SetCountTexts(QString::number(vertices), QString::number(faces));
}

// The checked button of an exclusive group cannot be unchecked directly, so the call with true
// does the work: with shown false, the first line leaves 显示 set and the second moves the mark to
// 隐藏.
void CModelTreeDlg::SetShownButtons(bool shown)
{
    m_show->setChecked(shown);
    m_hide->setChecked(!shown);
}

void CModelTreeDlg::UpdateModelTree()
{
    // clear and setCurrentItem below emit currentItemChanged while the tree is only partly built.
    // The flag keeps OnSelChanged from acting on such an item and overwriting the model's
    // selection.
    m_rebuilding = true;
    m_wndTree->m_pView = m_pView;
    m_wndTree->m_pModel = m_pModel;
    // clear deletes the items, so the pointers to them here and in m_items are dropped along with
    // it.
    m_wndTree->m_hCurItem = nullptr;
    m_wndTree->clear();
    m_items.clear();
    m_layout.clear();
    auto* root = new QTreeWidgetItem(m_wndTree, QStringList(QStringLiteral("TScene")));
    root->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
    // The root takes drops but is never dragged or renamed.
    root->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled);
    m_wndTree->setCurrentItem(root);
    QTreeWidgetItem* select = nullptr;
    const int n = m_pModel ? m_pModel->size() : 0;
    if (m_pModel) {
        const gomb::XToyModel& model = *m_pModel;
        const int first = model.selIdx.size() > 0 ? model.selIdx[0] : -1;
        m_layout = ModelTreeItems(model);
        for (const ModelTreeItem& it : m_layout) {
            // it.parent is a position in m_layout, so each parent has to come before its children
            // there: an entry with parent 0 hangs under m_items[0], which must already exist.
            QTreeWidgetItem* parent = it.parent < 0 ? root : m_items[size_t(it.parent)];
            const gomb::XSubToy& part = model.subToys[unsigned(it.part)];
            auto* item = new QTreeWidgetItem(parent, QStringList(QString::fromStdString(part.name)));
            item->setIcon(0, style()->standardIcon(QStyle::SP_FileIcon));
            item->setData(0, CModelTreeCtrl::kIdRole, int(part.id));
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable
                | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled);
            m_items.push_back(item);
            if (it.part == first)
                select = item;
        }
    }
    if (select) {
        for (QTreeWidgetItem* p = select; p; p = p->parent())
            p->setExpanded(true);
        m_wndTree->setCurrentItem(select);
    } else if (!m_items.empty()) {
        root->setExpanded(true);
    }
    m_rebuilding = false;
    // The tree now matches the model's selection, so FollowSelection leaves the current item alone
    // until the first selected part is another one.
    m_followedId = FirstSelectedId();
    SetDeleteEnabled(false);
    m_show->setEnabled(false);
    m_hide->setEnabled(false);
    SetShownButtons(true);
    // The counts of the item selected now; the model's selection stays as it is.
    if (n == 0) {
        SetCountTexts(QString(), QString());
    } else {
        const treerules::Counts c = CountsOf(select ? select : root);
        SetCounts(c.vertices, c.faces);
    }
}

// The root passes -1 to LeafCounts. A lone part passes its position in m_items, because LeafCounts
// works on m_layout and not on part indexes. Among several parts, an item shows its own mesh only,
// without the parts hanging under it. An item whose id names no part gives default counts.
treerules::Counts CModelTreeDlg::CountsOf(QTreeWidgetItem* item) const
{
    if (!m_pModel)
        return {};
    if (m_wndTree->IsRoot(item))
        return treerules::LeafCounts(*m_pModel, m_layout, -1);
    const int index = m_wndTree->PartIndexOf(item);
    if (index < 0)
        return {};
    // With one part, the part item stands for everything below it.
    if (m_pModel->size() == 1) {
        for (size_t i = 0; i < m_items.size(); ++i)
            if (m_items[i] == item)
                return treerules::LeafCounts(*m_pModel, m_layout, int(i));
    }
    const gomb::TMesh& mesh = m_pModel->subToys[unsigned(index)].mesh3D;
    return treerules::Counts{mesh.GetVNum(), mesh.GetFNum()};
}

int CModelTreeDlg::ShowStateOf(QTreeWidgetItem* item)
{
    if (!m_pModel || m_pModel->size() == 0) {
        SetCountTexts(QString(), QString());
        return -1;
    }
    const treerules::Counts c = CountsOf(item);
    if (m_wndTree->IsRoot(item)) {
        SetCounts(c.vertices, c.faces);
        SetDeleteEnabled(false);
        m_show->setEnabled(false);
        m_hide->setEnabled(false);
        return -1;
    }
    const int index = m_wndTree->PartIndexOf(item);
    // The counts and buttons stay as they were for an item whose part is gone.
    if (index < 0)
        return -1;
    SetCounts(c.vertices, c.faces);
    // A lone part is neither deleted nor hidden from here, and 显示 stands set
    // for it even when it was hidden before the others went.
    const bool several = m_pModel->size() > 1;
    SetDeleteEnabled(several);
    m_show->setEnabled(several);
    m_hide->setEnabled(several);
    SetShownButtons(!several || m_pModel->subToys[unsigned(index)].visible);
    return index;
}

int CModelTreeDlg::FirstSelectedId() const
{
    if (!m_pModel || m_pModel->selIdx.size() == 0)
        return -1;
    const int first = m_pModel->selIdx[0];
    // The index is checked before it reads subToys: with 3 parts, a first selected index of 3
    // gives -1.
    return first >= 0 && first < m_pModel->size() ? int(m_pModel->subToys[unsigned(first)].id) : -1;
}

void CModelTreeDlg::OnSelChanged()
{
    QTreeWidgetItem* item = m_wndTree->currentItem();
    if (!item)
        return;
    // Choosing the root stops here, with the model's selection untouched and no redraw. An index
    // of 0 or more also proves that m_pModel is set, which the next line relies on.
    const int index = ShowStateOf(item);
    if (index < 0)
        return;
    gomb::XToyModel& model = *m_pModel;
    // A hidden part cannot be picked in the view: the selection stays.
    if (model.size() == 1 || model.subToys[unsigned(index)].visible) {
        model.selIdx.clear();
        model.selIdx.push_back(index);
        // The view draws the selection as picked, while Delete, Copy and the
        // handles act on the tool's picked parts: the part chosen here is both,
        // as a click in the view makes it. Sketch editing and the joint keep
        // their own part.
        FreeHandFrontDoor* tool = m_pView ? FreeHandFrontDoor::Of(m_pView) : nullptr;
        if (tool && tool->GetSubMode() != SubMode::SketchEdit && tool->GetSubMode() != SubMode::JointDeform)
            tool->PickParts(model.selIdx);
    }
    // Read after the selection is settled. For a hidden part this is still the id of the part
    // selected before, so FollowSelection sees no change and does not jump away from the item just
    // chosen.
    m_followedId = FirstSelectedId();
    if (m_pView)
        m_pView->Render();
}

void CModelTreeDlg::FollowSelection()
{
    // m_followedId is not updated while the window is hidden, so a selection changed meanwhile is
    // caught by the first call after it is shown.
    if (!m_pModel || !isVisible())
        return;
    // The tool may have taken or let go of its part since the item was shown.
    SetDeleteEnabled(m_itemDeletable);
    const int id = FirstSelectedId();
    if (id == m_followedId)
        return;
    m_followedId = id;
    // The root is the fallback when nothing is selected or no item carries the id.
    QTreeWidgetItem* item = m_wndTree->topLevelItem(0);
    for (QTreeWidgetItem* it : m_items)
        if (id >= 0 && it->data(0, CModelTreeCtrl::kIdRole).toInt() == id) {
            item = it;
            break;
        }
    if (!item)
        return;
    // Without the flag, setCurrentItem would run OnSelChanged and cut a selection of several parts
    // down to one: indexes 2 and 5 would become 2 alone. ShowStateOf is therefore called directly
    // afterwards.
    m_rebuilding = true;
    for (QTreeWidgetItem* p = item->parent(); p; p = p->parent())
        p->setExpanded(true);
    m_wndTree->setCurrentItem(item);
    m_wndTree->scrollToItem(item);
    m_rebuilding = false;
    ShowStateOf(item);
}

void CModelTreeDlg::OnShowSelected(bool show)
{
    const int index = m_wndTree->PartIndexOf(m_wndTree->currentItem());
    CDrawDoc* doc = m_pView ? DocumentOf(*m_pView) : nullptr;
    if (index < 0 || !doc)
        return;
    doc->SetOneModelShown(index, show);
    // The buttons take the state the model holds after the call rather than the one asked for, so
    // they spring back if the part did not change.
    SetShownButtons(m_pModel && index < m_pModel->size() ? m_pModel->subToys[unsigned(index)].visible : show);
}

void CModelTreeDlg::SetDeleteEnabled(bool itemDeletable)
{
    // Only the item's share of the answer is stored. Callers can pass it back later to ask the
    // tool again: the button turns grey while a sketch is edited and returns afterwards, without
    // the item being chosen anew.
    m_itemDeletable = itemDeletable;
    const bool on = itemDeletable && !m_wndTree->ToolHoldsAPart();
    if (m_delete->isEnabled() != on)
        m_delete->setEnabled(on);
}

void CModelTreeDlg::OnDeleteNode()
{
    // OnDelete makes the same check, but returning here also keeps the buttons and the current
    // item as they are.
    if (m_wndTree->ToolHoldsAPart())
        return;
    m_wndTree->OnDelete();
    SetDeleteEnabled(false);
    m_show->setEnabled(false);
    m_hide->setEnabled(false);
    // The root is fetched after the delete because a rebuild replaces it. m_rebuilding is off, so
    // a change of current item runs OnSelChanged, which shows the root's counts.
    if (QTreeWidgetItem* root = m_wndTree->topLevelItem(0))
        m_wndTree->setCurrentItem(root);
}
