#pragma once
// ToyViewDocument: what the 3D view hands on of its document, beyond what it
// reads itself (ViewDocument): the document its tools are made on, the document
// a part library dropped on the view is added to, and the view's own window as
// the document knows it, through which a selection made by a gesture reaches
// the model tree. The document implements it. Plain C++: no window.
class DocFlatView;
class DocToyView;
class ExchangeDocument;
class ToolDocument;

class ToyViewDocument {
public:
    virtual ~ToyViewDocument() = default;

    // The document as the view's tools see it.
    virtual ToolDocument& ForTools() = 0;
    // The document as the exchange with files sees it.
    virtual ExchangeDocument& ForExchange() = 0;
    // The 3D view's window as the document knows it (null for none).
    virtual DocToyView* GetToyView() const = 0;
    // The flat view beside it (null for none), drawn again after a tool's edit.
    virtual DocFlatView* GetPatView() const = 0;
};
