// The model and part records of the project file: exact bytes in both stream modes,
// round trips, both layouts and hostile data.
#include "tests/kernel/shape/inflate_fixtures.h"
#include "tests/kernel/shape/toy_records_fixture.h"

namespace {

using namespace toyrecfix;

// ---- exact bytes -------------------------------------------------------------------

TEST(ToyRecordBytes, WorkedAsciiExampleByteForByte)
{
    // The parts of the record that are blocks of their own (node, meshes, splines) come from the
    // fixture's helpers, so this string pins down the part's own tags, their order, the six
    // decimals and the blanks. Note the blank after each tag even where no value follows on the
    // line, and after the last son index.
    TScene scene;
    XSubToy t = EarPart();
    const std::string expected = std::string("QNTYID 7\n") + "TYNAME 3 Ear\n" + "TYCLOR 255\n" + "TYCENT \n" +
        "1.500000 2.000000 0.000000 1.500000 2.000000 0.000000\n" + "TYNORM \n" +
        "0.000000 0.000000 1.000000 0.000000 0.000000 1.000000\n" + "TYAXIS \n" + NodeBlock(t, scene, false) +
        "TYREFA 12.500000\n" + "TY3DMS \n" + MeshBlock(t.mesh3D, scene, false, true) + "TYBLCP 2\n" +
        "0.000000 0.000000 0.000000\n" + "10.000000 0.000000 0.000000\n" + "2\n" +
        "0.000000 0.000000 0.000000\n" + "10.000000 0.000000 0.000000\n" + "TYSPLN \n" + SplineBlocks(t, false) +
        "TYEXMS 0\n" + "TYFIDX -1\n" + "TYSIDX 2\n" + "3 4 \n" + "TYMPVT \n" + "0.000000 0.000000 0.000000\n" +
        "ENDTOY\n";
    EXPECT_EQ(SavePart(t, scene, false), expected);
}

// Writes the smallest records and then reads the empty part back over a part that already holds
// values.
TEST(ToyRecordBytes, EmptyModelAndEmptyNameAndNoChildren)
{
    TScene scene;
    XToyModel empty;
    // The length is given because the count holds zero bytes, at which a plain literal would end.
    // The 12 bytes are 7 for the tag with its blank, 4 for the count and 1 for the line end.
    EXPECT_EQ(SaveModel(empty, scene, true), std::string("TOYSIZ \0\0\0\0\n", 12));
    EXPECT_EQ(SaveModel(empty, scene, false), "TOYSIZ 0\n");

    XSubToy t;
    const std::string ascii = SavePart(t, scene, false);
    // The blank that parts the length from the name stays even when the name has no bytes.
    EXPECT_NE(ascii.find("TYNAME 0 \nTYCLOR "), std::string::npos);
    // No children: the count line and an empty line.
    EXPECT_NE(ascii.find("TYSIDX 0\n\nTYMPVT "), std::string::npos);

    // The old name and son must vanish: a tag that is there with an empty value overwrites, unlike
    // an absent tag, which leaves the member as it was.
    XSubToy back;
    back.name = "old";
    back.sonIdx.push_back(5);
    Messages msgs;
    Input in(ascii, false);
    EXPECT_TRUE(back.LoadToyFreeVersion(in.s, scene, 12000, ".toy", false));
    EXPECT_EQ(back.name, "");
    EXPECT_TRUE(back.sonIdx.empty());
    EXPECT_TRUE(curvefix::Same(back.pivot, Pnt3()));
    EXPECT_TRUE(msgs.texts.empty());
}

// Walks a binary part record by the layout's sizes, independently of the reader.
struct BinaryWalk {
    // Only a reference, so the string must outlive the walk; do not pass a temporary.
    const std::string& b;
    size_t at = 0;

