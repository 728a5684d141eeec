// The OBJ export's layout without a document: the atlas's side and cell for a
// number of cells, the files' names from the chosen one, and each cell's pixels
// taken from its own face's paint.
#include "app/exchange/model_export.h"

#include <gtest/gtest.h>

#include "foundation/pixel_image.h"

TEST(ModelExportSizes, AtlasSideAndCellAtTheTableBounds)
{
    struct Case {
        long long cells;
        bool ok;
        int side, cell;
    } cases[] = {
        {0, true, 1024, 64}, {1, true, 1024, 64}, {256, true, 1024, 64}, {257, true, 2048, 64},
        {300, true, 2048, 64}, {1024, true, 2048, 64}, {1025, true, 4096, 64}, {4096, true, 4096, 64},
        {4097, true, 4096, 32}, {5000, true, 4096, 32}, {16384, true, 4096, 32}, {16385, true, 4096, 16},
        {65536, true, 4096, 16}, {65537, false, 0, 0},
    };
    for (const Case& c : cases) {
        int side = 0, cell = 0;
        EXPECT_EQ(modelexport::AtlasSizeFor(c.cells, side, cell), c.ok) << c.cells;
        if (c.ok) {
            EXPECT_EQ(side, c.side) << c.cells;
            EXPECT_EQ(cell, c.cell) << c.cells;
            EXPECT_GE((long long)(side / cell) * (side / cell), c.cells) << "every cell fits";
        }
    }
}

// The material and picture are named by the file name's words as a strict
// reader parts them: a blank parts two names, "#" starts a comment.
TEST(ModelExportSizes, NamesReplaceOnlyTheFileNameSuffix)
{
    struct Case {
        const char* obj;
        const char* mtl;
        const char* png;
        const char* mtlName;
    } cases[] = {
        {"/a/My Toy.OBJ", "/a/My_Toy.mtl", "/a/My_Toy.png", "My_Toy.mtl"},
        {"/a b/toy #1\\x.obj", "/a b/toy__1_x.mtl", "/a b/toy__1_x.png", "toy__1_x.mtl"},
        {"/a/玩具 模型.obj", "/a/玩具_模型.mtl", "/a/玩具_模型.png", "玩具_模型.mtl"},
        {"/a/v1.2/Toy", "/a/v1.2/Toy.mtl", "/a/v1.2/Toy.png", "Toy.mtl"},
        {"/a/v1.2/Toy.x.obj", "/a/v1.2/Toy.x.mtl", "/a/v1.2/Toy.x.png", "Toy.x.mtl"},
        {"rel.obj", "rel.mtl", "rel.png", "rel.mtl"},
    };
    for (const Case& c : cases) {
        const modelexport::ExportNames n = modelexport::NamesFor(c.obj);
        EXPECT_EQ(n.objPath, c.obj);
        EXPECT_EQ(n.mtlPath, c.mtl);
        EXPECT_EQ(n.pngPath, c.png);
        EXPECT_EQ(n.mtlName, c.mtlName);
    }
}

TEST(ModelExportCells, EveryCellPixelTakesThePaintOfItsOwnThreeBlocks)
{
    // Paint blocks of side 16 in red, green and blue, surrounded by magenta: a
    // pixel sampled at the far edge of a block (u or v = 1) must stay in it.
    const int b = 16, px = 48, py = 32;
    gomb::PixelImage paint {512, 512};
    paint.Fill(gomb::ColorI(255, 0, 255, 255));
    const gomb::ColorI blocks[3] = {
        gomb::ColorI(255, 0, 0, 255), gomb::ColorI(0, 255, 0, 255), gomb::ColorI(0, 0, 255, 255)};
    for (int k = 0; k < 3; ++k)
        for (int y = 0; y < b; ++y)
            for (int x = 0; x < b; ++x)
                paint(unsigned(px + k * b + x), unsigned(py + y)) = blocks[k];
    const gomb::Pnt3 shapes[][3] = {
        {{0, 0, 0}, {40, 0, 0}, {0, 40, 0}},
        {{0, 0, 0}, {10, 0, 0}, {5, 30, 0}},
        {{0, 0, 0}, {0, 0, 25}, {20, 7, 3}},
        {{3, 1, 0}, {-20, 4, 9}, {8, 8, 8}},
    };
    for (const auto& shape : shapes)
        for (int n : {16, 32, 64}) {
            gomb::PixelImage atlas {256, 256};
            atlas.Fill(gomb::ColorI(0xFFFFFFFFul));
            gomb::Pnt2 p[3];
            modelexport::FlattenIntoCell(shape[0], shape[1], shape[2], 64, 0, n, p);
            modelexport::FillCell(atlas, 64, 0, n, p, paint, px, py, b);
            int seen[3] = {0, 0, 0};
            for (unsigned y = 0; y < 256; ++y)
                for (unsigned x = 0; x < 256; ++x) {
                    const gomb::ColorI c = atlas(x, y);
                    if (c == gomb::ColorI(0xFFFFFFFFul))
                        continue;
                    for (int k = 0; k < 3; ++k)
                        seen[k] += c == blocks[k];
                    EXPECT_TRUE(c == blocks[0] || c == blocks[1] || c == blocks[2])
                        << "pixel " << x << "," << y << " of cell side " << n << " sampled outside the blocks";
                }
            for (int k = 0; k < 3; ++k)
                EXPECT_GT(seen[k], 0) << "corner " << k << " of cell side " << n;
        }
}
