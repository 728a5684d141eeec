#pragma once
// A document wired to the stand-in views, with the user's answers recorded, and
// the same with a scripted file dialog, a frame and a scratch directory.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/model/draw_doc.h"
#include "services/sys_manager.h"
#include "tests/app/model/doc_fakes.h"
#include "tests/services/recording_prompter.h"
#include "tests/support/test_support.h"

namespace docfake {

class DocTest : public ::testing::Test {
public:
    servicestest::RecordingPrompter prompter;
    docfake::ToyView view;
    docfake::FlatView flat;
    std::unique_ptr<CDrawDoc> doc;

protected:
    // The frame, when given, is handed to the document with the views.
    explicit DocTest(DocFrame* frame = nullptr) : m_frame(frame) {}

    void SetUp() override
    {
        doc = std::make_unique<CDrawDoc>();
        view.doc = doc.get();
        doc->SetViews(&view, &flat);
        if (m_frame)
            doc->SetFrame(m_frame);
        CSysManager::GetInstance()->CloseProject(false);
        prompter.Clear();
    }
    void TearDown() override
    {
        CSysManager::GetInstance()->CloseProject(false);
        doc.reset();
    }

private:
    DocFrame* m_frame;
};

class DocFileTest : public DocTest {
public:
    servicestest::ScriptedFileDialog dialog;
    docfake::Frame frame;
    testsupport::TempDir dir;

    // Imports path as a user who kept or let go of the model before it: a
    // model just imported is otherwise offered for saving first.
    bool ImportOver(const std::string& path)
    {
        doc->ClearModify();
        return doc->ImportFile(path);
    }

protected:
    explicit DocFileTest(bool withFrame = true) : DocTest(withFrame ? &frame : nullptr) {}
};

} // namespace docfake
