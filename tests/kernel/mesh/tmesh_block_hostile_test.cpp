// Hostile mesh blocks: huge counts, blocks cut short anywhere, and a block read
// for an open refusing what a whole read refuses; binary records read at once
// as their values one by one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>
#include <string>
#include <thread>
#include <utility>

#include "foundation/image_bmp.h"
#include "foundation/texture.h"
#include "kernel/mesh/block_values.h"
#include "kernel/mesh/mesh_record_budget.h"
#include "tests/foundation/stream_test_util.h"
#include "tests/kernel/mesh/mesh_fixtures.h"
#include "tests/kernel/mesh/tmesh_block_fixtures.h"
#include "tests/kernel/mesh/tmesh_block_streams.h"

using namespace blockstreams;

TEST(MeshBlockHostile, HugeCountsAreRefusedWithoutLargeAllocations)
{
    const std::string head = "TYMSID " + Le32(1) + "\n";
    const std::string square = "MSVERT " + Le32(3) + "\n" + [] {
        std::string r;
        for (int v = 0; v < 3; ++v)
            for (int i = 0; i < 3; ++i)
                r += LeF64(v == i ? 1.0 : 0.0) + (i < 2 ? " " : "\n");
        return r;
    }();
    const struct {
        const char* name;
        std::string block;
    } cases[] = {
        {"vertex count", head + "MSVERT " + Le32(0x7FFFFFFF) + "\n"},
        {"vertex count below the cap with no data", head + "MSVERT " + Le32(10000000) + "\n" + LeF64(1)},
        {"negative vertex count", head + "MSVERT " + Le32(0xFFFFFFFF) + "\n"},
        {"face count", head + square + "MSFACE " + Le32(30000000) + "\n" + Le32(0)},
        {"colour count", head + square + "VTCOLR " + Le32(0x40000000) + "\n"},
        {"name length", head + "MSTFNM " + Le32(0x7FFFFFF0) + " " + Le32(0x7FFFFFF0) + "ab"},
        {"name lengths differ", head + "MSTFNM " + Le32(2) + " " + Le32(3) + "ab\n"},
        {"face records", head + square + "TEXPAT \nTPFINF " + Le32(0x7FFFFFFF) + "\n"},
        {"image count", head + square + "TEXPAT \nTPIMAG " + Le32(0x7FFFFFFF) + "\n"},
        {"picture bytes", head + square + "TEXPAT \nTPNIMG " + Le32(2) + "\nTPIMAG " + Le32(2) + "\n" + Le32(0x7FFFFFFF)
                              + " BM"},
        {"texture width", head + square + "TEXPAT \nTPTWTH " + Le32(0x7FFFFFFF) + "\nTPEND \n"},
        {"face record image", head + square + "MSFACE " + Le32(1) + "\n" + Le32(1) + " " + Le32(2) + " " + Le32(0)
                                  + " " + Le32(0) + "\nTEXPAT \nTPNIMG " + Le32(1) + "\nTPFINF " + Le32(1) + "\n"
                                  + Le32(0) + " " + Le32(0) + "\n\x01\n" + Le32(5) + "\nTPEND \nMSEND \n"},
        {"atlas record count differs from the faces", head + square + "MSFACE " + Le32(1) + "\n" + Le32(1) + " "
                                  + Le32(2) + " " + Le32(0) + " " + Le32(0) + "\nTEXPAT \nTPNIMG " + Le32(1)
                                  + "\nTPFINF " + Le32(0) + "\nTPFINF " + Le32(2) + "\n" + std::string(34, '\0')
                                  + "TPEND \nMSEND \n"},
        {"corner out of range after unscrambling", head + square + "MSFACE " + Le32(2) + "\n" + Le32(2) + " "
                                  + Le32(0) + " " + Le32(1) + " " + Le32(0) + "\n" + Le32(0) + " " + Le32(1) + " "
                                  + Le32(0x7FFFFFFF) + " " + Le32(0) + "\nMSEND \n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool current : {true, false}) {
            TScene scene;
            const unsigned before = scene.GetTextureCount();
            CStreamMem s(4u << 20);
            Put(s, c.block);
            TMesh m = blockfix::PaintedMesh(scene);
            const unsigned textures = scene.GetTextureCount();
            EXPECT_FALSE(Load(m, s, scene, current, true, c.name[0] == 'p' ? 12000 : kVersion));
            EXPECT_TRUE(Empty(m));
            EXPECT_EQ(scene.GetTextureCount(), textures); // no texture of a failed read stays
            (void)before;
        }
    }
}