    // A tag takes seven bytes, six letters and a blank. The assertion leaves only this method when
    // it fails, so the calling test goes on with the position unmoved.
    void Tag(const char* tag)
    {
        ASSERT_LE(at + 7, b.size());
        EXPECT_EQ(b.substr(at, 7), std::string(tag) + " ") << "at " << at;
        at += 7;
    }
    // Needs four bytes left at the position, which the caller has to know from the layout; Tag
    // checks only its own seven. Double and Byte ask the same for their sizes.
    int32_t Int()
    {
        const int32_t v = gomb::GetI32(reinterpret_cast<const uint8_t*>(b.data() + at));
        at += 4;
        return v;
    }
    double Double()
    {
        const double v = gomb::GetF64(reinterpret_cast<const uint8_t*>(b.data() + at));
        at += 8;
        return v;
    }
    char Byte() { return b[at++]; }
    // Compares a nested block as a whole and steps over it, so the walk needs no knowledge of what
    // is inside. At the end of the data substr gives a shorter string, which then differs from the
    // block.
    void Block(const std::string& block)
    {
        EXPECT_EQ(b.substr(at, block.size()), block) << "at " << at;
        at += block.size();
    }
};

// Each field is read by hand and the distance from its tag is checked, so a missing or extra
// separator shows up at the field it belongs to and not only at the end.
TEST(ToyRecordBytes, BinaryPartHasTheLayoutSizes)
{
    TScene scene;
    XSubToy t = EarPart();
    // Two characters of three UTF-8 bytes each: the stored length counts bytes, so it is 6 and not
    // 2.
    t.name = "玩具";
    t.extraMeshes.push_back(TMesh(meshfix::Tetrahedron()));
    t.pivot = Pnt3(1, 2, 3);
    const std::string b = SavePart(t, scene, true);
    BinaryWalk w{b};
    // An integer field has 7 + 4 + 1 = 12 bytes. The name has 7 + 4 + 1 + 1 = 13 besides its own
    // 6. Six doubles have 7 + 1 for the tag line and 6 * (8 + 1) for the values, 62 in all.
    const size_t sizes[] = {12, 13 + 6, 12, 62, 62};
    size_t start = 0;

    w.Tag("QNTYID");
    EXPECT_EQ(w.Int(), 7);
    EXPECT_EQ(w.Byte(), '\n');
    EXPECT_EQ(w.at - start, sizes[0]);
    start = w.at;
    w.Tag("TYNAME");
    EXPECT_EQ(w.Int(), 6);
    EXPECT_EQ(w.Byte(), ' ');
    EXPECT_EQ(b.substr(w.at, 6), "玩具");
    w.at += 6;
    EXPECT_EQ(w.Byte(), '\n');
    EXPECT_EQ(w.at - start, sizes[1]);
    start = w.at;
    w.Tag("TYCLOR");
    EXPECT_EQ(w.Int(), 255);
    EXPECT_EQ(w.Byte(), '\n');
    EXPECT_EQ(w.at - start, sizes[2]);
    for (const char* tag : {"TYCENT", "TYNORM"}) {
        start = w.at;
        w.Tag(tag);
        EXPECT_EQ(w.Byte(), '\n');
        std::vector<double> v;
        // Each value is followed by one separator byte also in binary mode, a blank between values
        // and a line end after the sixth.
        for (int k = 0; k < 6; ++k) {
            v.push_back(w.Double());
            EXPECT_EQ(w.Byte(), k == 5 ? '\n' : ' ');
        }
        if (std::strcmp(tag, "TYCENT") == 0)
            EXPECT_EQ(v, (std::vector<double>{1.5, 2, 0, 1.5, 2, 0}));
        else
            EXPECT_EQ(v, (std::vector<double>{0, 0, 1, 0, 0, 1}));
        EXPECT_EQ(w.at - start, 62u);
    }
    start = w.at;
    w.Tag("TYAXIS");
    EXPECT_EQ(w.Byte(), '\n');
    w.Block(NodeBlock(t, scene, true));
    start = w.at;
    w.Tag("TYREFA");
    // The area is stored as a four-byte float, not as a double like the coordinates. It is copied
    // out because its place in the record need not be aligned for a float.
    float f;
    std::memcpy(&f, b.data() + w.at, 4);
    w.at += 4;
    EXPECT_EQ(f, 12.5f);
    EXPECT_EQ(w.Byte(), '\n');
    EXPECT_EQ(w.at - start, 12u);
    w.Tag("TY3DMS");
    EXPECT_EQ(w.Byte(), '\n');
    // The main mesh is expected in the current layout, while the extra meshes further down are
    // expected in the older one, although both stand in the same record.
    w.Block(MeshBlock(t.mesh3D, scene, true, true));
    start = w.at;
    w.Tag("TYBLCP");
    EXPECT_EQ(w.Int(), 2);
    // A point takes 3 * (8 + 1) = 27 bytes, so two points after the 12 bytes of tag, count and
    // line end put the second count at start + 66. That list follows without a tag of its own.
    w.at = start + 12 + 27 * 2; // past the first count and list: the second count
    EXPECT_EQ(w.Int(), 2);
    EXPECT_EQ(w.Byte(), '\n');
    EXPECT_EQ(w.Double(), 0.0);
    // The position is set afresh from the start because only one double of the list was read. Two
    // counts with their line ends and one tag make 12 + 5 = 17 bytes, and the four points 108, so
    // the field ends at 125.
    w.at = start + 17 + 27 * 4;
    EXPECT_EQ(b[w.at - 1], '\n');
    w.Tag("TYSPLN");
    EXPECT_EQ(w.Byte(), '\n');
    w.Block(SplineBlocks(t, true));
    start = w.at;
    w.Tag("TYEXMS");
    EXPECT_EQ(w.Int(), 1);
    EXPECT_EQ(w.Byte(), '\n');
    w.Block(MeshBlock(t.extraMeshes[0], scene, true, false));
    start = w.at;
    w.Tag("TYFIDX");
    EXPECT_EQ(w.Int(), -1);
    EXPECT_EQ(w.Byte(), '\n');
    EXPECT_EQ(w.at - start, 12u);
    start = w.at;
    w.Tag("TYSIDX");
    EXPECT_EQ(w.Int(), 2);
    EXPECT_EQ(w.Byte(), '\n');
    EXPECT_EQ(w.Int(), 3);
    EXPECT_EQ(w.Byte(), ' ');
    EXPECT_EQ(w.Int(), 4);
    EXPECT_EQ(w.Byte(), ' ');
    EXPECT_EQ(w.Byte(), '\n');
    // Each index takes 4 bytes and a blank. The fixed 13 are the 12 up to the line end after the
    // count and the line end after the list, so two sons give 23.
    EXPECT_EQ(w.at - start, 13u + 5 * 2);
    start = w.at;
    w.Tag("TYMPVT");
    EXPECT_EQ(w.Byte(), '\n');
    EXPECT_EQ(w.Double(), 1.0);
    w.at += 1;
    EXPECT_EQ(w.Double(), 2.0);
    w.at += 1;
    EXPECT_EQ(w.Double(), 3.0);
    EXPECT_EQ(w.Byte(), '\n');
    // 8 bytes for the tag line and three times 8 + 1 for the coordinates.
    EXPECT_EQ(w.at - start, 35u);
    // The end mark has no blank behind it, so Tag would not match it. Comparing all that is left
    // also shows that nothing follows the record.
    EXPECT_EQ(b.substr(w.at), "ENDTOY\n");
}

// The older layout puts the colour before the name and the normal before the centre, and keeps the
// main mesh in the older block layout too.
TEST(ToyRecordBytes, OlderLayoutOrderAndMeshLayout)
{
    TScene scene;
    XSubToy t = EarPart();
    t.mesh3D = TMesh(meshfix::Tetrahedron());
    const std::string old = SavePart(t, scene, false, false);
    const char* order[] = {"QNTYID ", "TYCLOR ", "TYNAME ", "TYNORM ", "TYCENT ", "TYAXIS ", "TYREFA ", "TY3DMS ",
                           "TYBLCP ", "TYSPLN ", "TYEXMS ", "TYFIDX ", "TYSIDX ", "TYMPVT ", "ENDTOY"};
    // Each search starts behind the place of the tag before, so a tag that comes too early is not
    // found and the test stops there.
    size_t at = 0;
    for (const char* tag : order) {
        const size_t next = old.find(tag, at);
        ASSERT_NE(next, std::string::npos) << tag;
        at = next + 1;
    }
    EXPECT_NE(old.find("TY3DMS \n" + MeshBlock(t.mesh3D, scene, false, false) + "TYBLCP "), std::string::npos);
}

// ---- round trips -------------------------------------------------------------------


void ExpectNear(const Pnt3& a, const Pnt3& b, double tol)
{
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// The sizes are asserted first because the loop indexes both lists by the size of the first. A
// failed assertion leaves only this helper, not the test that called it.
void ExpectNearList(const cvector<Pnt3>& a, const cvector<Pnt3>& b, double tol)
{
    ASSERT_EQ(a.size(), b.size());
    for (unsigned k = 0; k < a.size(); ++k)
        ExpectNear(a[k], b[k], tol);
}

// Vertices are compared by index, so a mesh with the same points in another order fails. The
// tolerance covers positions only; face indices must be equal in text mode too.
void ExpectNearMesh(const gomb::TMeshBase& a, const gomb::TMeshBase& b, double tol)
{
    ASSERT_EQ(a.GetVNum(), b.GetVNum());
    ASSERT_EQ(a.GetFNum(), b.GetFNum());
    for (int v = 0; v < a.GetVNum(); ++v)
        ExpectNear(a.GetV(v).Pos(), b.GetV(v).Pos(), tol);
    for (int f = 0; f < a.GetFNum(); ++f)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(a.GetF(f).GetIndex(k), b.GetF(f).GetIndex(k));
}

// The stored members equal (exactly when tol is 0); the others keep a fresh part's values.
void ExpectStoredEqual(const XSubToy& a, const XSubToy& b, double tol)
{
    // The order of the arguments matters: the first is the part that was saved, the second the one
    // that was read, and the checks for fresh values look only at the second.
    EXPECT_EQ(a.id, b.id);
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.color, b.color);
    ExpectNear(a.center, b.center, tol);
    ExpectNear(a.oriCenter, b.oriCenter, tol);
    ExpectNear(a.planeNorm, b.planeNorm, tol);
    ExpectNear(a.oriPlaneNorm, b.oriPlaneNorm, tol);
    partfix::ExpectSameMatrix(a.axisNode.GetBaseMatrix(), b.axisNode.GetBaseMatrix());
    EXPECT_NEAR(a.refArea, b.refArea, tol);
    ExpectNearMesh(a.mesh3D, b.mesh3D, tol);
    ExpectNearList(a.boundCtrlPts, b.boundCtrlPts, tol);
    ExpectNearList(a.oriBoundCtrlPts, b.oriBoundCtrlPts, tol);
    ExpectNearList(a.outline.GetCtrlPointArr(), b.outline.GetCtrlPointArr(), tol);
    ExpectNearList(a.oriOutline.GetCtrlPointArr(), b.oriOutline.GetCtrlPointArr(), tol);
    EXPECT_EQ(a.outline.GetMode(), b.outline.GetMode());
    ASSERT_EQ(a.extraMeshes.size(), b.extraMeshes.size());
    for (unsigned k = 0; k < a.extraMeshes.size(); ++k)
        ExpectNearMesh(a.extraMeshes[k], b.extraMeshes[k], tol);
    EXPECT_EQ(a.fatherIdx, b.fatherIdx);
    EXPECT_TRUE(curvefix::SameList(a.sonIdx, b.sonIdx));
    ExpectNear(a.pivot, b.pivot, tol);

    // These members are not in the record. A model read can fill coarseMesh2D from the outline, so
    // this helper suits only parts for which that gives no mesh; the test of the flat outlines
    // compares by itself.
    const XSubToy fresh;
    EXPECT_EQ(b.fineMesh2D.GetVNum(), 0);
    EXPECT_EQ(b.coarseMesh2D.GetVNum(), 0);
    EXPECT_TRUE(b.axisLines.empty());
    EXPECT_TRUE(b.sweepPts.empty());
    EXPECT_EQ(b.surfSpline.GetCtrlPointCount(), 0);
    EXPECT_EQ(b.unitLen, fresh.unitLen);
    EXPECT_EQ(b.visible, fresh.visible);
    EXPECT_EQ(b.bufferIds[0], 0u);
}

TEST(ToyRecordRoundTrip, ThreePartsInBothModes)
{
    for (const bool binary : {true, false}) {
        SCOPED_TRACE(binary ? "binary" : "ascii");
        TScene scene;
        XToyModel m = ThreeParts();
        const std::string bytes = SaveModel(m, scene, binary);
        XToyModel back;
        Messages msgs;
        ASSERT_TRUE(LoadModel(bytes, back, scene, binary));
        EXPECT_TRUE(msgs.texts.empty());
        ASSERT_EQ(back.size(), 3);
        // Text keeps six decimals, so rounding moves a value by half of the last one at most,
        // 0.0000005. With a tolerance of 0 the binary values must be equal.
        for (int i = 0; i < 3; ++i)
            ExpectStoredEqual(m.subToys[i], back.subToys[i], binary ? 0.0 : 5e-7);
    }
}

// Everything reading a mesh block makes of it, compared bit for bit.
void ExpectSameMeshRead(const TMesh& a, const TMesh& b)
{
    // Comparing bytes is stricter than ==: it tells -0.0 from 0.0, and it accepts two NaNs only
    // with the same bits.
    auto same = [](const auto& x, const auto& y) { return std::memcmp(&x, &y, sizeof x) == 0; };
    ASSERT_EQ(a.GetVNum(), b.GetVNum());
    ASSERT_EQ(a.GetFNum(), b.GetFNum());
    ASSERT_EQ(a.GetENum(), b.GetENum());
    for (int v = 0; v < a.GetVNum(); ++v) {
        const gomb::TVert& x = a.GetV(v);
        const gomb::TVert& y = b.GetV(v);
        EXPECT_TRUE(same(x.Pos(), y.Pos()) && same(x.Norm(), y.Norm()) && same(x.Color(), y.Color())) << v;
        EXPECT_EQ(x.IsOnBoundary(), y.IsOnBoundary()) << v;
        EXPECT_TRUE(curvefix::SameList(x.AdjE(), y.AdjE()) && curvefix::SameList(x.AdjF(), y.AdjF())) << v;
    }
    for (int f = 0; f < a.GetFNum(); ++f) {
        const gomb::TFace& x = a.GetF(f);
        const gomb::TFace& y = b.GetF(f);
        for (int k = 0; k < 3; ++k)
            EXPECT_TRUE(x.GetIndex(k) == y.GetIndex(k) && x.GetAdjacent(k) == y.GetAdjacent(k)) << f;
        EXPECT_TRUE(same(x.Norm(), y.Norm()) && x.IsBoundary() == y.IsBoundary()) << f;
        EXPECT_EQ(x.GetSubMeshID(), y.GetSubMeshID()) << f;
    }
    for (int e = 0; e < a.GetENum(); ++e) {
        const gomb::TEdge& x = a.GetE(e);
        const gomb::TEdge& y = b.GetE(e);
        EXPECT_TRUE(x.GetIndex(0) == y.GetIndex(0) && x.GetIndex(1) == y.GetIndex(1) && x.GetFIdx(0) == y.GetFIdx(0)
            && x.GetFIdx(1) == y.GetFIdx(1) && x.IsBoundary() == y.IsBoundary())
            << e;
    }
    const TexPaint& p = a.GetTexPaint();
    const TexPaint& q = b.GetTexPaint();
    EXPECT_TRUE(p.readRecords.empty() && q.readRecords.empty());
    // The equal sizes make the byte count taken from the first list hold for the second as well.
    ASSERT_EQ(p.faceInfo.size(), q.faceInfo.size());
    EXPECT_EQ(0, std::memcmp(p.faceInfo.begin(), q.faceInfo.begin(), p.faceInfo.size() * sizeof(FacePaintInfo)));
    EXPECT_TRUE(p.nImage == q.nImage && p.nDrawFace == q.nDrawFace && p.texWidth == q.texWidth);
    EXPECT_TRUE(curvefix::SameList(p.imageTexIdx, q.imageTexIdx));
    ASSERT_EQ(p.imageFaces.size(), q.imageFaces.size());
    for (unsigned k = 0; k < p.imageFaces.size(); ++k)
        EXPECT_TRUE(curvefix::SameList(p.imageFaces[int(k)], q.imageFaces[int(k)])) << k;
}

// A model's main meshes are finished on other threads while the next parts are
// read: each comes out as the same part read alone, and a model cut inside a
// later part keeps the whole parts before it.
TEST(ToyRecordRoundTrip, MeshesFinishedBesideTheReadingAreThoseOfPartsReadAlone)
{
    TScene scene;
    XToyModel m;
    for (int i = 0; i < 12; ++i) {
        XSubToy t = partfix::FilledPart(i * 10.0);
        // Every fourth part with a picture of its own; the others on the palette.
        TScene plain;
        // Parts 0, 4 and 8 take the scene that is saved later; the other nine take a scene that
        // ends with this pass of the loop.
        t.mesh3D = blockfix::PaintedMesh(i % 4 == 0 ? scene : plain);
        if (i % 4 != 0)
            t.mesh3D.InitTMeshTexPaint(512, 16, 3);
        // Part 3 is moved by 30, for example, so the meshes differ from part to part and one that
        // ended up in the wrong part would be noticed.
        for (int v = 0; v < t.mesh3D.GetVNum(); ++v)
            t.mesh3D.GetV(v).Pos().x += 10.0 * i;
        // Without father and sons a part's record names no other part, so it can also be read
        // alone.
        t.fatherIdx = -1;
        t.sonIdx.clear();
        m.subToys.push_back(t);
    }
    // Room for the pictures at once: the memory stream grows by what is written.
    auto save = [&scene](const std::function<void(CStreamMem&)>& write) {
        CStreamMem s(8u << 20);
        s.set_ascii(false);
        write(s);
        return Bytes(s);
    };
    const std::string bytes = save([&](CStreamMem& s) { m.SaveToy(s, scene); });
    XToyModel back;
    TScene backScene;
    // A version that holds the pictures in the body.
    const int version = 12100;
    ASSERT_TRUE(LoadModel(bytes, back, backScene, true, version));
    ASSERT_EQ(back.size(), 12);
    TScene aloneScene;
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        XSubToy alone;
        // The part's record by itself, without the model's count line, read with the same version
        // as the whole model so that the same mesh reader is used.
        Input in(save([&](CStreamMem& s) { m.subToys[i].SaveToyFreeVersion(s, scene); }));
        ASSERT_TRUE(alone.LoadToyFreeVersion(in.s, aloneScene, version, ".toy", true));
        ExpectSameMeshRead(back.subToys[i].mesh3D, alone.mesh3D);
        ExpectStoredEqual(m.subToys[i], back.subToys[i], 0.0);
    }

