#pragma once
// How many bytes of vertex and face records the mesh blocks of one read may
// claim. A packed project's body may expand far beyond its file, as blank
// paint pictures do a thousand times; the records of real meshes pack to a
// third at best. A small file whose body repeats one record millions of times
// would make a mesh some twenty times its body in memory (a 46 KB file, 2 GB);
// with a budget in force such a block is refused as its count is read, before
// anything is made for it.
#include <cstdint>

namespace gomb {

// Puts a budget in force for its lifetime (the read of one file); while one is
// in force, another made on the way is none.
class MeshRecordBudget {
public:
    explicit MeshRecordBudget(std::uint64_t bytes);
    ~MeshRecordBudget();
    MeshRecordBudget(const MeshRecordBudget&) = delete;
    MeshRecordBudget& operator=(const MeshRecordBudget&) = delete;

private:
    bool m_installed = false;
};

// Takes count records of recordBytes each from the budget in force; false when
// they pass what is left of it. True whenever no budget is in force.
bool SpendMeshRecords(std::int64_t count, unsigned recordBytes);

} // namespace gomb
