// Hostile model and part records (bad counts, cuts anywhere, read faults,
// numbers that are none) refused with one message, and the parts' links
// repaired into a forest after a read.
#include "tests/kernel/shape/toy_records_fixture.h"

namespace {

using namespace toyrecfix;

// ---- hostile records ---------------------------------------------------------------

// A binary part record with one four-byte count replaced.
std::string WithCount(const std::string& bytes, const std::string& tag, uint32_t value, size_t extra = 0)
{
    std::string b = bytes;
    const size_t at = b.find(tag);
    EXPECT_NE(at, std::string::npos) << tag;
    gomb::PutU32(reinterpret_cast<uint8_t*>(&b[at + 7 + extra]), value);
    return b;
}

TEST(ToyRecordHostile, BadCountsFailWithOneMessage)
{
    TScene scene;
    XToyModel m;
    m.subToys.push_back(EarPart());
    m.subToys[0].extraMeshes.push_back(TMesh(meshfix::Tetrahedron()));
    m.subToys[0].sonIdx.clear();
    const std::string good = SaveModel(m, scene, true);
    const size_t secondCount = 17 + 27 * 2 - 7 - 1 - 4; // after TYBLCP, n and its points
    struct Case {
        const char* tag;
        uint32_t value;
        size_t extra;
    };
    const Case cases[] = {
        {"TYNAME ", 0xFFFFFFFFu, 0},  {"TYNAME ", 0x7FFFFFFFu, 0}, {"TYBLCP ", 0xFFFFFFFFu, 0},
        {"TYBLCP ", 0x7FFFFFFFu, 0}, {"TYBLCP ", 0xFFFFFFFFu, secondCount},
        {"TYBLCP ", 0x7FFFFFFFu, secondCount}, {"TYEXMS ", 0xFFFFFFFFu, 0}, {"TYEXMS ", 0x7FFFFFFFu, 0},
        {"TYSIDX ", 0x80000000u, 0},  {"TYSIDX ", 0x7FFFFFFFu, 0}, {"TYBLCP ", 1000000u, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + std::to_string(c.value) + "+" + std::to_string(c.extra));
        XToyModel back;
        Messages msgs;
        EXPECT_FALSE(LoadModel(WithCount(good, c.tag, c.value, c.extra), back, scene, true));
        ASSERT_EQ(msgs.texts.size(), 1u);
        EXPECT_EQ(msgs.texts[0], kOpenFailed);
        EXPECT_EQ(back.size(), 0);
    }
    // Part counts: negative and beyond the limit are refused before any part; one
    // larger than the data ends at the first missing record.
    for (const uint32_t count : {0xFFFFFFFFu, 0x80000000u, 0x7FFFFFFFu, 2u}) {
        SCOPED_TRACE(count);
        std::string b = good;
        gomb::PutU32(reinterpret_cast<uint8_t*>(&b[7]), count);
        XToyModel back;
        Messages msgs;
        EXPECT_FALSE(LoadModel(b, back, scene, true));
        EXPECT_LE(msgs.texts.size(), 1u);
        EXPECT_LE(back.size(), 1);
    }
}

TEST(ToyRecordHostile, AsciiNegativeAndMalformedCounts)
{
    TScene scene;
    const char* records[] = {
        "TYNAME -1 \nENDTOY\n",   "TYBLCP -3\nENDTOY\n",      "TYBLCP 1\n1 2 3\n-1\nENDTOY\n",
        "TYEXMS -2\nENDTOY\n",    "TYSIDX -1\n\nENDTOY\n",    "TYSIDX 99999999\n\nENDTOY\n",
        "QNTYID seven\nENDTOY\n", "TYMPVT \n1 2 x\nENDTOY\n",
    };
    for (const char* r : records) {
        SCOPED_TRACE(r);
        XSubToy back;
        Messages msgs;
        Input in(r, false);
        EXPECT_FALSE(back.LoadToyFreeVersion(in.s, scene, 12000, ".toy", false));
        EXPECT_EQ(msgs.texts.size(), 1u);
    }
    XToyModel m;
    Messages msgs;
    EXPECT_FALSE(LoadModel("TOYSIZ -1\n", m, scene, false));
    EXPECT_FALSE(LoadModel("TOYSIZ 100001\n", m, scene, false));
    EXPECT_FALSE(LoadModel("TOYSIZE 1\n", m, scene, false));
    EXPECT_FALSE(LoadModel("TOY", m, scene, false));
    EXPECT_TRUE(msgs.texts.empty());
}

TEST(ToyRecordHostile, TruncationAnywhereFailsWithAtMostOneMessage)
{
    for (const bool binary : {true, false}) {
        SCOPED_TRACE(binary ? "binary" : "ascii");
        TScene scene;
        XToyModel m = ThreeParts();
        m.subToys.resize(2);
        m.subToys[1].sonIdx.clear();
        const std::string whole = SaveModel(m, scene, binary);
        // Every tag boundary of the records and of the nested blocks (one byte
        // either side too), and every third length in between.
        std::vector<size_t> cuts;
        for (size_t at = 0; at + 1 < whole.size(); ++at) {
            bool boundary = at % 3 == 0;
            for (size_t k = at > 0 ? at - 1 : 0; !boundary && k <= at + 1 && k + 6 <= whole.size(); ++k) {
                bool tag = true;
                for (size_t i = 0; i < 6; ++i)
                    tag = tag && whole[k + i] >= 'A' && whole[k + i] <= 'Z';
                boundary = tag;
            }
            if (boundary)
                cuts.push_back(at);
        }
        for (size_t cut : cuts) {
            XToyModel back;
            Messages msgs;
            const bool ok = LoadModel(whole.substr(0, cut), back, scene, binary);
            EXPECT_FALSE(ok) << "cut at " << cut << " of " << whole.size();
            EXPECT_LE(msgs.texts.size(), 1u) << "cut at " << cut;
            EXPECT_LE(back.size(), 1);
            for (const XSubToy& t : back.subToys)
                EXPECT_EQ(t.fatherIdx, -1); // the parent of part 0 would be missing anyway
        }
        // Only the final newline of the last "ENDTOY" may be missing.
        XToyModel back;
        EXPECT_TRUE(LoadModel(whole.substr(0, whole.size() - 1), back, scene, binary));
        EXPECT_EQ(back.size(), 2);
    }
}

// A stream whose source fails after a number of bytes.
class FailingStream : public CStreamI {
public:
    FailingStream(const std::string& bytes, size_t failAt) : CStreamI(false), m_bytes(bytes), m_failAt(failAt) {}

protected:
    unsigned char* read_to_buffer(unsigned char* p, unsigned n) override
    {
        if (m_at >= m_failAt)
            return nullptr;
        size_t k = std::min<size_t>({size_t(n), m_bytes.size() - m_at, m_failAt - m_at});
        std::memcpy(p, m_bytes.data() + m_at, k);
        m_at += k;
        return p + k;
    }

private:
    std::string m_bytes;
    size_t m_failAt;
    size_t m_at = 0;
};

TEST(ToyRecordHostile, ReadFaultInsideAPartStopsWithOneMessage)
{
    TScene scene;
    XToyModel m = ThreeParts();
    const std::string whole = SaveModel(m, scene, true);
    FailingStream in(whole, 200);
    XToyModel back;
    Messages msgs;
    EXPECT_FALSE(back.LoadToy(in, scene, 12000, ".toy", true));
    ASSERT_EQ(msgs.texts.size(), 1u);
    EXPECT_EQ(msgs.texts[0], kOpenFailed);
    EXPECT_EQ(back.size(), 0);

    // A fault while the tag or the count is read goes to the caller.
    FailingStream head(whole, 0);
    EXPECT_THROW(back.LoadToy(head, scene, 12000, ".toy", true), gomb::IOException);
}

// The bytes with the first image of a marker value (its binary image, or in ascii
// the number token that starts with its text) replaced by a non-finite one.
std::string WithNonFinite(const std::string& bytes, bool binary, const std::string& marker,
                          const std::string& replacement)
{
    std::string b = bytes;
    const size_t at = b.find(marker);
    EXPECT_NE(at, std::string::npos);
    if (at == std::string::npos)
        return b;
    size_t end = at + marker.size();
    if (!binary)
        while (end < b.size() && b[end] != ' ' && b[end] != '\n')
            ++end;
    return b.replace(at, end - at, replacement);
}

template <typename T>
std::string Image(T v)
{
    return std::string(reinterpret_cast<const char*>(&v), sizeof v);
}

TEST(ToyRecordHostile, NonFiniteGeometryFailsWithOneMessage)
{
    XSubToy part = partfix::FilledPart();
    part.center.x = 1234.5;                    // a point of the part record
    part.refArea = 77.25f;                     // a float of the part record
    part.boundCtrlPts[1].y = 4321.25;          // an outline control point
    part.mesh3D.GetV(0).Pos().x = 2468.75;     // a vertex of the mesh block
    part.axisNode.GetBaseMatrix().m[12] = 3579.5; // the axis node's matrix
    part.outline.SetCtrlPoint(0, Pnt3(5678.5, 0, 0)); // the outline spline's record
    const double markers[] = {1234.5, 4321.25, 2468.75, 3579.5, 5678.5};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const bool binary : {true, false}) {
        TScene scene;
        XToyModel m;
        m.subToys.push_back(part);
        const std::string good = SaveModel(m, scene, binary);
        {
            XToyModel back;
            Messages msgs;
            ASSERT_TRUE(LoadModel(good, back, scene, binary)) << binary;
            ASSERT_TRUE(msgs.texts.empty());
        }
        std::vector<std::string> damaged;
        for (double marker : markers)
            for (double bad : {nan, inf, -inf})
                damaged.push_back(binary ? WithNonFinite(good, true, Image(marker), Image(bad))
                                         : WithNonFinite(good, false, std::to_string(marker).substr(0, 6),
                                                         std::isnan(bad) ? "nan" : bad > 0 ? "inf" : "-inf"));
        for (float bad : {float(nan), float(inf)})
            damaged.push_back(binary ? WithNonFinite(good, true, Image(77.25f), Image(bad))
                                     : WithNonFinite(good, false, "77.25", std::isnan(bad) ? "nan" : "inf"));
        for (size_t k = 0; k < damaged.size(); ++k) {
            SCOPED_TRACE((binary ? "binary case " : "ascii case ") + std::to_string(k));
            XToyModel back;
            Messages msgs;
            EXPECT_FALSE(LoadModel(damaged[k], back, scene, binary));
            ASSERT_EQ(msgs.texts.size(), 1u);
            EXPECT_EQ(msgs.texts[0], kOpenFailed);
            EXPECT_EQ(back.size(), 0);
        }
    }
}

