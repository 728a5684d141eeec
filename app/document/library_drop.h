#pragma once
// A part library (".tob") dropped on the document window lands where it is
// dropped in the 3D view. Other files are left to the windows around (the main
// window opens projects and imports meshes): their drags are not accepted here.
#include <string>

#include <QObject>

class QMimeData;
class QWidget;
class CToyView;

// The first dropped file when it is a local file whose name ends in ".tob" (any
// case); empty otherwise.
std::string DroppedLibrary(const QMimeData* data);

// Watches the document window (made its child): accepts library drags and adds
// a dropped library's parts at the model point under the drop.
class LibraryDropFilter : public QObject {
public:
    LibraryDropFilter(QWidget* frame, CToyView* view);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_frame;
    CToyView* m_view;
};
