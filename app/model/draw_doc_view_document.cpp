/*
 * Passes what the views ask for on to one CDrawDoc, held by reference, which must therefore
 * outlive this object. Model and scene are handed out as the document's own, so a change made
 * through them takes effect there at once.
 */
#include "app/model/draw_doc_view_document.h"

#include "app/model/draw_doc.h"

gomb::XToyModel& DrawDocViewDocument::Model()
{
    return m_doc.m_model;
}

gomb::TScene& DrawDocViewDocument::Scene()
{
    return m_doc.m_scene;
}

CBaseOperation& DrawDocViewDocument::Operations()
{
    return m_doc;
}

double DrawDocViewDocument::ModelScale() const
{
    return m_doc.m_modelScale;
}

bool DrawDocViewDocument::HasBackgroundPicture() const
{
    // The sign test comes first: -1, as OnNewDocument sets it, would become a huge index once cast
    // to unsigned.
    return m_doc.m_bgTexture >= 0 && m_doc.m_scene.GetTexture(unsigned(m_doc.m_bgTexture)) != nullptr
        && !m_doc.m_bgImage.Empty();
}

int DrawDocViewDocument::PictureWidth() const
{
    return HasBackgroundPicture() ? int(m_doc.m_bgImage.Width()) : 0;
}

int DrawDocViewDocument::PictureHeight() const
{
    return HasBackgroundPicture() ? int(m_doc.m_bgImage.Height()) : 0;
}

// The stored index as it is, -1 included, without the checks of HasBackgroundPicture.
int DrawDocViewDocument::PictureTexture() const
{
    return m_doc.m_bgTexture;
}

int DrawDocViewDocument::MappedPictureTexture() const
{
    return m_doc.m_mapTexture;
}

void DrawDocViewDocument::SetViewCorners(const gomb::Pnt3& corner0, const gomb::Pnt3& corner1)
{
    m_doc.m_viewCorner0 = corner0;
    m_doc.m_viewCorner1 = corner1;
}

void DrawDocViewDocument::Undo()
{
    m_doc.Undo();
}

void DrawDocViewDocument::Redo()
{
    m_doc.Redo();
}
