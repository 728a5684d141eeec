#pragma once
// A part library (".tob") or a picture dropped on the document window goes to
// the 3D view at the drop point (see CToyView::DropFile). Other files are left to
// the windows around (the main window opens projects and imports meshes): their
// drags are not accepted here.
#include <string>

#include <QObject>

class QMimeData;
class QWidget;
class CToyView;

// The first dropped file when it is a local file whose name ends in ".tob" (any
// case); empty otherwise.
std::string DroppedLibrary(const QMimeData* data);
// The first dropped file when it is a local file named as a part library or a
// picture (droppedfile::KindOfName); empty otherwise. What lies at the path is
// checked when it is dropped.
std::string DroppedViewFile(const QMimeData* data);

// Watches the document window (made its child): accepts library and picture
// drags and hands the dropped file to the 3D view at the point under the drop.
class LibraryDropFilter : public QObject {
public:
    LibraryDropFilter(QWidget* frame, CToyView* view);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_frame;
    CToyView* m_view;
};
