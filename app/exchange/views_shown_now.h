#pragma once
// The views are windows of their own that draw only when the event loop hands
// them their exposure. A file dialog that closes over them and is followed by
// seconds of work on the main thread (an import, an export, a part library)
// would stay drawn over them until the work ends: they draw a frame first.
class ExchangeDocument;

// Both views draw a frame now. The project stands as it did while the dialog
// was open, when the views drew at once as well.
void ShowViewsNow(ExchangeDocument& doc);
