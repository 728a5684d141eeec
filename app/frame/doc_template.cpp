/*
 * Opens and closes the single document window, which takes the place of the main window's central
 * widget. OpenDocumentFile creates the document and frame if no frame is alive, starts a new
 * design and can then load a project; CloseAllDocuments puts the old central widget back. Document
 * and Frame both depend on m_frameAlive, so neither is given out once the frame is gone.
 */
#include "app/frame/doc_template.h"

#include <QMainWindow>

#include <new>

#include "app/frame/atelion_app.h"
#include "app/frame/draw_frame.h"
#include "app/model/draw_doc.h"
#include "app/tools/registration/tools_registration.h"
#include "platform/control_id.h"
#include "services/log.h"
#include "services/sys_manager.h"

CDocTemplate::CDocTemplate(std::string docString) : m_docString(std::move(docString)) {}

CDocTemplate::~CDocTemplate()
{
    CloseAllDocuments();
}

// Skips index newlines and takes the text up to the next one. For "\nNew Design\nNew Design",
// index 0 is empty and gives false, while 1 and 2 give "New Design".
bool CDocTemplate::GetDocString(std::string& out, DocStringIndex index) const
{
    out.clear();
    std::size_t start = 0;
    for (int i = 0; i < int(index); ++i) {
        start = m_docString.find('\n', start);
        if (start == std::string::npos)
            return false;
        ++start;
    }
    const std::size_t end = m_docString.find('\n', start);
    out = m_docString.substr(start, end == std::string::npos ? std::string::npos : end - start);
    return !out.empty();
}

CDrawDoc* CDocTemplate::Document() const
{
    return m_frameAlive ? m_doc.get() : nullptr;
}

CDrawFrame* CDocTemplate::Frame() const
{
    return m_frameAlive ? m_frame : nullptr;
}

bool CDocTemplate::CreateDocumentWindow(bool makeVisible)
{
    auto* main = qobject_cast<QMainWindow*>(platform::MainWindow());
    if (!main)
        return false;
    m_doc = std::make_unique<CDrawDoc>();
    auto* frame = new CDrawFrame(main);
    // On failure the frame goes before the document it was given.
    if (!frame->Create(m_doc.get())) {
        delete frame;
        m_doc.reset();
        return false;
    }
    m_frame = frame;
    m_frameAlive = frame;
    // One document window at a time, in place of the main window's own content.
    m_savedCentral = main->takeCentralWidget();
    if (m_savedCentral)
        m_savedCentral->hide();
    main->setCentralWidget(frame);
    if (makeVisible)
        frame->show();
    return true;
}

CDrawDoc* CDocTemplate::OpenDocumentFile(const char* path, bool makeVisible)
{
    cLog.PutLog(1, "CDocTemplate::OpenDocumentFile", "begin");
    AtelionApp();
    if (!Frame()) {
        // Frees a document left from a vanished frame before the next one is constructed.
        m_doc.reset();
        if (!CreateDocumentWindow(makeVisible))
            return nullptr;
    }
    CDrawDoc* doc = m_doc.get();
    if (!doc->OnNewDocument()) {
        CloseAllDocuments();
        return nullptr;
    }
    m_frame->setWindowTitle(QString::fromStdString(doc->GetTitle()));
    if (makeVisible) {
        m_frame->show();
        m_frame->InitialUpdate();
        m_frame->OnMDIActivate(true);
    }
    // If the project does not open, the result is null but the window stays with its new design.
    if (path) {
        CSysManager* manager = CSysManager::GetInstance();
        if (!manager
            || manager->OpenProject(path, CSysManager::CloseCurrent::Never) != CSysManager::OpenOutcome::Opened)
            return nullptr;
    }
    cLog.PutLog(1, "CDocTemplate::OpenDocumentFile", "end");
    return doc;
}

void CDocTemplate::CloseAllDocuments()
{
    if (CDrawFrame* frame = Frame()) {
        frame->OnMDIActivate(false);
        auto* main = qobject_cast<QMainWindow*>(frame->parentWidget());
        if (main && main->centralWidget() == frame) {
            main->takeCentralWidget();
            if (m_savedCentral) {
                main->setCentralWidget(m_savedCentral);
                m_savedCentral->show();
            }
        }
        // The frame is deleted before m_doc is reset below, so the document outlives its window.
        delete frame;
    }
    m_frame = nullptr;
    m_savedCentral = nullptr;
    m_doc.reset();
}

std::vector<std::unique_ptr<CDocTemplate>>& AppDocTemplates()
{
    static std::vector<std::unique_ptr<CDocTemplate>> templates;
    return templates;
}

extern "C" int _InitAtelion()
{
    AtelionApp();
    // The 3D views of the template's windows make this library's tools.
    RegisterAtelionTools();
    // Only a failed allocation becomes the result 0; success is 1.
    try {
        AppDocTemplates().push_back(std::make_unique<CDocTemplate>("\nNew Design\nNew Design"));
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return 1;
}
