// The document's side of the model tree's edits: rename, show or hide, and
// re-parent a part, each recorded as one undo step.
#include "app/model/doc_views.h"
#include "app/model/draw_doc.h"
#include "app/model/model_tree_rules.h"

namespace {

// An index equal to size() is refused as well as a negative one: with 3 parts, 0 to 2 pass.
bool IsPartIndex(const gomb::XToyModel& model, int i)
{
    return i >= 0 && i < model.size();
}

} // namespace

bool CDrawDoc::RenameOneModel(int index, const std::string& name)
{
    if (!IsPartIndex(m_model, index) || !treerules::IsAcceptableName(name))
        return false;
    // Setting the same name again returns before anything is recorded, so it adds no undo step and
    // does not mark the project modified.
    if (m_model.subToys[index].name == name)
        return false;
    m_model.subToys[index].name = name;
    // With every flag false the step claims no new mesh or paint: restoring it looks those up per
    // part in older steps through FindRecord.
    RecordModelChange(gomb::cvector<bool>(unsigned(m_model.size()), false), SubMode::Select);
    if (m_pToyView)
        m_pToyView->Render();
    return true;
}

bool CDrawDoc::SetOneModelShown(int index, bool show)
{
    if (!IsPartIndex(m_model, index) || m_model.subToys[index].visible == show)
        return false;
    m_model.subToys[index].visible = show;
    RecordModelChange(gomb::cvector<bool>(unsigned(m_model.size()), false), SubMode::Select);
    if (m_pToyView)
        m_pToyView->Render();
    return true;
}

bool CDrawDoc::ReparentOneModel(int index, int parent)
{
    // Reparent makes the change itself; when it returns false, no step is recorded.
    if (!treerules::Reparent(m_model, index, parent))
        return false;
    RecordModelChange(gomb::cvector<bool>(unsigned(m_model.size()), false), SubMode::Select);
    if (m_pToyView)
        m_pToyView->Render();
    return true;
}
