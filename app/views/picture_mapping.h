#pragma once
// A picture region mapped onto the model: the region cut from a picture (its
// outline with the picture coordinates of its points), where it is placed over
// the model (moved, turned, scaled by the mapping's drags) and the picture's
// frame. The view owns one, draws it while it is placed and hands it to its
// tools (ToolView::Mapping). Begin places a region and End takes it away, so
// that the region, its placement, whether it is placed and how the next region
// is outlined change together.
#include "foundation/cvector.h"
#include "foundation/points.h"

class PictureMapping {
public:
    // How a press outlines the next region while none is placed: 0 with a
    // rectangle band, 1 with an ellipse band, 2 free-hand.
    int Shape() const { return m_shape; }
    // A region is placed over the model and drawn there.
    bool Active() const { return m_active; }

    // A region cut from a picture: its outline, the picture coordinates (u, v)
    // of each outline point, and its centre.
    struct Region {
        gomb::cvector<gomb::Pnt3> outline;
        gomb::cvector<double> texCoords;
        gomb::Pnt3 centre;
    };
    // Places `region` over the model, not yet moved, turned or scaled, in the
    // picture's frame (model x and y); shape is how the next region will be
    // outlined.
    void Begin(const Region& region, const gomb::Pnt3& frameCentre_, float frameHalfWidth_, float frameHalfHeight_,
        int shape)
    {
        outline = region.outline;
        texCoords = region.texCoords;
        centre = region.centre;
        offset = gomb::Pnt3(0, 0, 0);
        scale = 1.0f;
        angle = 0.0f;
        frameCentre = frameCentre_;
        frameHalfWidth = frameHalfWidth_;
        frameHalfHeight = frameHalfHeight_;
        m_shape = shape;
        m_active = true;
    }
    // A press while no region is placed outlines the next one free-hand.
    void OutlineFreeHand()
    {
        if (!m_active)
            m_shape = 2;
    }
    // The placed region leaves the model.
    void End() { m_active = false; }

    // ---- the region placed (set by Begin)
    gomb::cvector<gomb::Pnt3> outline;
    gomb::cvector<double> texCoords; // (u, v) per outline point
    gomb::Pnt3 centre;
    // ---- its placement (the mapping's drags move, turn and scale it)
    gomb::Pnt3 offset;
    float scale = 1.0f;
    float angle = 0.0f;
    // ---- the picture's frame in model x and y, fixed when the mapping begins
    gomb::Pnt3 frameCentre;
    float frameHalfWidth = 0.0f;
    float frameHalfHeight = 0.0f;
    // The scene texture that holds dropped pictures (-1 before the first):
    // a drop never writes into the background picture's texture.
    int droppedTexture = -1;

private:
    int m_shape = 0;
    bool m_active = false;
};
