#pragma once
// What the colour bar's news pane does without a window: where a news picture
// may be read from, which link a click opens, and which item is shown next and
// for how long. The news index and its files come from a server, so every name
// and text in them is taken as untrusted.
#include <functional>
#include <string>

#include "foundation/cvector.h"
#include "services/last_news.h"

namespace news {

// How long the pane waits before it tries again when it has nothing to show:
// at start, and after a later try.
constexpr int kRetryAtStartMs = 10000;
constexpr int kRetryLaterMs = 60000;
// The shortest time an item stays, so that an index giving 0 seconds cannot
// make the pane spin.
constexpr int kMinDisplayMs = 1000;

// The path of a news picture: folder + "/" + fileName, only when fileName is a
// plain name and the file, with every link in its path followed, lies directly
// in folder (links resolved in the folder itself too). Empty otherwise.
std::string PicturePath(const std::string& folder, const std::string& fileName);

// The link a click on the pane opens while item `shown` is on display: site +
// "/" + that item's text; the site itself while no item is shown (-1). Empty when site is
// not an absolute http or https URL with a host, when the text holds anything
// but printable ASCII, or when the result would leave the site's host, port or
// scheme.
std::string LinkFor(const std::string& site, const gomb::cvector<_LASTNEWS>& items, int shown);

// The turn of the news items.
class Rotation {
public:
    // Tries to show one item; false when its picture cannot be shown.
    using Show = std::function<bool(const _LASTNEWS&)>;

    // The outcome of one turn: the item on display (-1 the default picture) and
    // the time until the next turn.
    struct Turn {
        int shown = -1;
        int intervalMs = kRetryAtStartMs;
    };

    // A new list, shown from its first item.
    void SetItems(const gomb::cvector<_LASTNEWS>& items);
    const gomb::cvector<_LASTNEWS>& Items() const { return m_items; }
    // The item the next turn starts with.
    int NextIndex() const { return m_next; }

    // Shows the next item whose picture can be shown, skipping the others; when
    // none can, the default picture with the retry time (atStart: the first turn).
    Turn Next(const Show& show, bool atStart);

private:
    gomb::cvector<_LASTNEWS> m_items;
    int m_next = 0;
};

} // namespace news