// A paint atlas that claims more face records than its mesh could keep is
// refused as the claim is read, before a record of it is read: a small file of
// blank records (they pack to almost nothing) would otherwise make tens of
// millions of them. Before any face list, the records take their room from the
// read's budget as they come. How far the reader got is judged by the bytes it
// took from the stream (at most one read buffer past the claim).
TEST(MeshBlockHostile, PaintRecordsBeyondWhatTheMeshKeepsAreRefusedAsTheyAreClaimed)
{
    TScene paintedScene;
    const TMesh painted = blockfix::PaintedMesh(paintedScene);
    CStreamMem saved(4u << 20);
    Save(painted, saved, paintedScene, true, true);
    const std::string good(reinterpret_cast<const char*>(saved.get_buffer().begin()), saved.get_buffer().size());
    const int faces = painted.GetFNum();
    const std::size_t tag = good.find("TPFINF ");
    ASSERT_NE(tag, std::string::npos);
    const std::string blank = Le32(0) + " " + Le32(0) + "\n" + std::string(1, '\0') + "\n" + Le32(0) + "\n";
    constexpr int kBlanks = 100000;
    std::string blanks;
    for (int i = 0; i < kBlanks; ++i)
        blanks += blank;
    const std::string faceList = good.substr(good.find("MSFACE "), good.find("MSTFNM ") - good.find("MSFACE "));
    const std::string afterRecords = good.substr(tag + 12 + std::size_t(17) * std::size_t(faces));
    const struct {
        const char* what;
        std::string block;      // the block up to the claim, the claim, then blank records
        std::uint64_t budget;   // the read's record budget; 0: none in force
        int recordsRead = 0;    // the records the budget lets be read before the refusal
    } cases[] = {
        {"a count of 2^25 after the faces", good.substr(0, tag + 7) + Le32(1u << 25) + "\n" + blanks + afterRecords, 0},
        {"one record more than the faces", good.substr(0, tag + 7) + Le32(std::uint32_t(faces) + 1) + "\n" + blanks
                                               + afterRecords, 0},
        {"before any face list, beyond the read's budget",
            "TYMSID " + Le32(1) + "\nTEXPAT \nTPFINF " + Le32(kBlanks) + "\n" + blanks + "TPEND \n" + faceList
                + "MSEND \n",
            64 << 10},
        // Each run of 4 096 records claims its room as it comes: the budget of
        // three runs stops the read at the fourth, far before the records' end.
        {"before any face list, beyond the budget after some records",
            "TYMSID " + Le32(1) + "\nTEXPAT \nTPFINF " + Le32(kBlanks) + "\n" + blanks + "TPEND \n" + faceList
                + "MSEND \n",
            3 * 4096 * 17, 3 * 4096},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (bool forOpen : {false, true}) {
            streamtest::ProbeStream probe;
            probe.input = c.block;
            TScene scene;
            TMesh m;
            std::function<void()> finish;
            bool read = false;
            {
                std::unique_ptr<gomb::MeshRecordBudget> budget;
                if (c.budget > 0)
                    budget = std::make_unique<gomb::MeshRecordBudget>(c.budget);
                read = forOpen ? m.LoadToyFreeVersionLeavingFinish(probe, scene, kVersion, "", true, finish)
                               : m.LoadToyFreeVersion(probe, scene, kVersion, "", true);
            }
            EXPECT_FALSE(read);
            const std::size_t claimEnd = c.block.find("TPFINF ") + 12;
            EXPECT_LE(probe.inPos, claimEnd + std::size_t(c.recordsRead) * 17 + 4096) << "records read past the claim";
        }
    }
    // The same records under their true count read as written.
    streamtest::ProbeStream probe;
    probe.input = good;
    TScene scene;
    TMesh m;
    ASSERT_TRUE(m.LoadToyFreeVersion(probe, scene, kVersion, "", true));
    EXPECT_EQ(m.GetTexPaint().RecordCount(), faces);

    // Before any face list, the true records within the read's budget read as
    // written too: each is claimed once as it comes.
    const std::size_t angle = good.find("MSANGL "), atlasAt = good.find("TEXPAT "),
                      atlasEnd = good.find("TPEND \n") + 7;
    ASSERT_LT(angle, atlasAt);
    const std::string early = good.substr(0, angle) + good.substr(atlasAt, atlasEnd - atlasAt)
        + good.substr(angle, atlasAt - angle) + good.substr(atlasEnd);
    streamtest::ProbeStream earlyProbe;
    earlyProbe.input = early;
    TScene earlyScene;
    TMesh earlyMesh;
    {
        const gomb::MeshRecordBudget budget(64 << 10);
        ASSERT_TRUE(earlyMesh.LoadToyFreeVersion(earlyProbe, earlyScene, kVersion, "", true));
    }
    EXPECT_EQ(earlyMesh.GetTexPaint().RecordCount(), faces);
}

