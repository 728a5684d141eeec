#pragma once
// The program's single document template: "New Design", a CDrawDoc shown in one
// CDrawFrame. One document window exists at a time; it is the central widget of
// the application's main window (platform::MainWindow()).
#include <QPointer>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class CDrawDoc;
class CDrawFrame;

class CDocTemplate {
public:
    // The template's document string, its parts separated by newlines.
    explicit CDocTemplate(std::string docString = "\nNew Design\nNew Design");
    ~CDocTemplate();
    CDocTemplate(const CDocTemplate&) = delete;
    CDocTemplate& operator=(const CDocTemplate&) = delete;

    enum DocStringIndex { windowTitle = 0, docName = 1, fileNewName = 2 };
    // The part of the document string at index; false (out empty) when it is empty
    // or missing.
    bool GetDocString(std::string& out, DocStringIndex index) const;

    // Opens a new untitled document (path == nullptr) or the project at path, in a fresh or
    // the existing document window; makeVisible shows the window. Null on failure.
    CDrawDoc* OpenDocumentFile(const char* path, bool makeVisible = true);
    CDrawDoc* Document() const; // null while none is open
    CDrawFrame* Frame() const;  // the document window (a CBarChildFrame), null while none
    // Closes the document window and its document (no questions asked).
    void CloseAllDocuments();

private:
    // A fresh document window on a fresh document; false when it cannot be made.
    bool CreateDocumentWindow(bool makeVisible);

    std::string m_docString;
    std::unique_ptr<CDrawDoc> m_doc;
    CDrawFrame* m_frame = nullptr;    // owned by the main window while it is its central widget
    QPointer<QWidget> m_frameAlive;   // null once the main window deleted the frame
    QPointer<QWidget> m_savedCentral; // the main window's own central widget, back on close
};

// The application's templates in the order they were added (the application owns them).
std::vector<std::unique_ptr<CDocTemplate>>& AppDocTemplates();

// Registers the template ("New Design"); 1, or 0 when it cannot be created.
extern "C" int _InitAtelion();
