#pragma once
// gomb::XToyModel: the design a document holds. The ordered array of parts, held by
// value (a part's position is its part index), the parts picked by the user, and
// the operations that must keep the parents' and children's links consistent:
// look-up by id, bounding boxes, placing a part with all its descendants and
// deleting a part.
//
// Links are part indices and come from project files unchecked: every operation
// here checks each index before it uses it, and the operations that follow the
// child links visit each part at most once, so a cycle of links or an index
// outside the array never makes them run away.
#include <cstdint>
#include <string>

#include "foundation/ctrl_entity.h"
#include "foundation/cvector.h"
#include "foundation/points.h"
#include "kernel/shape/xsubtoy.h"

namespace gomb {

class CStreamI;
class CStreamO;
class TScene;

class XToyModel {
public:
    static constexpr uint32_t kClassID = classid::XToyModel;
    // How far from the origin, on each axis, a part can lie and still be seen:
    // the box of the parts starts from it, and the view's fit and drawing keep
    // their precision within it. A part at 1e12 showed nothing, even after the fit.
    static constexpr double kReach = 1000000.0;

    XToyModel() = default;
    XToyModel(const XToyModel&) = default;
    XToyModel& operator=(const XToyModel&) = default;
    ~XToyModel() = default;

    uint32_t ClassID() const { return kClassID; }
    int size() const { return static_cast<int>(subToys.size()); }
    // Destroys every part; the two index lists and the flag stay.
    void clear() { subToys.clear(); }
    void SetModifiedFlag(bool on) { modifiedFlag = on; }
    bool GetModifiedFlag() const { return modifiedFlag; }

    // Moves part idx and all its descendants by v; nothing for an index outside the
    // array.
    void TransSubToy(int idx, Pnt3 v);
    // Turns part idx and all its descendants about centre (see XSubToy::RotateSubToy).
    void RotateSubToy(int idx, Pnt3 centre, float a, float b);

    // Box of all parts' main meshes, computing each box that is not valid: (minimum
    // x, maximum x, maximum y, minimum y, maximum z, minimum z). All zero for a model
    // without parts. The running extremes start at -/+1,000,000. Always true.
    bool GetToyBox(double& o1, double& o2, double& o3, double& o4, double& o5, double& o6);
    // The same over the parts listed in selIdx; entries that are no part index are
    // skipped. With nothing selected, the inverted starting box
    // (1e6, -1e6, -1e6, 1e6, -1e6, 1e6). Always true.
    bool GetToyBoxOfSelected(double& o1, double& o2, double& o3, double& o4, double& o5, double& o6);
    // Whether every vertex of every part's main mesh lies within kReach of the
    // origin on each axis.
    bool WithinReach() const;
    // Index of the first part with the given id, -1 when none.
    int GetToyIdxBasedonToyID(int id) const;
    // Removes part idx: its children lose their parent, later parts move down one
    // place, every link is renumbered and links to the removed part are dropped;
    // both index lists are emptied. An index outside the array changes nothing.
    // Always true.
    bool DeleteOneModel(int idx);

    // The model record "TOYSIZ ", the part count and "\n", then every part's record
    // in the current layout. Stream write faults propagate. Always true.
    bool SaveToy(CStreamO& out, TScene& scene);
    // Reads the model record into an empty model: false without the tag "TOYSIZ"
    // or with a count that is negative, beyond the limit or cut short (stream faults
    // here propagate). Each part record is read with the reader its version needs
    // and appended; the first part that fails ends the reading with false, keeping
    // only the parts before it. The parent and child links are repaired
    // (RepairPartLinks) in both cases. pass goes unchanged to the nested readers.
    bool LoadToy(CStreamI& in, TScene& scene, int version, std::string pass, bool binary);

    cvector<XSubToy> subToys; // the parts; a part's position is its part index
    cvector<int> selIdx;      // selected parts, in the order picked
    cvector<int> pickIdx;     // the part under the cursor while a stroke is dragged
    bool modifiedFlag = false;

private:
    // Calls visit for part idx and then, depth first in list order, for every part
    // below it, each part at most once; indices outside the array are skipped.
    template <typename Visit>
    void ForSubtree(int idx, Visit visit);
    // Folds the main-mesh box of part i into the running extremes.
    void FoldBox(int i, Pnt3& max, Pnt3& min);
};

} // namespace gomb
