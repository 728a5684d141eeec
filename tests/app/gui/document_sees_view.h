#pragma once
// For as long as it lives, the document reaches the view and its tool through
// the frame's adapter, as in the program: undo and redo reset the tool and
// enter the sub-mode their step recorded.
#include "app/frame/view_adapters.h"
#include "app/model/draw_doc.h"
#include "app/views/toy_view.h"

struct DocumentSeesView {
    DocumentSeesView(CToyView& view, CDrawDoc& document) : adapter(view, document), doc(document)
    {
        doc.SetViews(&adapter, nullptr);
    }
    ~DocumentSeesView() { doc.SetViews(nullptr, nullptr); }
    DocumentSeesView(const DocumentSeesView&) = delete;
    DocumentSeesView& operator=(const DocumentSeesView&) = delete;

    ToyViewDocAdapter adapter;
    CDrawDoc& doc;
};
