// The document refusing projects: damaged, cut short, hostile or at the edges of
// their format, and the projects other writers write.
#include <atomic>
#include <cstddef>
#include <functional>
#include <random>
#include <string>

#include "tests/app/model/draw_doc_fixture.h"

using namespace drawdoctest;

// ------------------------------------------------------------------ refused and hostile projects

TEST_F(DrawDocTest, RefusedFilesWithTheirMessages)
{
    const std::string good = BodyOf(SaveSample("good"));
    ASSERT_FALSE(good.empty());
    auto patched = [&](const char* tag, std::int32_t value) {
        std::string b = good;
        b.replace(ValueAt(b, tag), 4, doctest::LE32(value));
        return b;
    };
    const std::string noEnd = good.substr(0, good.size() - 6);
    const std::size_t model = good.find("TOYMSH");
    ASSERT_NE(model, std::string::npos);
    const std::string withoutModel = good.substr(0, model) + "FILEND";
    enum Route { Dialog, Manager, Import, Append };
    const std::string objText = "# Blender\nv 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\nf 1 3 2\nf 1 2 4\nf 1 4 3\nf 2 3 4\n";
    struct Case {
        const char* what;
        std::string file;
        std::string bytes;
        Route route;
        Texts messages;
        int partsAfter; // -1: the project before the command stays as it was
    } cases[] = {
        {"no end tag", "a.toy", doctest::Container(noEnd), Dialog, {kCannotOpen}, -1},
        {"ends in F and other letters", "b.toy", doctest::Container(noEnd + "FILENX"), Dialog, {kCannotOpen}, -1},
        {"version 9999", "c.toy", doctest::Container(good, 9999), Dialog, {kReadError}, -1},
        {"capitals through the dialog", "D.TOY", doctest::Container(good), Dialog, {kCannotOpen}, -1},
        {"capitals through the manager", "E.TOY", doctest::Container(good), Manager, {}, 2},
        {"texture wider than the texture", "f.toy", doctest::Container(patched("TEXWTH", 4096)), Dialog,
            {kCannotOpen}, -1},
        {"block width zero", "g.toy", doctest::Container(patched("BLKWTH", 0)), Dialog, {kCannotOpen}, -1},
        {"block width above a third", "h.toy", doctest::Container(patched("BLKWTH", 200)), Dialog,
            {kCannotOpen}, -1},
        {"colour count beyond the data", "i.toy", doctest::Container(patched("TEXCOR", 0x7FFFFFFF)), Dialog,
            {kCannotOpen}, -1},
        {"negative colour count", "j.toy", doctest::Container(patched("TEXCOR", -3)), Dialog, {kCannotOpen}, -1},
        {"part count beyond the data", "k.toy", doctest::Container(patched("TOYSIZ", 0x7FFFFFFF)), Dialog,
            {kCannotOpen}, -1},
        {"no model block", "l.toy", doctest::Container(withoutModel), Dialog, {kCannotOpen}, -1},
        {"no model block, by the manager", "m.toy", doctest::Container(withoutModel), Manager, {kCannotOpen}, -1},
        {"text flag over a binary body", "n.toy", doctest::Container(good, 12100, 1), Dialog, {kCannotOpen}, -1},
        {"part count 0 before part records", "o.toy", doctest::Container(patched("TOYSIZ", 0)), Dialog,
            {kCannotOpen}, -1},
        {"an OBJ renamed .toy", "p.toy", objText, Dialog, {kReadError}, -1},
        {"an OBJ in UTF-16 renamed .toy", "q.toy", std::string("\xFF\xFE#\0 \0", 6), Dialog, {kReadError}, -1},
        {"a project renamed .obj, imported", "r.obj", doctest::Container(good), Import, {kCannotOpen}, -1},
        {"a project renamed .obj, added", "r.obj", doctest::Container(good), Append, {kCannotOpen}, -1},
        // Added to the open project, a damaged project is refused as an open refuses it,
        // and says so.
        {"an OBJ renamed .toy, added", "p.toy", objText, Append, {kCannotOpen}, -1},
        {"no end tag, added", "a.toy", doctest::Container(noEnd), Append, {kCannotOpen}, -1},
        {"part count beyond the data, added", "k.toy", doctest::Container(patched("TOYSIZ", 0x7FFFFFFF)), Append,
            {kCannotOpen}, -1},
        {"no model block, added", "l.toy", doctest::Container(withoutModel), Append, {kCannotOpen}, -1},
        {"text flag over a binary body, added", "n.toy", doctest::Container(good, 12100, 1), Append, {kCannotOpen},
            -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.file(c.file);
        ASSERT_TRUE(testsupport::WriteFile(path, c.bytes));
        // The project before the command: one part, saved.
        CSysManager::GetInstance()->CloseProject(false);
        AddPart(0, 0x00112233);
        ASSERT_EQ(doc->m_model.size(), 1);
        doc->ClearModify();
        const gomb::Pnt3 vertex = FirstVertex(0);
        const int steps = doc->UndoStepCount();
        prompter.Clear();
        if (c.route == Dialog) {
            dialog.Choose(path);
            doc->OnToyFileOpen();
        } else if (c.route == Import) {
            EXPECT_FALSE(doc->ImportFile(path));
        } else if (c.route == Append) {
            dialog.Choose(path);
            EXPECT_FALSE(AppendToy(*doc));
        } else {
            CSysManager::GetInstance()->OpenFileVersion(path);
        }
        EXPECT_EQ(prompter.Texts(), c.messages);
        EXPECT_EQ(doc->m_model.size(), c.partsAfter < 0 ? 1 : c.partsAfter);
        if (!c.messages.empty()) {
            EXPECT_NE(CSysManager::GetInstance()->GetFilePath(), path) << "a refused file never becomes the project's";
        }
        if (c.partsAfter < 0) {
            // Refused before anything of it was closed, even when the file failed
            // deep inside its body.
            EXPECT_EQ(FirstVertex(0).x, vertex.x);
            EXPECT_FALSE(doc->IsNeedSave());
            EXPECT_EQ(doc->UndoStepCount(), steps);
        }
    }
}

TEST_F(DrawDocTest, TextBodyReadsTheSameValuesAsTheBinaryOne)
{
    AddPart(0, 0x000000FF);
    AddPart(30, 0x00FF0000);
    doc->m_unit = 1;
    for (int k = 0; k < 16; ++k) {
        view.scene.GetLocalMatrix().m[k] = k * 0.5;
        view.scene.GetGlobalMatrix().m[k] = -k * 0.25;
    }
    gomb::CStreamMem text;
    text.set_ascii(true);
    text << "TYDATA" << "\n";
    ASSERT_TRUE(doc->SaveToy(text, view.scene, 6, 640.25));
    text.flush();
    const std::string body(reinterpret_cast<const char*>(text.get_buffer().begin()), text.get_buffer().size());
    EXPECT_NE(body.find("QNUNIT 1\n"), std::string::npos);
    const std::string path = dir.file("text.toy");
    ASSERT_TRUE(testsupport::WriteFile(path, doctest::Container(body, 12100, 1)));
    const gomb::MatX4 local = view.scene.GetLocalMatrix();
    const gomb::MatX4 global = view.scene.GetGlobalMatrix();
    const gomb::cvector<int> palette = doc->m_palette;
    CSysManager::GetInstance()->CloseProject(false);
    view.scene.SetIdentity();
    view.halfWidth = 1;
    doc->m_unit = 0;

    ASSERT_TRUE(CSysManager::GetInstance()->OpenFileVersion(path));
    EXPECT_TRUE(prompter.Texts().empty());
    EXPECT_EQ(doc->m_unit, 1);
    EXPECT_EQ(doc->m_unitName, "mm");
    EXPECT_EQ(0, std::memcmp(view.scene.GetLocalMatrix().m, local.m, sizeof local.m));
    EXPECT_EQ(0, std::memcmp(view.scene.GetGlobalMatrix().m, global.m, sizeof global.m));
    EXPECT_EQ(view.halfWidth, 640.25);
    ASSERT_EQ(doc->m_palette.size(), palette.size());
    for (unsigned i = 0; i < palette.size(); ++i)
        EXPECT_EQ(doc->m_palette[int(i)], palette[int(i)]);
    ASSERT_EQ(doc->m_model.size(), 2);
    EXPECT_EQ(doc->m_model.subToys[1].mesh3D.GetFNum(), 12);
    EXPECT_EQ(doc->m_model.subToys[1].mesh3D.GetV(1).Pos().x, 40.0);
    // The next project written is binary again.
    CSysManager::GetInstance()->CloseProject(false);
    AddPart(0, 0x00FFFFFF);
    dialog.Choose(dir.file("after"));
    ASSERT_TRUE(doc->SaveProject());
    const std::string after = BodyOf(dir.file("after.toy"));
    EXPECT_EQ(doctest::I32(after, ValueAt(after, "QNUNIT")), 1);
}

// Projects as other writers and older versions write them: header lines with
// CR line ends, without their optional lines or with lines of their own, other
// compression levels, the body in several streams or bytes after it, and the
// plain (uncompressed) text files of versions below 11000 with parts in the
// older layout (plain positions). Each opens whole, or is refused with its
// messages before anything of the open project changes (a plain file's body
// too, not only a compressed one's).
TEST_F(DrawDocTest, ProjectsAsOtherWritersWriteThem)
{
    AddPart(0, 0x000000FF);
    AddPart(30, 0x00FF0000);
    auto body = [this](bool text) {
        gomb::CStreamMem out;
        out.set_ascii(text);
        out << "TYDATA" << "\n";
        EXPECT_TRUE(doc->SaveToy(out, view.scene, 0, 500));
        out.flush();
        return std::string(reinterpret_cast<const char*>(out.get_buffer().begin()), out.get_buffer().size());
    };
    const std::string current = body(false);
    // The text body with its two parts as an older version wrote them: the older
    // record order, each mesh a block of plain positions and corners.
    std::string older = body(true);
    older.erase(older.find("TOYSIZ", older.find("TOYMSH ")));
    older += "TOYSIZ 2\n";
    for (int i = 0; i < 2; ++i) {
        const gomb::TMesh& mesh = doc->m_model.subToys[i].mesh3D;
        older += "QNTYID " + std::to_string(i) + "\nTYCLOR 255\nTYNAME 4 Part\nTYNORM \n0 0 1 0 0 1\n"
                 "TYCENT \n0 0 0 0 0 0\nTYREFA 1\nTY3DMS \nTYMSID 5\nMSVERT " + std::to_string(mesh.GetVNum()) + "\n";
        for (int v = 0; v < mesh.GetVNum(); ++v) {
            const gomb::Pnt3& p = mesh.GetV(v).Pos();
            older += std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.z) + "\n";
        }
        older += "MSFACE " + std::to_string(mesh.GetFNum()) + "\n";
        for (int f = 0; f < mesh.GetFNum(); ++f)
            older += std::to_string(mesh.GetF(f).p(0)) + " " + std::to_string(mesh.GetF(f).p(1)) + " "
                     + std::to_string(mesh.GetF(f).p(2)) + " 0\n";
        older += "MSEND \nTYBLCP 0\n0\nTYEXMS 0\nTYFIDX -1\nTYSIDX 0\n\nTYMPVT \n0 0 0\nENDTOY\n";
    }
    older += "FILEND";
    auto header = [](int version, int ascii) {
        return "An older writer's notice\nVER " + std::to_string(version) + "\nNAME 旧 项目\nASCII "
               + std::to_string(ascii) + "\nBZIP " + (version >= 11000 ? "1" : "0") + "\nHEND\n";
    };
    auto level = [](const std::string& plain, int blockSize) {
        unsigned size = unsigned(plain.size() + plain.size() / 100 + 1024);
        std::string out(size, '\0');
        EXPECT_EQ(BZ2_bzBuffToBuffCompress(out.data(), &size, const_cast<char*>(plain.data()),
                      unsigned(plain.size()), blockSize, 0, 0),
            BZ_OK);
        out.resize(size);
        return out;
    };
    std::string crlf = header(12100, 0);
    for (std::size_t at = crlf.find('\n'); at != std::string::npos; at = crlf.find('\n', at + 2))
        crlf.replace(at, 1, "\r\n");
    const std::string cut = older.substr(0, older.rfind("MSFACE")) + "FILEND";
    // The second part's count of extra meshes made negative.
    std::string badCount = current;
    const std::int32_t negative = -5;
    std::memcpy(&badCount[badCount.rfind("TYEXMS ") + 7], &negative, sizeof negative);
    const Texts newer = {"该文件由更新版本的程序保存，部分内容可能未能读入；保存时这些内容将会丢失！"};
    struct Case {
        const char* what;
        std::string bytes;
        Texts messages; // none: the project opens with both parts
        bool opensWithTheMessages = false;
    } cases[] = {
        {"block size 1", header(12100, 0) + level(current, 1), {}},
        // A newer writer's project opens when it reads, and the user is told
        // what a save over it may lose.
        {"a newer version", header(12101, 0) + doctest::Compress(current), newer, true},
        {"a far newer version", header(99999, 0) + doctest::Compress(current), newer, true},
        {"CR line ends in the header", crlf + doctest::Compress(current), {}},
        {"the body in two streams", header(12100, 0) + doctest::Compress(current.substr(0, current.size() / 2))
                                        + level(current.substr(current.size() / 2), 5),
            {}},
        {"zeros after the stream", header(12100, 0) + doctest::Compress(current) + std::string(1000, '\0'), {}},
        {"only the version, the name and HEND", "VER 12100\nNAME n\nHEND\n" + doctest::Compress(current), {}},
        {"header lines of the writer's own",
            "VER 12100\nNAME n\nWRITER other 2.0\nASCII 0\nHEND\n" + doctest::Compress(current), {}},
        {"version 11000, older parts", header(11000, 1) + doctest::Compress(older), {}},
        {"plain version 10500, older parts", header(10500, 1) + older, {}},
        // The part's reader says why; the refusal of the file says nothing more.
        {"plain version 10500, current parts", header(10500, 0) + current, {kCannotOpen}},
        {"plain version 10500, cut in a part", header(10500, 1) + cut, {kCannotOpen}},
        {"version 12100, a negative count in a part", header(12100, 0) + doctest::Compress(badCount), {kCannotOpen}},
        {"plain version 10500, no end", header(10500, 1) + older.substr(0, older.size() - 6), {kCannotOpen}},
    };
    const gomb::Pnt3 second = FirstVertex(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.file("other.toy");
        ASSERT_TRUE(testsupport::WriteFile(path, c.bytes));
        // The project before the open: one part with a change not saved.
        CSysManager::GetInstance()->CloseProject(false);
        AddPart(90, 0x00112233);
        const int steps = doc->UndoStepCount();
        prompter.Clear();
        const bool opened = CSysManager::GetInstance()->OpenFileVersion(path);
        EXPECT_EQ(prompter.Texts(), c.messages);
        if (c.messages.empty() || c.opensWithTheMessages) {
            EXPECT_TRUE(opened);
            ASSERT_EQ(doc->m_model.size(), 2);
            EXPECT_NEAR(FirstVertex(1).x, second.x, 1e-6);
            EXPECT_EQ(doc->m_model.subToys[1].mesh3D.GetFNum(), 12);
            EXPECT_EQ(CSysManager::GetInstance()->GetFilePath(), path);
            continue;
        }
        EXPECT_FALSE(opened);
        ASSERT_EQ(doc->m_model.size(), 1);
        EXPECT_EQ(FirstVertex(0).x, 90 + second.x - 30);
        EXPECT_TRUE(doc->IsNeedSave());
        EXPECT_EQ(doc->UndoStepCount(), steps);
    }
}

