#pragma once
// A part library (".tob") or a picture dropped over the 3D view in the document
// window: the file is checked here, once, and a library goes to the exchange,
// whose parts land at the model point under the drop, a picture to the view at
// the drop point (its tool places it). Other files are left to the windows
// around (the main window opens projects and imports meshes): their drags are
// not accepted here.
#include <string>
#include <vector>

#include <QObject>
#include <QPointF>

class QMimeData;
class QPoint;
class QWidget;
class CToyView;
class ExchangeDocument;

// The first dropped file when it is a local file named as a part library or a
// picture (droppedfile::KindOfName); empty otherwise. What lies at the path is
// checked when it is dropped.
std::string DroppedViewFile(const QMimeData* data);

// Watches the document window (made its child): accepts library and picture
// drags over the 3D view and takes the dropped file at the point under the drop.
class LibraryDropFilter : public QObject {
public:
    LibraryDropFilter(QWidget* frame, CToyView* view, ExchangeDocument* doc);
    // A view's window container inside the frame: drags over it are not kept
    // there but go on to the frame and the main window.
    void PassDragsOn(QWidget* viewWindow);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The frame point lies over the 3D view's window; local: that point in it.
    bool OverTheView(const QPointF& framePoint, QPoint* local = nullptr) const;
    // The file dropped at the 3D view's window point (x, y), in device pixels:
    // a library's parts are added there, a picture is the view's; a file that is
    // neither (a directory, pipe or device named like one, a missing or
    // oversized file) is refused without a word.
    void Take(const std::string& path, int x, int y);

    QWidget* m_frame;
    CToyView* m_view;
    ExchangeDocument* m_doc;
    std::vector<QWidget*> m_viewWindows;
};
