#pragma once
// The document's test fixture: a document over fake views and dialogs in a
// fresh folder, with parts added and steps recorded the way the tools do, and
// the projects the save and open tests share.
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <cstdint>
#include <limits>
#include <cstring>
#include <functional>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "app/exchange/obj_commands.h"
#include "app/model/draw_doc.h"
#include "foundation/stream_mem.h"
#include "foundation/texture.h"
#include "kernel/shape/toy_records.h"
#include "kernel/shape/undo_snapshots.h"
#include "services/bz_container.h"
#include "services/bz_parallel.h"
#include "services/container_body.h"
#include "services/ini_file.h"
#include "services/sys_manager.h"
#include "tests/app/model/doc_fixture.h"
#include "tests/app/model/draw_doc_test_util.h"
#include "tests/app/model/paint_fixture.h"
#include "tests/kernel/mesh/mesh_fixtures.h"
#include "tests/services/recording_prompter.h"
#include "tests/support/test_support.h"

namespace drawdoctest {


constexpr const char* kCannotOpen = "无法打开该文件！";
constexpr const char* kReadError = "读入数据时出现错误！";
constexpr const char* kSaveFailed = "保存数据失败！ 该文件可能正被其他用户或程序使用。";

using Texts = std::vector<std::string>;

class DrawDocTest : public docfake::DocFileTest {
public:

    // Records one step the way the tools do: the given parts' meshes and paint.
    void Record(const std::vector<int>& meshParts, const std::vector<int>& paintParts = {}, int mode = -1)
    {
        const unsigned n = unsigned(doc->m_model.size());
        gomb::cvector<bool> mesh(n, false), paint(n, false);
        for (int i : meshParts)
            mesh[i] = true;
        for (int i : paintParts)
            paint[i] = true;
        doc->m_undoRecords.clear();
        auto* data = new gomb::XToyModelUndoRedoData;
        doc->SetToysUndoRedoData(data, mesh, paint);
        data->toolMode = mode;
        doc->m_undoRecords.push_back(data);
        doc->AddUndoRedoData();
    }

    // Adds a cube of side 10 at x with its paint in its colour and records the step.
    int AddPart(double x, std::uint32_t colour)
    {
        gomb::XSubToy part;
        part.id = doc->m_nextToyId++;
        part.name = "Part" + std::to_string(part.id);
        part.mesh3D = gomb::TMesh(meshfix::Cube(10));
        for (int i = 0; i < part.mesh3D.GetVNum(); ++i)
            part.mesh3D.GetV(i).Pos().x += x;
        part.color = colour;
        doc->m_model.subToys.push_back(part);
        const int index = doc->m_model.size() - 1;
        view.InitSubToyTexPaint(index, colour);
        Record({index}, {index});
        return index;
    }

    gomb::Pnt3 FirstVertex(int part) { return doc->m_model.subToys[part].mesh3D.GetV(0).Pos(); }

    // A project with two parts, unit inch, a turned view and a half-width of 812.5,
    // saved through Save as; returns its path.
    std::string SaveSample(const std::string& name = "sample")
    {
        AddPart(0, 0x000000FF);
        AddPart(30, 0x0000FF00);
        doc->m_unit = 2;
        for (int k = 0; k < 16; ++k) {
            view.scene.GetLocalMatrix().m[k] = 0.5 + k / 7.0;
            view.scene.GetGlobalMatrix().m[k] = -1.25 + k / 3.0;
        }
        view.halfWidth = 812.5;
        const std::string path = dir.file(name + ".toy");
        dialog.Choose(dir.file(name));
        EXPECT_TRUE(doc->SaveProject());
        return path;
    }

    static constexpr int kSpheres = 6;

    // Six spheres and a cube, saved as several.toy: a body of several compression
    // blocks. Returns its path.
    std::string SaveSeveralBlocks()
    {
        const gomb::TMesh sphere(meshfix::Icosphere(5, 50));
        for (int i = 0; i < kSpheres; ++i) {
            gomb::XSubToy part;
            part.id = doc->m_nextToyId++;
            part.name = "Sphere";
            part.mesh3D = sphere;
            for (int v = 0; v < part.mesh3D.GetVNum(); ++v)
                part.mesh3D.GetV(v).Pos().x += 120.0 * i;
            part.color = 0x00336699u + 0x010203u * unsigned(i);
            doc->m_model.subToys.push_back(part);
            view.InitSubToyTexPaint(i, part.color);
        }
        Record({0, 1, 2, 3, 4, 5}, {0, 1, 2, 3, 4, 5});
        AddPart(-200, 0x0000FF00);
        const std::string path = dir.file("several.toy");
        dialog.Choose(dir.file("several"));
        EXPECT_TRUE(doc->SaveProject());
        // Several blocks of 900 000 bytes.
        CContainerBody whole;
        EXPECT_TRUE(ReadContainer(path, whole));
        EXPECT_GT(whole.BodySize(), 4 * 900000u);
        return path;
    }

    // The plain body of a project holding model: the document's own chunks and
    // model when it is the document's, else the model alone.
    std::string ModelBody(gomb::XToyModel& model)
    {
        gomb::CStreamMem out;
        out.set_ascii(false);
        out << "TYDATA" << "\n";
        if (&model == &doc->m_model) {
            EXPECT_TRUE(doc->SaveToy(out, view.scene, 0, 500));
        } else {
            out << "TOYMSH " << "\n";
            EXPECT_TRUE(model.SaveToy(out, doc->m_scene));
            out << "FILEND";
        }
        out.flush();
        return std::string(reinterpret_cast<const char*>(out.get_buffer().begin()), out.get_buffer().size());
    }

    std::string BodyOf(const std::string& path)
    {
        std::string header, body;
        EXPECT_TRUE(doctest::SplitContainer(testsupport::ReadFile(path), header, body));
        return body;
    }
};

// Offset of a chunk's value in a body: after the six-letter tag and its blank.
inline std::size_t ValueAt(const std::string& body, const char* tag)
{
    const std::size_t at = body.find(tag);
    return at == std::string::npos ? at : at + 7;
}


} // namespace drawdoctest

using drawdoctest::DrawDocTest;