// ---- links -------------------------------------------------------------------------

TEST(ToyRecordLinks, LoadedLinksBecomeAConsistentForest)
{
    struct Case {
        const char* what;
        std::vector<int> fathers;
        std::vector<std::vector<int>> sons;
        std::vector<int> wantFathers;
        std::vector<std::vector<int>> wantSons;
    };
    const Case cases[] = {
        {"consistent", {-1, 0, 1}, {{1}, {2}, {}}, {-1, 0, 1}, {{1}, {2}, {}}},
        {"out of range", {7, -5, 0}, {{2, 9, -1}, {3}, {}}, {-1, -1, 0}, {{2}, {}, {}}},
        {"self links", {0, -1}, {{0}, {1}}, {-1, -1}, {{}, {}}},
        {"cycle of three", {2, 0, 1}, {{1}, {2}, {0}}, {2, -1, 1}, {{}, {2}, {0}}},
        {"two-cycle", {1, 0}, {{1}, {0}}, {1, -1}, {{}, {0}}},
        {"orphan adopted", {-1, -1}, {{1}, {}}, {-1, 0}, {{1}, {}}},
        {"missing child entry", {-1, 0, 0}, {{2}, {}, {}}, {-1, 0, 0}, {{2, 1}, {}, {}}},
        {"listed by the wrong parent", {-1, 0, -1}, {{}, {}, {1}}, {-1, 0, -1}, {{1}, {}, {}}},
        {"repeated child", {-1, 0}, {{1, 1, 1}, {}}, {-1, 0}, {{1}, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TScene scene;
        XToyModel m;
        for (size_t i = 0; i < c.fathers.size(); ++i) {
            XSubToy t;
            t.id = int(i);
            t.fatherIdx = c.fathers[i];
            for (int s : c.sons[i])
                t.sonIdx.push_back(s);
            m.subToys.push_back(t);
        }
        for (const bool binary : {true, false}) {
            XToyModel back;
            Messages msgs;
            ASSERT_TRUE(LoadModel(SaveModel(m, scene, binary), back, scene, binary));
            ASSERT_EQ(back.size(), int(c.fathers.size()));
            for (size_t i = 0; i < c.fathers.size(); ++i) {
                EXPECT_EQ(back.subToys[i].fatherIdx, c.wantFathers[i]) << i;
                std::vector<int> sons(back.subToys[i].sonIdx.begin(), back.subToys[i].sonIdx.end());
                EXPECT_EQ(sons, c.wantSons[i]) << i;
            }
            // Placing part 0 with its subtree ends, whatever the file said.
            back.TransSubToy(0, Pnt3(1, 0, 0));
        }
    }
}

TEST(ToyRecordLinks, RepairReportsChanges)
{
    cvector<XSubToy> parts(2);
    parts[1].fatherIdx = 0;
    parts[0].sonIdx.push_back(1);
    EXPECT_FALSE(gomb::RepairPartLinks(parts));
    parts[0].sonIdx.clear();
    EXPECT_TRUE(gomb::RepairPartLinks(parts));
    ASSERT_EQ(parts[0].sonIdx.size(), 1u);
    EXPECT_EQ(parts[0].sonIdx[0], 1);
}

TEST(ToyRecordLinks, LongCycleAndWideListRepair)
{
    // One cycle through every part, and one part listing every part as its child.
    const int n = 3000;
    cvector<XSubToy> parts(n);
    for (int i = 1; i < n; ++i)
        parts[i].fatherIdx = i - 1;
    parts[0].fatherIdx = n - 1;
    for (int i = 0; i < n; ++i)
        parts[5].sonIdx.push_back(i);
    EXPECT_TRUE(gomb::RepairPartLinks(parts));
    EXPECT_EQ(parts[1].fatherIdx, -1); // the last part walked from part 0
    for (int i = 0; i < n; ++i) {
        if (i != 1) {
            EXPECT_EQ(parts[i].fatherIdx, i == 0 ? n - 1 : i - 1);
        }
        ASSERT_EQ(int(parts[i].sonIdx.size()), i == 0 ? 0 : 1) << i;
    }
    EXPECT_FALSE(gomb::RepairPartLinks(parts));
}

} // namespace