// Bodies at the edges of what the format allows, as another writer could
// write them: without any of the document's own chunks, with the model before
// them, with no part, with parts a writer of ours never leaves in a file (no
// faces, no vertex), a name of the longest length read, the most parts a model
// takes, and compressed as parallel compressors do, in many streams with an
// empty one among them. Each opens with what it holds or is refused with its
// message, the open project left as it was.
TEST_F(DrawDocTest, ProjectsAtTheEdgesOfTheirFormat)
{
    AddPart(0, 0x000000FF);
    AddPart(30, 0x00FF0000);
    doc->m_unit = 2;
    auto bodyOf = [this](gomb::XToyModel& model) { return ModelBody(model); };
    const std::string current = bodyOf(doc->m_model);
    const std::size_t modelAt = current.find("TOYMSH ");
    const std::size_t endAt = current.size() - 6;
    ASSERT_NE(modelAt, std::string::npos);
    const std::string docChunks = current.substr(7, modelAt - 7);
    const std::string model = current.substr(modelAt, endAt - modelAt);
    ASSERT_EQ(current.substr(0, 7), "TYDATA\n");
    const double firstX = FirstVertex(0).x;

    // Parts a writer of ours does not leave in a file, beside a whole one.
    gomb::XToyModel odd;
    odd.subToys.push_back(doc->m_model.subToys[0]);
    gomb::XSubToy noFaces = doc->m_model.subToys[1];
    gomb::TMeshBase points;
    for (int v = 0; v < 4; ++v) {
        gomb::TVert vert;
        vert.Pos() = gomb::Pnt3(v, v * v, 1);
        points.SetV(vert);
    }
    noFaces.mesh3D = gomb::TMesh(points);
    odd.subToys.push_back(noFaces);
    gomb::XSubToy nothing = doc->m_model.subToys[1];
    nothing.mesh3D = gomb::TMesh();
    odd.subToys.push_back(nothing);
    const std::string oddBody = bodyOf(odd);

    gomb::XToyModel longName;
    longName.subToys.push_back(doc->m_model.subToys[0]);
    longName.subToys[0].name = std::string(gomb::toyrec::kMaxNameStored, 'n');
    const std::string longNameBody = bodyOf(longName);
    longName.subToys[0].name += "n";
    const std::string tooLongNameBody = bodyOf(longName);

    gomb::XToyModel many;
    for (int i = 0; i < 51; ++i)
        many.subToys.push_back(doc->m_model.subToys[i % 2]);
    const std::string manyBody = bodyOf(many);

    // As pbzip2 writes: each piece of the body a stream of its own; and an empty
    // stream (what a compressor writes for no bytes) among them.
    std::string streams;
    const std::size_t piece = current.size() / 97 + 1;
    for (std::size_t at = 0; at < current.size(); at += piece) {
        streams += doctest::Compress(current.substr(at, piece));
        if (at == 0)
            streams += doctest::Compress(std::string());
    }
    ASSERT_EQ(doctest::Compress(std::string()).size(), 14u);
    const std::string header = "VER 12100\nNAME t\nASCII 0\nBZIP 1\nHEND\n";

    struct Case {
        const char* what;
        std::string bytes;
        int parts;      // opened with this many parts; -1: refused
        int unit;       // the unit after the open
        Texts messages;
    } cases[] = {
        {"no chunk of the document's", doctest::Container("TYDATA\n" + model + "FILEND"), 2, 0, {}},
        {"the model before the document's chunks", doctest::Container("TYDATA\n" + model + docChunks + "FILEND"), 2,
            2, {}},
        {"no part", doctest::Container("TYDATA\n" + docChunks + "TOYMSH \nTOYSIZ " + doctest::LE32(0) + "\nFILEND"),
            0, 2, {}},
        {"parts without faces or vertices", doctest::Container(oddBody), 3, 0, {}},
        {"a name of the longest length read", doctest::Container(longNameBody), 1, 0, {}},
        {"a name longer than that", doctest::Container(tooLongNameBody), -1, 0, {kCannotOpen}},
        {"more parts than an import makes", doctest::Container(manyBody), 51, 0, {}},
        {"ninety-eight streams and an empty one", header + streams, 2, 2, {}},
        {"bytes after the end tag", doctest::Container(current + "\n\n"), -1, 0, {kCannotOpen}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.file("edge.toy");
        ASSERT_TRUE(testsupport::WriteFile(path, c.bytes));
        CSysManager::GetInstance()->CloseProject(false);
        AddPart(90, 0x00112233);
        doc->m_unit = 0;
        const int steps = doc->UndoStepCount();
        prompter.Clear();
        const bool opened = CSysManager::GetInstance()->OpenFileVersion(path);
        EXPECT_EQ(prompter.Texts(), c.messages);
        if (c.parts < 0) {
            EXPECT_FALSE(opened);
            ASSERT_EQ(doc->m_model.size(), 1);
            EXPECT_EQ(FirstVertex(0).x, 90 + firstX);
            EXPECT_EQ(doc->UndoStepCount(), steps);
            continue;
        }
        EXPECT_TRUE(opened);
        ASSERT_EQ(doc->m_model.size(), c.parts);
        EXPECT_EQ(doc->m_unit, c.unit);
        for (int i = 0; i < c.parts; ++i)
            EXPECT_EQ(doc->m_model.subToys[i].name, "Toy" + std::to_string(i));
        if (c.parts >= 2 && std::string(c.what).find("faces") == std::string::npos) {
            EXPECT_EQ(doc->m_model.subToys[1].mesh3D.GetFNum(), 12);
        }
        // The project is written again; parts without faces are left out of it.
        if (c.parts > 0) {
            gomb::CStreamMem again;
            EXPECT_TRUE(doc->SaveToy(again, view.scene, 0, 500));
            ASSERT_GT(doc->m_model.size(), 0);
            for (int i = 0; i < doc->m_model.size(); ++i)
                EXPECT_GT(doc->m_model.subToys[i].mesh3D.GetFNum(), 0);
        }
    }
}

// A project cut short, as a full disk or a broken copy leaves it: the body cut
// at the start of each of its chunks and records (an end tag put back, so that
// only the body's own structure can tell), and the compressed file cut at each
// compression block or with each block's check sum wrong. Each is refused with
// the program's message before anything of the open project changes.
TEST_F(DrawDocTest, ProjectsCutAtEveryRecordOrBlockAreRefused)
{
    AddPart(0, 0x000000FF);
    AddPart(30, 0x00FF0000);
    const std::string body = ModelBody(doc->m_model);
    const std::size_t end = body.size() - 6;
    ASSERT_EQ(body.substr(end), "FILEND");
    std::vector<std::pair<std::string, std::string>> files; // what, bytes
    auto isTagLetter = [](char c) { return c >= 'A' && c <= 'Z'; };
    for (std::size_t at = 7; at < end; ++at)
        if (!isTagLetter(body[at - 1]) && std::all_of(body.begin() + long(at), body.begin() + long(at) + 6, isTagLetter))
            files.emplace_back("body cut before " + body.substr(at, 6) + " at " + std::to_string(at),
                doctest::Container(body.substr(0, at) + "FILEND"));
    ASSERT_GT(files.size(), 30u);

    const std::string several = testsupport::ReadFile(SaveSeveralBlocks());
    const std::size_t hend = several.find("HEND\n") + 5;
    const std::vector<std::uint64_t> blocks = FindBzBlockMagics(
        reinterpret_cast<const unsigned char*>(several.data()) + hend, several.size() - hend);
    ASSERT_GE(blocks.size(), 4u);
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        const std::size_t byte = hend + std::size_t(blocks[b] / 8);
        if (b > 0)
            files.emplace_back("compressed file cut at block " + std::to_string(b), several.substr(0, byte));
        // The block's check sum follows its 48-bit magic.
        std::string wrongSum = several;
        const std::uint64_t bit = (hend * 8) + blocks[b] + 48 + 13;
        wrongSum[std::size_t(bit / 8)] = char(wrongSum[std::size_t(bit / 8)] ^ (0x80 >> (bit % 8)));
        files.emplace_back("wrong check sum of block " + std::to_string(b), wrongSum);
    }

    for (const auto& [what, bytes] : files) {
        SCOPED_TRACE(what);
        const std::string path = dir.file("cut.toy");
        ASSERT_TRUE(testsupport::WriteFile(path, bytes));
        CSysManager::GetInstance()->CloseProject(false);
        AddPart(90, 0x00112233);
        const gomb::Pnt3 first = FirstVertex(0);
        const int steps = doc->UndoStepCount();
        prompter.Clear();
        EXPECT_FALSE(CSysManager::GetInstance()->OpenFileVersion(path));
        EXPECT_EQ(prompter.Texts(), Texts {kCannotOpen});
        ASSERT_EQ(doc->m_model.size(), 1);
        EXPECT_EQ(FirstVertex(0).x, first.x);
        EXPECT_EQ(doc->m_model.subToys[0].mesh3D.GetFNum(), 12);
        EXPECT_EQ(doc->UndoStepCount(), steps);
    }
}

