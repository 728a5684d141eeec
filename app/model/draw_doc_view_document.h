#pragma once
// The document as its two views see it.
#include "app/model/view_document.h"

class CDrawDoc;

class DrawDocViewDocument : public ViewDocument {
public:
    explicit DrawDocViewDocument(CDrawDoc& doc) : m_doc(doc) {}

    gomb::XToyModel& Model() override;
    gomb::TScene& Scene() override;
    CBaseOperation& Operations() override;
    double ModelScale() const override;
    // A background picture is present while its scene texture exists and the
    // picture has pixels; its size is that of the full picture, not the texture's.
    bool HasBackgroundPicture() const override;
    int PictureWidth() const override;
    int PictureHeight() const override;
    int PictureTexture() const override;
    int MappedPictureTexture() const override;
    void SetViewCorners(const gomb::Pnt3& corner0, const gomb::Pnt3& corner1) override;
    void Undo() override;
    void Redo() override;

private:
    CDrawDoc& m_doc;
};
