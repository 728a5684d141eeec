// Picks that find their faces from the index of the view's screen give what
// picks over every face give: the same hit records (parts and least depths),
// the same part and the same face, in a still view, after a turn of the view,
// after a part moved without a frame between, and with back faces culled.
#include <GL/gl.h>

#include <functional>
#include <random>
#include <vector>

#include "app/tools/shared/face_pick.h"
#include "tests/app/gui/free_hand_fixture.h"
#include "viewlib/pick_rules.h"

using gomb::Pnt3;

namespace {

struct Hit {
    int part;
    uint32_t depth;
    bool operator==(const Hit& o) const { return part == o.part && depth == o.depth; }
};

// The records of a part pick at `at`, as the stroke's moves make it.
std::vector<Hit> PartPickRecords(FreeHandView& t, const CPoint& at)
{
    CToyView& v = t.s.view;
    v.BeginPicking(at, 10);
    v.DrawPartsForPicking(false);
    gomb::cvector<int> names;
    v.EndPicking(names);
    // One name a record: each part is drawn under its own.
    const std::vector<panorel::PickRecord> records =
        panorel::ParseHits(v.m_selectBuffer, panorel::kSelectBufferSize, long(names.size()));
    std::vector<Hit> hits;
    for (const panorel::PickRecord& r : records)
        hits.push_back({int(v.m_selectBuffer[r.firstName]), r.minDepth});
    return hits;
}

struct Answers {
    std::vector<Hit> records;
    gomb::cvector<int> picked;
    std::vector<int> faces; // the face pick's answer on each part
};

Answers PickAt(FreeHandView& t, const CPoint& at)
{
    Answers a;
    a.records = PartPickRecords(t, at);
    t.tool->PickToys(a.picked, at.x, at.y, false);
    for (int i = 0; i < t.doc.m_model.size(); ++i)
        a.faces.push_back(PickAFaceOnMesh(*t.tool, t.doc.m_model.subToys[i].mesh3D, true, at.x, at.y));
    return a;
}

} // namespace

TEST(FaceScreenIndexGui, PicksFromTheIndexGiveTheRecordsPartsAndFacesOfPicksOverEveryFace)
{
    FreeHandView t;
    ASSERT_TRUE(t.s.exposed);
    t.HideTips();
    CToyView& v = t.s.view;
    // Fine spheres overlapping in a row at several depths, one with hidden faces,
    // one cut open (its inside shows through), small on screen as in a row of
    // many parts: a pick region holds much of a part.
    const Pnt3 toward = v.m_viewVec1;
    for (int i = 0; i < 5; ++i)
        t.AddSphere(Pnt3(-120 + 55 * i, 6 * (i % 2), 0) + toward * (25.0 * ((i * 7) % 4)), 30 + 8 * (i % 3), 4);
    gomb::TMesh& hidden = t.doc.m_model.subToys[2].mesh3D;
    for (int f = 0; f < hidden.GetFNum(); f += 3)
        hidden.GetF(f).GetVisible() = false;
    gomb::TMesh& open = t.doc.m_model.subToys[4].mesh3D;
    for (int f = 0; f < open.GetFNum(); ++f)
        if ((open.GetV(open.GetF(f).p(0)).Pos() - open.GetV(0).Pos()).dotmultiple(toward) > 0)
            open.GetF(f).GetVisible() = false;
    v.Render();

    // Points over the row and its rim.
    std::mt19937 random(74);
    const CPoint first = t.WindowOf(Pnt3(-150, 0, 0)), last = t.WindowOf(Pnt3(150, 0, 0));
    std::uniform_int_distribution<int> dx(first.x, last.x), dy(-25, 25);
    std::vector<CPoint> points;
    for (int n = 0; n < 80; ++n)
        points.push_back(CPoint(dx(random), first.y + dy(random)));

    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"still view", [] {}},
        {"after a turn of the view",
            [&] {
                v.m_node.Rotate(&v.m_node, Pnt3(0, 1, 0), 0.4);
                v.SetViewDir();
            }},
        {"after a part moved without a frame",
            [&] {
                gomb::TMesh& m = t.doc.m_model.subToys[1].mesh3D;
                for (int k = 0; k < m.GetVNum(); ++k)
                    m.GetV(k).Pos() += v.m_viewVec1 * 30.0;
            }},
        {"with back faces culled", [] { glEnable(GL_CULL_FACE); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        v.m_gl.SceneBegin();
        c.second();
        v.m_gl.SceneEnd();
        long sentWith = 0, sentWithout = 0;
        int hits = 0;
        for (const CPoint& at : points) {
            SCOPED_TRACE(testing::Message() << at.x << "," << at.y);
            v.PickIndex().SetEnabled(false);
            long before = v.m_partDraws.PickFacesSent();
            const Answers whole = PickAt(t, at);
            sentWithout += v.m_partDraws.PickFacesSent() - before;
            v.PickIndex().SetEnabled(true);
            before = v.m_partDraws.PickFacesSent();
            const Answers indexed = PickAt(t, at);
            sentWith += v.m_partDraws.PickFacesSent() - before;
            hits += whole.records.empty() ? 0 : 1;
            EXPECT_EQ(indexed.records, whole.records);
            EXPECT_EQ(std::vector<int>(indexed.picked.begin(), indexed.picked.end()),
                std::vector<int>(whole.picked.begin(), whole.picked.end()));
            EXPECT_EQ(indexed.faces, whole.faces);
        }
        // The answers came from the index, and it narrowed the pass.
        EXPECT_GT(v.PickIndex().Built(), 0);
        EXPECT_GT(hits, 40);
        EXPECT_LT(sentWith * 5, sentWithout);
    }
    v.m_gl.SceneBegin();
    glDisable(GL_CULL_FACE);
    v.m_gl.SceneEnd();
}
