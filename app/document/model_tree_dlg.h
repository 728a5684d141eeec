#pragma once
// CModelTreeDlg: the model tree ("模型树状结构"), a modeless window beside the 3D
// view listing the parts of the model under the root "TScene" by their parent and
// child links. The view creates it on its first model-tree command and shows or
// hides it with the same command; the document and the tools rebuild it after
// adding or removing parts.
#include <QDialog>

#include <vector>

#include "app/document/doc_views.h"

class CToyView;
class QTreeWidget;

namespace gomb {
class XToyModel;
}

// One item of the tree below the root: the part it stands for and the item it
// hangs under (-1 the root), in the order of insertion.
struct ModelTreeItem {
    int part;
    int parent;
};
// Each part once: in array order at the root unless it was met before as a child;
// below each part its children, depth first in the order of its children list.
// Child links that name no part are skipped.
std::vector<ModelTreeItem> ModelTreeItems(const gomb::XToyModel& model);

class CModelTreeDlg : public QDialog, public DocModelTree {
public:
    explicit CModelTreeDlg(CToyView* view);
    ~CModelTreeDlg() override;

    // The document's model, set by the view before each rebuild.
    gomb::XToyModel* m_pModel = nullptr;

    // ---- DocModelTree
    bool IsShown() const override;
    // Hides the window and marks it hidden in the view.
    void Hide() override;
    // Rebuilds the tree; the first selected part's item is selected.
    void UpdateModelTree() override;

    QTreeWidget* Tree() const { return m_tree; }

    // The close button and the close box hide the window and mark it hidden.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    CToyView* m_pView;
    QTreeWidget* m_tree = nullptr;
};
