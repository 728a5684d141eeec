#pragma once
// The document's 3D view as the frame wires it: the real view's tool, a shown
// model tree and the real view's nodes; renders and restores are counted.
#include <memory>

#include "app/views/toy_view.h"
#include "tests/app/model/doc_fakes.h"

class WiredToyView : public docfake::ToyView {
public:
    explicit WiredToyView(CToyView& v) : view(v) { tree = std::make_unique<docfake::ModelTree>(); }
    DocTool* CurrentTool() override { return view.GetTool() ? view.GetTool()->DocOps() : nullptr; }
    void RestoreNodes(const gomb::TNode& s, const gomb::TNode& o) override
    {
        view.m_node = s;
        view.m_orientNode = o;
        view.SetViewDir();
        ++restores;
    }
    void Render() override
    {
        ++renders;
        view.Render();
    }
    CToyView& view;
};
