/*
 * Makes the document's two views draw at once, passing over a view that does not exist.
 */
#include "app/exchange/views_shown_now.h"

#include "app/model/doc_views.h"
#include "app/model/exchange_document.h"

void ShowViewsNow(ExchangeDocument& doc)
{
    if (DocToyView* view = doc.GetToyView())
        view->ShowNow();
    if (DocFlatView* flat = doc.GetPatView())
        flat->ShowNow();
}