    // Cut inside the record of part 9.
    const std::size_t cut = bytes.size() * 9 / 12 + 40;
    XToyModel part;
    TScene partScene;
    Messages msgs;
    EXPECT_FALSE(LoadModel(bytes.substr(0, cut), part, partScene, true, version));
    EXPECT_EQ(msgs.texts.size(), 1u);
    // The failed load leaves its whole parts in the model, and each of their meshes must be as
    // finished as after a full read, even though the reading stopped early.
    ASSERT_GE(part.size(), 7);
    for (int i = 0; i < part.size(); ++i)
        ExpectSameMeshRead(part.subToys[i].mesh3D, back.subToys[i].mesh3D);
}

// The file keeps a part's outline, not its flat outline: a model read makes each
// part's beside the reading, as the part itself makes it again, also for a part
// turned with its saved outline, whose outline serves only in its own plane
// (nothing after the reading tries again).
TEST(ToyRecordRoundTrip, EachFlatOutlineIsMadeAsThePartMakesItAgain)
{
    Messages msgs;
    XSubToy built;
    built.unitLen = 1.0f;
    // The outline is laid out with the same vector (0, 1, 1) that is passed to the build below;
    // change both together.
    cvector<Pnt3> outline = inflatetest::OnPlane(inflatetest::Heart(), Pnt3(0, 1, 1), 30.0);
    ASSERT_TRUE(built.Create3dSubToyBy2DInput(outline, Pnt3(0, 1, 1), Pnt3(1, 2, 3), 1.0, false));
    XToyModel m;
    m.subToys.push_back(built);
    XSubToy turned = built;
    turned.RotateSubToy(Pnt3(3, 3, 3), 40.0f, 25.0f);
    // Called after the turn, so the saved data belong to the turned part.
    turned.BackUpOriData();
    m.subToys.push_back(turned);
    TScene scene;
    // Room for the meshes at once: the memory stream grows by what is written.
    CStreamMem out(8u << 20);
    out.set_ascii(false);
    m.SaveToy(out, scene);
    XToyModel back;
    TScene backScene;
    ASSERT_TRUE(LoadModel(Bytes(out), back, backScene, true, 12100));
    ASSERT_EQ(back.size(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // The comparison part starts from the one that was saved, with its flat mesh and axis
        // lines cleared, so that what is compared was surely made by RebuildFlatOutline and is not
        // left over from the build.
        XSubToy again = m.subToys[i];
        again.coarseMesh2D = TMesh();
        again.axisLines.clear();
        ASSERT_TRUE(again.RebuildFlatOutline());
        const TMesh& read = back.subToys[i].coarseMesh2D;
        ASSERT_EQ(read.GetVNum(), again.coarseMesh2D.GetVNum());
        ASSERT_EQ(read.GetFNum(), again.coarseMesh2D.GetFNum());
        // No tolerance is needed: the binary record gives the outline back exactly, and the same
        // steps on the same input give the same points.
        for (int v = 0; v < read.GetVNum(); ++v)
            EXPECT_EQ((read.GetV(v).Pos() - again.coarseMesh2D.GetV(v).Pos()).Magnitude(), 0.0) << v;
        EXPECT_EQ(back.subToys[i].axisLines.size(), again.axisLines.size());
    }    EXPECT_TRUE(msgs.texts.empty());
}

// The values are picked to lose something at six decimals: 0.1234567 is rounded up to 0.123457,
// -2.0000004 becomes -2.000000, and 1e-9 is written as 0.000000.
TEST(ToyRecordRoundTrip, AsciiKeepsSixDecimalsBinaryIsExact)
{
    TScene scene;
    XSubToy t;
    t.pivot = Pnt3(0.1234567, -2.0000004, 1e-9);
    t.refArea = 0.1234567f;
    for (const bool binary : {true, false}) {
        XSubToy back;
        Input in(SavePart(t, scene, binary), binary);
        ASSERT_TRUE(back.LoadToyFreeVersion(in.s, scene, 12000, ".toy", binary));
        if (binary) {
            EXPECT_EQ(back.pivot.x, 0.1234567);
            EXPECT_EQ(back.pivot.y, -2.0000004);
            EXPECT_EQ(back.pivot.z, 1e-9);
            EXPECT_EQ(back.refArea, 0.1234567f);
        } else {
            // Exact comparison works here because the text 0.123457 must be read as the same
            // double that the compiler makes of the literal.
            EXPECT_EQ(back.pivot.x, 0.123457);
            EXPECT_EQ(back.pivot.y, -2.0);
            EXPECT_EQ(back.pivot.z, 0.0);
            EXPECT_EQ(back.refArea, 0.123457f);
        }
    }
}

// ---- versions, order and unknown tags ----------------------------------------------

// A plain mesh block of a file older than version 12000: four vertices of a square
// and two faces. The older reader takes the vertices in order, the current one
// from the back.
const char* const kPlainSquare = "TYMSID 5\nMSVERT 4\n0 0 0\n1 0 0\n1 1 0\n0 1 0\nMSFACE 2\n0 1 2 7\n0 2 3 8\nMSEND \n";

TEST(ToyRecordVersions, Below12000MeshesUseTheOlderReader)
{
    TScene scene;
    // Written by hand in the older tag order. The axis and spline tags are left out, which the
    // reader has to accept, and the two zeros after TYBLCP are the counts of its two lists.
    const std::string body = std::string("TOYSIZ 1\n") + "QNTYID 3\n" + "TYCLOR 9\n" + "TYNAME 2 Ab\n" +
                             "TYNORM \n0 0 1 0 0 1\n" + "TYCENT \n1 2 3 1 2 3\n" + "TYREFA 2.5\n" + "TY3DMS \n" +
                             kPlainSquare + "TYBLCP 0\n0\n" + "TYEXMS 1\n" + kPlainSquare + "TYFIDX -1\n" +
                             "TYSIDX 0\n\n" + "TYMPVT \n0 0 0\n" + "ENDTOY\n";
    XToyModel m;
    Messages msgs;
    // 11999 is the last version below the limit; the next test loads with 12000, the first one
    // above it.
    ASSERT_TRUE(LoadModel(body, m, scene, false, 11999));
    EXPECT_TRUE(msgs.texts.empty());
    ASSERT_EQ(m.size(), 1);
    const XSubToy& t = m.subToys[0];
    EXPECT_EQ(t.id, 3);
    EXPECT_EQ(t.color, 9u);
    EXPECT_EQ(t.name, "Ab");
    EXPECT_EQ(t.refArea, 2.5f);
    // Filled from the back, the four lines would go to vertices 3, 2, 1 and 0, so vertex 1 would
    // get the third line. Vertex 1 thus tells the two readers apart, for the main mesh and the
    // extra one.
    ASSERT_EQ(t.mesh3D.GetVNum(), 4);
    // In order: the current reader would have put (1, 1, 0) here.
    EXPECT_TRUE(curvefix::Same(t.mesh3D.GetV(1).Pos(), Pnt3(1, 0, 0)));
    ASSERT_EQ(t.extraMeshes.size(), 1u);
    EXPECT_TRUE(curvefix::Same(t.extraMeshes[0].GetV(1).Pos(), Pnt3(1, 0, 0)));
}

TEST(ToyRecordVersions, From12000MeshesUseTheCurrentReader)
{
    for (const bool binary : {true, false}) {
        SCOPED_TRACE(binary ? "binary" : "ascii");
        TScene scene;
        XSubToy t = partfix::FilledPart(1.0);
        t.fatherIdx = -1;
        t.sonIdx.clear();
        // The count line of a model with one part. In binary the lowest byte of the count comes
        // first, and the length is given because of the zero bytes.
        const std::string head = binary ? std::string("TOYSIZ \1\0\0\0\n", 12) : std::string("TOYSIZ 1\n");
        const double tol = binary ? 0.0 : 5e-7;

        // The older tag order with the main mesh in the current layout.
        std::string older = SavePart(t, scene, binary, false);
        const std::string oldBlock = MeshBlock(t.mesh3D, scene, binary, false);
        // The search finds the first match, which is the main mesh, as the extra meshes stand
        // later in the record. They keep the older layout here, as they do in a current record.
        const size_t at = older.find(oldBlock);
        ASSERT_NE(at, std::string::npos);
        older.replace(at, oldBlock.size(), MeshBlock(t.mesh3D, scene, binary, true));
        XToyModel m;
        ASSERT_TRUE(LoadModel(head + older, m, scene, binary, 12000));
        ExpectStoredEqual(t, m.subToys[0], tol);

        // The main mesh in the older layout does not come back as it was.
        XToyModel crossed;
        Messages msgs;
        const bool ok = LoadModel(head + SavePart(t, scene, binary, false), crossed, scene, binary, 12000);
        // The load may fail or may give another mesh; both are accepted, only the same mesh is
        // not. Testing ok first keeps subToys[0] from being touched after a failed load, and the
        // equal count keeps the loop in range.
        bool same = ok && crossed.subToys[0].mesh3D.GetVNum() == t.mesh3D.GetVNum();
        for (int v = 0; same && v < t.mesh3D.GetVNum(); ++v)
            same = curvefix::Same(crossed.subToys[0].mesh3D.GetV(v).Pos(), t.mesh3D.GetV(v).Pos());
        EXPECT_FALSE(same);
    }
}

TEST(ToyRecordVersions, UnknownTagBetweenKnownOnesIsSkipped)
{
    for (const bool binary : {true, false}) {
        SCOPED_TRACE(binary ? "binary" : "ascii");
        TScene scene;
        XSubToy t = EarPart();
        std::string bytes = SavePart(t, scene, binary);
        const size_t at = bytes.find("TYCLOR ");
        // Six bytes without a blank or line end, one less than a tag takes, so a reader that moved
        // on by whole tags would miss the TYCLOR right behind them.
        bytes.insert(at, "XYZZY!");
        XSubToy back;
        Messages msgs;
        Input in(bytes, binary);
        ASSERT_TRUE(back.LoadToyFreeVersion(in.s, scene, 12000, ".toy", binary));
        EXPECT_EQ(back.color, 255u);
        EXPECT_EQ(back.name, "Ear");
        EXPECT_TRUE(curvefix::SameList(back.sonIdx, t.sonIdx));
        EXPECT_TRUE(msgs.texts.empty());
    }
}

// The tags stand in an order neither layout writes, with most of them absent. The name and pivot
// set beforehand must survive the load.
TEST(ToyRecordVersions, TagsInAnyOrderAndAbsentTagsKeepValues)
{
    TScene scene;
    const std::string bytes = "TYFIDX 2\nTYCLOR 9\nQNTYID 4\nENDTOY\n";
    XSubToy back;
    back.name = "kept";
    back.pivot = Pnt3(1, 2, 3);
    Input in(bytes, false);
    ASSERT_TRUE(back.LoadToyFreeVersion(in.s, scene, 12000, ".toy", false));
    EXPECT_EQ(back.id, 4);
    EXPECT_EQ(back.color, 9u);
    EXPECT_EQ(back.fatherIdx, 2);
    EXPECT_EQ(back.name, "kept");
    EXPECT_TRUE(curvefix::Same(back.pivot, Pnt3(1, 2, 3)));
}

// A name comes back with 255 bytes at most, and never with part of a character at its end. The
// test sees only saving and loading together, not which of them cuts.
TEST(ToyRecordNames, LongNamesAreCutToWholeCharacters)
{
    struct Case {
        std::string stored;
        std::string kept;
    };
    std::string chinese;
    for (int k = 0; k < 100; ++k)
        chinese += "耳"; // three bytes each: 300 bytes, the 86th character straddles 255
    // In the third case 85 characters fill the 255 bytes exactly. In the last the name has 254 + 3
    // = 257 bytes; a cut at 255 would leave one byte of the final character, so the whole
    // character goes and 254 bytes stay.
    const Case cases[] = {
        {std::string(300, 'a'), std::string(255, 'a')},
        {std::string(255, 'b'), std::string(255, 'b')},
        {chinese, chinese.substr(0, 255)},
        {std::string(254, 'c') + "耳", std::string(254, 'c')},
    };
    for (const Case& c : cases) {
        for (const bool binary : {true, false}) {
            TScene scene;
            XSubToy t;
            t.name = c.stored;
            t.id = 3;
            XSubToy back;
            Input in(SavePart(t, scene, binary), binary);
            ASSERT_TRUE(back.LoadToyFreeVersion(in.s, scene, 12000, ".toy", binary));
            EXPECT_EQ(back.name, c.kept);
            EXPECT_EQ(back.color, t.color); // the tag after the name was found
        }
    }
}

TEST(ToyRecordNames, NameWithZeroByteKeepsItsLength)
{
    TScene scene;
    XSubToy t;
    // The length 3 is needed, as the literal alone would end at the zero byte. In the record the
    // stored length bounds the name in the same way, so a zero inside it does not end it.
    t.name = std::string("a\0b", 3);
    t.id = 5;
    XSubToy back;
    Input in(SavePart(t, scene, true));
    ASSERT_TRUE(back.LoadToyFreeVersion(in.s, scene, 12000, ".toy", true));
    EXPECT_EQ(back.name, t.name);
    EXPECT_EQ(back.color, t.color);
}

} // namespace
