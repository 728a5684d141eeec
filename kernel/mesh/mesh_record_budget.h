#pragma once
// How many bytes of vertex and face records the mesh blocks of one read may
// claim. A packed project's body may expand far beyond its file, as blank
// paint pictures do a thousand times; the records of real meshes pack to a
// third at best. A small file whose body repeats one record millions of times
// would make a mesh some twenty times its body in memory (a 46 KB file, 2 GB);
// with a budget in force such a block is refused as its count is read, before
// anything is made for it.
#include <cstdint>
#include <functional>

namespace gomb {

// What a read whose budget grows as its file is decoded may claim in all, asked
// when a claim would bring the total claimed to `wanted` bytes and what was
// granted so far is short of it: it may wait until the decoding has taken
// enough of the file, and gives the bytes it allows then (short of wanted once
// no more of the file will come).
using MeshRecordAllowance = std::function<std::uint64_t(std::uint64_t wanted)>;

// Puts a budget in force for its lifetime (the read of one file); while one is
// in force, another made on the way is none. With an allowance, the budget
// grows to what it gives whenever a claim would pass it.
class MeshRecordBudget {
public:
    explicit MeshRecordBudget(std::uint64_t bytes, MeshRecordAllowance allowance = MeshRecordAllowance());
    ~MeshRecordBudget();
    MeshRecordBudget(const MeshRecordBudget&) = delete;
    MeshRecordBudget& operator=(const MeshRecordBudget&) = delete;

private:
    bool m_installed = false;
};

// Takes count records of recordBytes each from the budget in force; false when
// they pass what is left of it (after asking its allowance for more). True
// whenever no budget is in force.
bool SpendMeshRecords(std::int64_t count, unsigned recordBytes);

} // namespace gomb
