// The undo step every commit of the free-hand tool records: the view's
// direction, the sketch when there is one and a model snapshot of the parts the
// commit changed; then the model tree and the view are brought up to date. The
// tool's families call it; it calls none of them.
#include "app/tools/free_hand/free_hand_draw_toy.h"

#include "app/model/tool_document.h"
#include "kernel/shape/undo_snapshots.h"
#include "kernel/shape/xtoymodel.h"

void FFreeHandDrawToy::StartUndoRecords()
{
    m_pDoc->UndoRecords().clear();
    auto* view = new gomb::XViewDirUndoRedoData;
    view->sceneNode = m_pView->Node();
    view->viewNode = m_pView->OrientNode();
    view->toolMode = StoredSubMode(m_nSubMode);
    m_pDoc->UndoRecords().push_back(view);
}

void FFreeHandDrawToy::RecordUndoStep(ModelRecord kind, const gomb::cvector<bool>& flags, bool withSketch)
{
    if (!m_pDoc)
        return;
    StartUndoRecords();

    if (withSketch) {
        auto* sketch = new gomb::XSketchUndoRedoData;
        sketch->sketch = m_sketch.m_spline;
        sketch->sketchIndex = StoredSketchKind(m_sketch.m_nKind);
        sketch->symmetric = m_sketch.m_bSymmetric;
        sketch->toolMode = StoredSubMode(m_nSubMode);
        sketch->drawMode = StoredSubMode(m_nSketchSubMode);
        m_pDoc->UndoRecords().push_back(sketch);
    }

    auto* model = new gomb::XToyModelUndoRedoData;
    const unsigned n = unsigned(m_pDoc->Model().size());
    gomb::cvector<bool> all(n, false);
    for (unsigned i = 0; i < n && i < flags.size(); ++i)
        all[int(i)] = flags[int(i)];
    switch (kind) {
    case ModelRecord::Placement: m_pDoc->SetToysChangeUndoRedoData(model, all); break;
    case ModelRecord::Geometry: m_pDoc->SetToysUndoRedoData(model, all, all); break;
    case ModelRecord::Paint: m_pDoc->SetToysPaintUndoRedoData(model, all); break;
    }
    model->toolMode = StoredSubMode(m_nSubMode);
    m_pDoc->UndoRecords().push_back(model);

    m_pDoc->AddUndoRedoData();
    RefreshModelTree();
    m_pView->Render();
}

void FFreeHandDrawToy::RefreshModelTree()
{
    if (!m_pDoc || m_pDoc->Model().size() == 0)
        return;
    if (m_pView)
        m_pView->RefreshModelTree();
}

void FFreeHandDrawToy::RecordPaintStep(const gomb::cvector<bool>& flags)
{
    // A paint step neither rebuilds the model tree nor renders here: the
    // button-up dispatch draws both views afterwards.
    if (!m_pDoc)
        return;
    StartUndoRecords();
    auto* model = new gomb::XToyModelUndoRedoData;
    gomb::cvector<bool> all(unsigned(m_pDoc->Model().size()), false);
    for (unsigned i = 0; i < all.size() && i < flags.size(); ++i)
        all[int(i)] = flags[int(i)];
    m_pDoc->SetToysPaintUndoRedoData(model, all);
    model->toolMode = StoredSubMode(m_nSubMode);
    m_pDoc->UndoRecords().push_back(model);
    m_pDoc->AddUndoRedoData();
}

void FFreeHandDrawToy::RecordPaintStepAndShow(const gomb::cvector<bool>& flags)
{
    RecordUndoStep(ModelRecord::Paint, flags, false);
}