// A block read for an open leaves its binary lists to the thread that finishes
// it, undecoded: whatever makes a whole read refuse the block makes the read or
// its finish fail, and a block both take is the same mesh.
TEST(MeshBlockHostile, ABlockReadForAnOpenRefusesWhatAWholeReadRefuses)
{
    TScene paintedScene;
    const TMesh painted = blockfix::PaintedMesh(paintedScene);
    CStreamMem saved(4u << 20);
    Save(painted, saved, paintedScene, true, true);
    const std::string good(reinterpret_cast<const char*>(saved.get_buffer().begin()), saved.get_buffer().size());
    // The byte where record `record`, value `value` of the list after tag starts;
    // values are width bytes, each followed by one separator.
    auto at = [&good](const char* tag, int record, int recordWidth, int value, int width) {
        const std::string::size_type t = good.find(tag);
        EXPECT_NE(t, std::string::npos) << tag;
        return t + 7 + 5 + std::size_t(record) * recordWidth + std::size_t(value) * (width + 1);
    };
    auto with = [&good](std::size_t where, const std::string& bytes) {
        std::string b = good;
        b.replace(where, bytes.size(), bytes);
        return b;
    };
    const std::string nan = LeF64(std::nan(""));
    const float inf = HUGE_VALF;
    uint32_t infBits;
    std::memcpy(&infBits, &inf, 4);
    const std::size_t faces = good.find("MSFACE ");
    const struct {
        const char* name;
        std::string block;
    } cases[] = {
        {"whole", good},
        {"a position no number", with(at("MSVERT ", 3, 27, 1, 8), nan)},
        {"the last position no number", with(at("MSVERT ", painted.GetVNum() - 1, 27, 2, 8), LeF64(-HUGE_VAL))},
        {"a stored normal no number", with(at("MSNORM ", 0, 27, 0, 8), nan)},
        {"a colour no number", with(at("VTCOLR ", 5, 20, 3, 4), Le32(infBits))},
        {"a texture coordinate no number", with(at("STCORD ", 2, 18, 1, 8), nan)},
        {"a corner beyond the vertices", with(at("MSFACE ", 4, 20, 1, 4), Le32(uint32_t(painted.GetVNum() + 50)))},
        {"a negative corner", with(at("MSFACE ", 0, 20, 2, 4), Le32(0xFFFFFFF0u))},
        {"the positions cut short", good.substr(0, at("MSVERT ", 5, 27, 1, 8))},
        {"the stored normals cut short", good.substr(0, at("MSNORM ", 2, 27, 2, 8) + 3)},
        {"the faces cut short", good.substr(0, at("MSFACE ", 7, 20, 0, 4) + 2)},
        {"more faces than the data holds", good.substr(0, faces) + "MSFACE " + Le32(5000000) + "\n" + Le32(0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TScene wholeScene, openScene;
        CStreamMem a(4u << 20), b(4u << 20);
        Put(a, c.block);
        Put(b, c.block);
        TMesh whole, opened;
        const bool wholeRead = Load(whole, a, wholeScene, true, true);
        std::function<void()> finish, finishPaint;
        bool openRead = opened.LoadToyFreeVersionLeavingFinish(b, openScene, kVersion, "", true, finish, finishPaint);
        if (openRead) {
            try {
                finish();
                finishPaint();
            } catch (...) {
                openRead = false;
            }
        }
        ASSERT_EQ(openRead, wholeRead);
        if (!wholeRead)
            continue;
        const TMesh& x = whole;
        const TMesh& y = opened;
        ASSERT_EQ(y.GetVNum(), x.GetVNum());
        ASSERT_EQ(y.GetFNum(), x.GetFNum());
        for (int v = 0; v < x.GetVNum(); ++v) {
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(y.GetV(v).Pos()[i], x.GetV(v).Pos()[i]) << v;
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(y.GetV(v).Color().v[i], x.GetV(v).Color().v[i]) << v;
            EXPECT_EQ(y.GetV(v).ST().x, x.GetV(v).ST().x) << v;
            EXPECT_EQ(y.GetV(v).ST().y, x.GetV(v).ST().y) << v;
        }
        for (int f = 0; f < x.GetFNum(); ++f) {
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(y.GetF(f).GetIndex(k), x.GetF(f).GetIndex(k)) << f;
            EXPECT_EQ(y.GetF(f).GetSubMeshID(), x.GetF(f).GetSubMeshID()) << f;
        }
    }
}

namespace {

// Reads a record of N values of type T at once and one by one from the same
// bytes: every cut of the record at the end of the data, with value i made no
// finite number (bad) or none (-1), and the whole record followed by a marker.
template <typename T, int N>
void ExpectReadAsOneByOne(const char* what, bool (*atOnce)(gomb::CStreamI&, T (&)[N]),
    bool (*single)(gomb::CStreamI&, T&), const std::function<std::string(int, bool)>& value)
{
    for (int bad = -1; bad < N; ++bad) {
        std::string record;
        for (int i = 0; i < N; ++i)
            record += value(i, i == bad) + (i % 2 ? "\n" : " ");
        for (std::size_t cut = 0; cut <= record.size() + 1; ++cut) {
            const std::string data = cut > record.size() ? record + "Q" : record.substr(0, cut);
            CStreamMem a, b;
            Put(a, data);
            Put(b, data);
            T va[N] = {}, vb[N] = {};
            const bool okA = atOnce(a, va);
            bool okB = true;
            for (int i = 0; i < N && okB; ++i)
                okB = single(b, vb[i]);
            const std::string where = std::string(what) + " bad " + std::to_string(bad) + " cut " + std::to_string(cut);
            ASSERT_EQ(okA, okB) << where;
            if (!okA)
                continue;
            for (int i = 0; i < N; ++i)
                EXPECT_EQ(va[i], vb[i]) << where << " value " << i;
            unsigned char nextA = 0, nextB = 0;
            EXPECT_EQ(a.read(&nextA, 1), b.read(&nextB, 1)) << where;
            EXPECT_EQ(nextA, nextB) << where;
        }
    }
}

} // namespace

// The large lists take each binary record at once. That reads what reading its
// values one by one reads: the same result, the same values when whole, and the
// next byte after a whole record.
TEST(MeshBlockValues, ARecordTakenAtOnceReadsAsItsValuesOneByOne)
{
    namespace block = gomb::block;
    ExpectReadAsOneByOne<int, 4>("ints", &block::ReadInts<4>, &block::ReadInt,
        [](int i, bool) { return Le32(uint32_t(-3 + 1000 * i)); });
    ExpectReadAsOneByOne<double, 3>("doubles", &block::ReadDoubles<3>, &block::ReadDouble,
        [](int i, bool bad) { return LeF64(bad ? (i % 2 ? HUGE_VAL : std::nan("")) : 0.5 + i); });
    ExpectReadAsOneByOne<float, 4>("floats", &block::ReadFloats<4>, &block::ReadFloat, [](int i, bool bad) {
        const float v = bad ? (i % 2 ? HUGE_VALF : std::nanf("")) : 0.25f * float(i);
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        return Le32(bits);
    });
}

TEST(MeshBlockHostile, TruncatedBlocksAreRefusedOrReadWhole)
{
    TScene scene;
    const TMesh src = blockfix::PaintedMesh(scene);
    for (bool binary : {true, false}) {
        CStreamMem full(4u << 20);
        Save(src, full, scene, true, binary);
        const gomb::cvector<unsigned char>& all = full.get_buffer();
        const unsigned n = all.size();
        // Cuts inside the first records, through the atlas and inside the picture.
        for (unsigned cut : {9u, 20u, 40u, 200u, 500u, n / 2, n - 600000u > n ? 700u : n - 600000u, n - 4000u,
                             n - 100u}) {
            if (cut >= n)
                continue;
            CStreamMem s(4u << 20);
            s.write(all.begin(), cut);
            TMesh m;
            const bool ok = Load(m, s, scene, true, binary);
            // An ascii token cut at the end of the data may still be a number;
            // binary values are cut visibly.
            if (binary) {
                EXPECT_FALSE(ok) << " cut " << cut << " of " << n;
                EXPECT_TRUE(Empty(m));
            } else if (!ok) {
                EXPECT_TRUE(Empty(m));
            }
        }
        // Cut just before the final line end: everything was read.
        CStreamMem s(4u << 20);
        s.write(all.begin(), n - 1);
        TMesh m;
        EXPECT_TRUE(Load(m, s, scene, true, binary));
        EXPECT_EQ(m.GetFNum(), src.GetFNum());
    }
}