// Part records a writer of ours never leaves, as a damaged file or another
// program may hold them: each is refused with the program's message, leaving the
// open project as it was, or opens as a sound part.
TEST_F(DrawDocTest, HostilePartRecordsAreRefusedOrOpenSound)
{
    AddPart(0, 0x000000FF);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        std::function<void(gomb::XSubToy&)> change; // made to a copy of a whole part
        std::vector<std::pair<const char*, std::int32_t>> counts; // the first count after each tag set so
        bool opens;
    } cases[] = {
        {"a vertex not a number", [nan](gomb::XSubToy& p) { p.mesh3D.GetV(3).Pos().y = nan; }, {}, false},
        {"a vertex beyond the doubles", [inf](gomb::XSubToy& p) { p.mesh3D.GetV(0).Pos().z = -inf; }, {}, false},
        {"a face naming a vertex the part has not",
            [](gomb::XSubToy& p) { p.mesh3D.GetF(5).SetIndex(0, 1, p.mesh3D.GetVNum()); }, {}, false},
        {"a face naming a vertex before the first", [](gomb::XSubToy& p) { p.mesh3D.GetF(0).SetIndex(-1, 1, 2); },
            {}, false},
        {"a paint record naming a picture the part has not",
            [](gomb::XSubToy& p) { p.mesh3D.GetTexPaint().faceInfo.Edit()[4].image = 99; }, {}, false},
        {"a paint record outside the atlas",
            [](gomb::XSubToy& p) { p.mesh3D.GetTexPaint().faceInfo.Edit()[7].x = p.mesh3D.GetTexPaint().texWidth; },
            {}, false},
        // The view fits and draws the model within a million units of the
        // origin: a part far beyond showed nothing, even after the fit.
        {"a part a million million units out",
            [](gomb::XSubToy& p) {
                for (int v = 0; v < p.mesh3D.GetVNum(); ++v)
                    p.mesh3D.GetV(v).Pos().x += 1e12;
            },
            {}, false},
        {"a part just within a million units",
            [](gomb::XSubToy& p) {
                for (int v = 0; v < p.mesh3D.GetVNum(); ++v)
                    p.mesh3D.GetV(v).Pos().z -= 999000;
            },
            {}, true},
        {"a name not in UTF-8 (GBK, as older Windows programs write)",
            [](gomb::XSubToy& p) { p.name = "\xCD\xE6\xBE\xDF\xFF"; }, {}, true},
        {"a parent and children the model has not",
            [](gomb::XSubToy& p) {
                p.fatherIdx = 7;
                p.sonIdx.push_back(3);
                p.sonIdx.push_back(0);
            },
            {}, true},
        {"more vertices than the data holds", nullptr, {{"MSVERT ", 2000000}}, false},
        {"more faces than the data holds", nullptr, {{"MSFACE ", 2000000}}, false},
        {"more parts than the data holds", nullptr, {{"TOYSIZ ", 1 << 30}}, false},
        {"more paint records than the data holds", nullptr, {{"TPFINF ", 1 << 24}}, false},
        {"a name longer than the data", nullptr, {{"TYNAME ", 1 << 30}}, false},
        {"a negative count", nullptr, {{"MSVERT ", -5}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gomb::XToyModel model;
        model.subToys.push_back(doc->m_model.subToys[0]);
        if (c.change)
            c.change(model.subToys[0]);
        std::string body = ModelBody(model);
        for (const auto& [tag, count] : c.counts) {
            const std::size_t at = body.find(tag);
            ASSERT_NE(at, std::string::npos) << tag;
            body.replace(at + 7, 4, doctest::LE32(count));
        }
        const std::string path = dir.file("hostile.toy");
        ASSERT_TRUE(testsupport::WriteFile(path, doctest::Container(body)));
        CSysManager::GetInstance()->CloseProject(false);
        AddPart(90, 0x00112233);
        const int steps = doc->UndoStepCount();
        prompter.Clear();
        const bool opened = CSysManager::GetInstance()->OpenFileVersion(path);
        EXPECT_EQ(opened, c.opens);
        if (!c.opens) {
            EXPECT_EQ(prompter.Texts(), Texts {kCannotOpen});
            ASSERT_EQ(doc->m_model.size(), 1);
            EXPECT_EQ(doc->m_model.subToys[0].mesh3D.GetFNum(), 12);
            EXPECT_EQ(doc->UndoStepCount(), steps);
            // Nor do its parts join the open project, which says so too.
            prompter.Clear();
            dialog.Choose(path);
            EXPECT_FALSE(AppendToy(*doc));
            EXPECT_EQ(doc->m_model.size(), 1);
            EXPECT_EQ(prompter.Texts(), Texts {kCannotOpen});
            continue;
        }
        EXPECT_EQ(prompter.Texts(), Texts {});
        ASSERT_EQ(doc->m_model.size(), 1);
        const gomb::TMesh& m = doc->m_model.subToys[0].mesh3D;
        EXPECT_EQ(m.GetFNum(), 12);
        for (int v = 0; v < m.GetVNum(); ++v)
            EXPECT_TRUE(std::isfinite(m.GetV(v).Pos().x + m.GetV(v).Pos().y + m.GetV(v).Pos().z));
        EXPECT_EQ(doc->m_model.subToys[0].name, "Toy0"); // names in the file never reach the user
        EXPECT_EQ(doc->m_model.subToys[0].fatherIdx, -1);
        EXPECT_EQ(doc->m_model.subToys[0].sonIdx.size(), 0u);
    }
}

namespace {

// Over an open project of one cube, a file is opened by `open` (which returns
// what the open did; a test may watch it): refused with the program's message,
// the cube and its undo steps kept.
void ExpectRefusedOverAnOpenCube(DrawDocTest& t, const std::function<bool()>& open)
{
    CSysManager::GetInstance()->CloseProject(false);
    t.AddPart(90, 0x00112233);
    const int steps = t.doc->UndoStepCount();
    t.prompter.Clear();
    EXPECT_FALSE(open());
    EXPECT_EQ(t.prompter.Texts(), Texts {kCannotOpen});
    ASSERT_EQ(t.doc->m_model.size(), 1);
    EXPECT_EQ(t.doc->m_model.subToys[0].mesh3D.GetFNum(), 12);
    EXPECT_EQ(t.doc->UndoStepCount(), steps);
}

bool OpenFile(const std::string& path)
{
    return CSysManager::GetInstance()->OpenFileVersion(path);
}

} // namespace

// A part whose paint atlas claims 2^25 blank records for its faces: the records
// pack to almost nothing, so the file is small. Followed by megabytes of random
// bytes, the file once let its whole body be decoded and every record be read
// before their count met the faces (1.65 GB and many seconds before the
// refusal). Refused with the program's message, padded or not, and the open
// project stays as it was.
TEST_F(DrawDocTest, AProjectClaimingMillionsOfPaintRecordsIsRefusedPaddedOrNot)
{
    AddPart(0, 0x000000FF);
    gomb::XToyModel model;
    model.subToys.push_back(doc->m_model.subToys[0]);
    const std::string body = ModelBody(model);
    const std::size_t at = body.find("TPFINF ");
    ASSERT_NE(at, std::string::npos);
    const int faces = model.subToys[0].mesh3D.GetFNum();
    const std::size_t recordsEnd = at + 12 + std::size_t(17) * std::size_t(faces);
    ASSERT_EQ(body.compare(recordsEnd, 7, "TPIMAG "), 0);
    const std::string claim = body.substr(0, at + 7) + doctest::LE32(1 << 25) + "\n";
    const std::string header = doctest::Container("").substr(0, doctest::Container("").find("HEND\n") + 5);
    // Every record, packed as streams one after another (one body), as another
    // writer may: 2^18 blank records taken 128 times.
    std::string blanks;
    const std::string blank = doctest::LE32(0) + " " + doctest::LE32(0) + "\n" + std::string(1, '\0') + "\n"
                              + doctest::LE32(0) + "\n";
    for (int i = 0; i < (1 << 18); ++i)
        blanks += blank;
    std::string allRecords = header + doctest::Compress(claim);
    const std::string packedBlanks = doctest::Compress(blanks);
    for (int i = 0; i < 128; ++i)
        allRecords += packedBlanks;
    allRecords += doctest::Compress(body.substr(recordsEnd));
    std::mt19937 random(83);
    std::string padding(std::size_t(7) << 20, '\0');
    for (char& c : padding)
        c = char(random());
    const struct {
        const char* what;
        std::string file;
    } cases[] = {
        {"the claim alone, the part's own records after it",
            doctest::Container(claim + body.substr(at + 12))},
        {"every record, then 7 MiB of random bytes", allRecords + padding},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.file("claims.toy");
        ASSERT_TRUE(testsupport::WriteFile(path, c.file));
        ExpectRefusedOverAnOpenCube(*this, [&path] { return OpenFile(path); });
    }
}

namespace {

// A body whose vertex list claims `extra` more copies of its first record ahead
// of the list's own (the current layout writes the last vertex first: records
// put before the list's own are vertices beyond those the faces name; alike,
// they pack to almost nothing). head + rest is the whole body with the claim;
// count is the list's own count. False when the body has no vertex list.
constexpr std::size_t kVertexRecord = 27; // the bytes of one vertex record
struct VertexClaim {
    std::string head, rest;
    int count = 0;
};
bool ClaimExtraVertices(const std::string& body, int extra, VertexClaim& claim)
{
    const std::size_t tag = body.find("MSVERT ");
    if (tag == std::string::npos)
        return false;
    claim.count = doctest::I32(body, tag + 7);
    const std::string record = body.substr(tag + 12, kVertexRecord);
    claim.head = body.substr(0, tag + 7) + doctest::LE32(claim.count + extra) + "\n";
    claim.head.reserve(claim.head.size() + record.size() * std::size_t(extra));
    for (int i = 0; i < extra; ++i)
        claim.head += record;
    claim.rest = body.substr(tag + 12);
    return true;
}

// The body of a model of one part (the document's first, a cube made here)
// whose vertex list claims `extra` more records.
bool OnePartClaiming(DrawDocTest& t, int extra, VertexClaim& claim)
{
    t.AddPart(0, 0x000000FF);
    gomb::XToyModel model;
    model.subToys.push_back(t.doc->m_model.subToys[0]);
    return ClaimExtraVertices(t.ModelBody(model), extra, claim);
}

} // namespace

// What a project's meshes may claim is measured against the bytes its stream
// took, not against bytes after it: a part whose vertex list claims two hundred
// thousand more records, all one vertex, is refused before they are made, the
// same when a megabyte of random bytes after the stream makes the file large.
TEST_F(DrawDocTest, MeshRecordsAreMeasuredAgainstTheStreamNotTheBytesAfterIt)
{
    VertexClaim claim;
    ASSERT_TRUE(OnePartClaiming(*this, 200000, claim));
    const std::string claims = claim.head + claim.rest;
    std::mt19937 random(83);
    std::string after(std::size_t(1) << 20, '\0');
    for (char& c : after)
        c = char(random());
    for (const std::string& tail : {std::string(), after}) {
        SCOPED_TRACE(tail.size());
        const std::string path = dir.file("claims.toy");
        ASSERT_TRUE(testsupport::WriteFile(path, doctest::Container(claims) + tail));
        ExpectRefusedOverAnOpenCube(*this, [&path] { return OpenFile(path); });
    }
}

// The sanitizers' allocator calls these hooks on every allocation; weak, so that
// a build without them skips the measure.
extern "C" {
__attribute__((weak)) int __sanitizer_install_malloc_and_free_hooks(
    void (*onAllocate)(const volatile void*, std::size_t), void (*onRelease)(const volatile void*));
}

namespace {

// The largest block allocated while armed.
struct LargestAllocation {
    static std::atomic<bool> armed;
    static std::atomic<std::size_t> largest;

    static void OnAllocate(const volatile void*, std::size_t n)
    {
        if (!armed)
            return;
        for (std::size_t was = largest; n > was && !largest.compare_exchange_weak(was, n);) {
        }
    }
    static void OnRelease(const volatile void*) {}
    // Installs the hook once; false without a sanitizer allocator.
    static bool Install()
    {
        static const bool installed = __sanitizer_install_malloc_and_free_hooks
            && __sanitizer_install_malloc_and_free_hooks(OnAllocate, OnRelease) != 0;
        return installed;
    }
};
std::atomic<bool> LargestAllocation::armed{false};
std::atomic<std::size_t> LargestAllocation::largest{0};

} // namespace

// A project's stream followed by bytes shaped like more of it (block magics, a
// stream's end mark at the very end) is read beside its decoding, which takes
// those bytes in until it meets them. What its meshes may claim follows the
// bytes decoded, not the padded file's size: a part whose vertex list claims a
// million more records, all one vertex (27 MB in a stream of a few dozen
// kilobytes, which a megabyte after it would have paid for), is refused at its
// count, before any array for them is made, with the program's message, and the
// open project stays.
TEST_F(DrawDocTest, RecordsAreMeasuredAgainstTheStreamThoughTheBytesAfterItLookLikeMoreOfIt)
{
    if (!LargestAllocation::Install())
        GTEST_SKIP() << "needs the sanitizers' allocator hooks";
    constexpr int kMore = 1000000;
    constexpr std::size_t kRecord = kVertexRecord;
    VertexClaim claim;
    ASSERT_TRUE(OnePartClaiming(*this, kMore, claim));
    const std::string sound = doctest::Container(claim.head + claim.rest);
    const std::string after = testsupport::BzStreamLookalike(std::size_t(1) << 20);
    ASSERT_GT(ContainerMeshRecordLimit(sound.size() + after.size()), kMore * kRecord);
    ASSERT_LT(ContainerMeshRecordLimit(sound.size()), kMore * kRecord);
    const std::string path = dir.file("claims.toy");
    ASSERT_TRUE(testsupport::WriteFile(path, sound + after));
    ExpectRefusedOverAnOpenCube(*this, [&path] {
        LargestAllocation::largest = 0;
        LargestAllocation::armed = true;
        const bool opened = OpenFile(path);
        LargestAllocation::armed = false;
        return opened;
    });
    EXPECT_LT(LargestAllocation::largest.load(), kMore * kRecord / 4);
}

// Read beside its decoding, a sound project may name its records before the
// bytes that pay for them: a part whose vertex list claims two hundred thousand
// more records, all one vertex (they pack to almost nothing), with 300 KB of
// other bytes after the model. The claim passes what the blocks read so far
// allow and waits for the decoding to take the rest of the stream, which allows
// it: the project opens whole, as when read after the decoding.
TEST_F(DrawDocTest, ARecordCountBeforeTheBytesThatAllowItWaitsForThemAndOpens)
{
    constexpr int kMore = 200000;
    constexpr std::size_t kRecord = kVertexRecord;
    VertexClaim claim;
    ASSERT_TRUE(OnePartClaiming(*this, kMore, claim));
    ASSERT_EQ(claim.rest.compare(claim.rest.size() - 6, 6, "FILEND"), 0);
    const int count = claim.count;
    // Random six-byte groups after the model are no chunk of a project: read
    // past, they pay for the records.
    std::mt19937 random(83);
    std::string other(std::size_t(300) << 10, '\0');
    for (char& c : other)
        c = char('a' + random() % 26);
    const std::string claims = claim.head + claim.rest.substr(0, claim.rest.size() - 6) + other + "FILEND";
    const std::string file = doctest::Container(claims);
    ASSERT_GE(ContainerMeshRecordLimit(file.size()), kMore * kRecord);
    const std::string path = dir.file("claims.toy");
    ASSERT_TRUE(testsupport::WriteFile(path, file));
    prompter.Clear();
    ASSERT_TRUE(CSysManager::GetInstance()->OpenFileVersion(path));
    EXPECT_EQ(prompter.Texts(), Texts {});
    ASSERT_EQ(doc->m_model.size(), 1);
    EXPECT_EQ(doc->m_model.subToys[0].mesh3D.GetVNum(), count + kMore);
    EXPECT_EQ(doc->m_model.subToys[0].mesh3D.GetFNum(), 12);
}
