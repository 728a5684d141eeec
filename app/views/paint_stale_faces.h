#pragma once
// The parts whose paint changed since the 3D view kept its scene, and of each
// the faces whose paint changed, or the whole part where it must be drawn
// whole: a frame over the kept scene draws only these again. A brush stroke
// across every part of a model changes a few hundred faces of each; drawing
// the parts whole again cost more than a whole frame.
#include <cstddef>
#include <vector>

class TexelChanges;
class TexPaint;

// Appends to `out` the faces listed in paint image `image` of the atlas whose
// strip holds a changed texel of that image's picture.
void FacesMeetingChanges(const TexPaint& paint, int image, const TexelChanges& changes, std::vector<int>& out);

class PaintStaleFaces {
public:
    // Notes the part with these faces (in any order, repeats allowed).
    void Add(int part, const std::vector<int>& faces);
    // Notes the part as to be drawn whole.
    void AddWhole(int part);
    void Clear() { m_parts.clear(); }

    bool Empty() const { return m_parts.empty(); }
    // The parts noted, ascending (the whole frame's order).
    std::vector<int> Parts() const;
    bool Whole(int part) const;
    // The part's faces, ascending, each once (none for a part not noted).
    const std::vector<int>& Faces(int part) const;
    // Faces noted over all parts, and parts to be drawn whole.
    std::size_t FaceCount() const;
    int WholeParts() const;

private:
    struct Part {
        int part = -1;
        bool whole = false;
        std::vector<int> faces;
    };
    Part& Of(int part);
    const Part* Find(int part) const;

    std::vector<Part> m_parts; // ascending by part
};
