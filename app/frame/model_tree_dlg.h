#pragma once
// CModelTreeDlg: the model tree ("模型树状结构"), a modeless window beside the 3D
// view listing the parts of the model under the root "TScene" by their parent and
// child links, with the vertex and face counts of the selection, the shown or
// hidden state of the selected part and a button that deletes it. The view
// creates it on its first model-tree command and shows or hides it with the same
// command; the document and the tools rebuild it after adding or removing parts.
#include <QDialog>

#include <vector>

#include "app/model/doc_views.h"
#include "app/model/model_tree_rules.h"

class CModelTreeCtrl;
class CToyView;
class QLabel;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace gomb {
class XToyModel;
}

class CModelTreeDlg : public QDialog, public DocModelTree {
public:
    explicit CModelTreeDlg(CToyView* view);
    ~CModelTreeDlg() override;

    // The window's client size where the view has room for it.
    static constexpr int kWidth = 240;
    static constexpr int kHeight = 420;

    // The document's model, set by the view before each rebuild.
    gomb::XToyModel* m_pModel = nullptr;

    // ---- DocModelTree
    bool IsShown() const override;
    // Hides the window and marks it hidden in the view.
    void Hide() override;
    // Rebuilds the tree; the first selected part's item is selected.
    void UpdateModelTree() override;
    // A selection made in the view: its first part's item becomes the selected
    // one, with its counts and buttons; the model's selection stays as it is.
    void FollowSelection() override;

    QTreeWidget* Tree() const;
    CModelTreeCtrl* TreeCtrl() const { return m_wndTree; }
    CToyView* View() const { return m_pView; }

    // ---- the controls, for the control and the tests
    QLabel* VertexCountLabel() const { return m_vertexCount; }
    QLabel* FaceCountLabel() const { return m_faceCount; }
    QRadioButton* ShowButton() const { return m_show; }
    QRadioButton* HideButton() const { return m_hide; }
    QPushButton* DeleteButton() const { return m_delete; }

    // The selected part shown (true) or hidden.
    void OnShowSelected(bool show);
    // The delete button: deletes the selected part, then selects the root.
    void OnDeleteNode();
    // Follows the selected item: counts, buttons, the model's selection.
    void OnSelChanged();
    // The radio buttons follow a part's shown state.
    void SetShownButtons(bool shown);

    // The close button and the close box hide the window and mark it hidden.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    // The pointer on its way to the delete button: a mode chosen from a menu since
    // the item was shown may have taken or let go of its part.
    void enterEvent(QEnterEvent* event) override;

private:
    // The vertex and face counts an item shows.
    treerules::Counts CountsOf(QTreeWidgetItem* item) const;
    // Shows the counts and sets the buttons for the item; the index of the part
    // it stands for, -1 for the root or an item of no part.
    int ShowStateOf(QTreeWidgetItem* item);
    // Enables the delete button for the item shown and the tool's state.
    void SetDeleteEnabled(bool itemDeletable);
    // The id of the model's first selected part, -1 for none.
    int FirstSelectedId() const;
    void SetCounts(int vertices, int faces);
    void SetCountTexts(const QString& vertices, const QString& faces);

    CToyView* m_pView;
    CModelTreeCtrl* m_wndTree = nullptr;
    QLabel* m_vertexCount = nullptr;
    QLabel* m_faceCount = nullptr;
    QRadioButton* m_show = nullptr;
    QRadioButton* m_hide = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_addNode = nullptr;
    // The items of the last rebuild below the root, in the order of ModelTreeItems.
    std::vector<QTreeWidgetItem*> m_items;
    std::vector<ModelTreeItem> m_layout;
    // Item changes made here, not by the user, do not act on the model.
    bool m_rebuilding = false;
    // FirstSelectedId when the tree last showed the model's selection.
    int m_followedId = -1;
    // The item shown may be deleted, as far as the item goes; the button is
    // greyed as well while the tool holds on to a part.
    bool m_itemDeletable = false;
};
