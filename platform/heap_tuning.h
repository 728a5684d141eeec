#pragma once
// How the C library's allocator treats the large arrays of a model.

namespace platform {

// Keeps freed memory of up to a gigabyte in the process for reuse instead of
// handing it back to the system at once. Opening, closing and undoing
// a project free and allocate arrays of many megabytes (meshes, paint records,
// undo steps); when each such array is mapped afresh, touching its pages costs
// more than reading the model. The heaps also grow in large steps, so that the
// threads of an open seldom ask the system for more. Call once at program
// start, before the first model is built. Returns false when the allocator
// refused a setting.
bool KeepFreedMemoryForReuse();

} // namespace platform
