#pragma once
// What the 3D view and the flat view read and change of their document: the toy
// model, the scene with its textures, the unit, precision and grid settings, the
// background picture and the two view corners. The document implements it (tests
// stand in for it), so that the views' logic can be tested without the rest of it.
#include "foundation/points.h"

class CBaseOperation;

namespace gomb {
class TScene;
class XToyModel;
}

class ViewDocument {
public:
    virtual ~ViewDocument() = default;

    virtual gomb::XToyModel& Model() = 0;
    virtual gomb::TScene& Scene() = 0;
    // Unit scale, precision and grid size.
    virtual CBaseOperation& Operations() = 0;
    // The factor between model units and the user's model size.
    virtual double ModelScale() const = 0;

    // The background picture: whether one is loaded, its size in pixels and the
    // scene textures of the picture and of the mapped picture region (-1 for none).
    virtual bool HasBackgroundPicture() const = 0;
    virtual int PictureWidth() const = 0;
    virtual int PictureHeight() const = 0;
    virtual int PictureTexture() const = 0;
    virtual int MappedPictureTexture() const = 0;

    // The model points under the top-left and bottom-right window corners at the
    // default zoom, which the mesh fitting measures with.
    virtual void SetViewCorners(const gomb::Pnt3& corner0, const gomb::Pnt3& corner1) = 0;

    virtual void Undo() = 0;
    virtual void Redo() = 0;
};
