// The views reach the real document through its view-side face.
#include <gtest/gtest.h>

#include "app/model/draw_doc.h"
#include "app/model/draw_doc_view_document.h"
#include "services/sys_manager.h"

TEST(DrawDocViewDocument, ForwardsToTheDocument)
{
    CDrawDoc doc;
    DrawDocViewDocument v(doc);
    EXPECT_EQ(&v.Model(), &doc.m_model);
    EXPECT_EQ(&v.Scene(), &doc.m_scene);
    EXPECT_EQ(&v.Operations(), static_cast<CBaseOperation*>(&doc));
    doc.m_modelScale = 2.5;
    EXPECT_EQ(v.ModelScale(), 2.5);
    v.SetViewCorners(gomb::Pnt3(1, 2, 3), gomb::Pnt3(4, 5, 6));
    EXPECT_EQ(doc.m_viewCorner0.y, 2);
    EXPECT_EQ(doc.m_viewCorner1.z, 6);

    // No picture until its texture exists and the picture has pixels; the size
    // is the full picture's, not the resampled texture's.
    EXPECT_FALSE(v.HasBackgroundPicture());
    doc.m_bgTexture = 3;
    doc.m_bgImage.SetSize(800, 600);
    EXPECT_FALSE(v.HasBackgroundPicture());
    EXPECT_EQ(v.PictureWidth(), 0);
    const unsigned t = doc.m_scene.CreateTexture();
    doc.m_scene.GetTexture(t)->Reload(false);
    doc.m_bgTexture = int(t);
    doc.m_mapTexture = 7;
    doc.m_bgImage.Clear();
    EXPECT_FALSE(v.HasBackgroundPicture());
    doc.m_bgImage.SetSize(800, 600);
    EXPECT_TRUE(v.HasBackgroundPicture());
    EXPECT_EQ(v.PictureWidth(), 800);
    EXPECT_EQ(v.PictureHeight(), 600);
    EXPECT_EQ(v.PictureTexture(), int(t));
    EXPECT_EQ(v.MappedPictureTexture(), 7);
    // Undo and redo without steps change nothing.
    v.Undo();
    v.Redo();
    EXPECT_EQ(doc.m_model.size(), 0);
    CSysManager::GetInstance()->CloseProject(false);
}
