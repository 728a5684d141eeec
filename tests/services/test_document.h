#pragma once
// A small document for driving the project manager: it writes a known body and
// reads back what it finds after the header lines.
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/stream_file.h"
#include "services/base_operation.h"
#include "services/container_body.h"
#include "services/sys_manager.h"
#include "tests/support/test_support.h"

namespace servicestest {

class TestDocument : public CBaseOperation {
public:
    std::string body = "TYDATA body FILEND";
    std::string library = "PART one\nPART two\n";
    std::string loaded;             // the body read by the last open
    std::vector<std::string> calls; // every call of the manager, in order
    bool failSave = false;          // OnSaveProject reports a failure
    bool throwOnSave = false;       // OnSaveProject throws halfway
    bool refuseOpen = false;
    int lastVersion = 0;
    std::string lastFolder, lastFileName;

    // A change not yet saved.
    void Touch() { SetModify(true); }

    bool IsNeedSave() override { return m_modifyCount != 0; }
    bool IsNeedSaveAs() override { return false; }
    bool CleanResource() override
    {
        calls.push_back("CleanResource");
        return true;
    }
    bool NewProject() override
    {
        calls.push_back("NewProject");
        return true;
    }
    bool OnSaveProject(gomb::CStreamO& stream) override
    {
        calls.push_back("OnSaveProject");
        const std::size_t half = body.size() / 2;
        stream.write(body.data(), unsigned(half));
        if (throwOnSave)
            throw gomb::IOException("write error(write)");
        stream.write(body.data() + half, unsigned(body.size() - half));
        return !failSave;
    }
    bool OnOpenFileV1000(std::string& folder, std::string& fileName, int version) override
    {
        calls.push_back("OnOpenFileV1000");
        lastFolder = folder;
        lastFileName = fileName;
        lastVersion = version;
        loaded = AfterHeader(version < 11000 ? testsupport::ReadFile(folder + "/" + fileName)
                                             : Plain(CSysManager::GetInstance()->OpeningBody()));
        return !refuseOpen;
    }
    bool OnCloseProject(std::string& folder, std::string& fileName) override
    {
        calls.push_back("OnCloseProject");
        lastFolder = folder;
        lastFileName = fileName;
        loaded.clear();
        return true;
    }
    bool AddToToyLib(gomb::CStreamO& stream) override
    {
        calls.push_back("AddToToyLib");
        stream.textout(library.c_str());
        return true;
    }
    bool ImportFile(std::string path) override
    {
        calls.push_back("ImportFile " + path);
        return true;
    }
    bool ImportFile() override
    {
        calls.push_back("ImportFile");
        return false;
    }

    // The bytes of the plain project that a stream over body reads.
    static std::string Plain(const CContainerBody& body)
    {
        CContainerBodyStream in(body);
        std::string out;
        char buf[4096];
        int n = 0;
        while ((n = in.read(buf, sizeof buf)) > 0)
            out.append(buf, std::size_t(n));
        return out;
    }

    // What follows the first line that begins with "HEND".
    static std::string AfterHeader(const std::string& plain)
    {
        std::string::size_type pos = 0;
        while (pos < plain.size()) {
            std::string::size_type nl = plain.find('\n', pos);
            const std::string::size_type next = nl == std::string::npos ? plain.size() : nl + 1;
            if (plain.compare(pos, 4, "HEND") == 0)
                return plain.substr(next);
            pos = next;
        }
        return std::string();
    }
};

} // namespace servicestest
