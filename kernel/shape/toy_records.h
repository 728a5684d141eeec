#pragma once
// The toy records of the project file body: the model record "TOYSIZ " with the
// part count, then one part record per part from "QNTYID " to "ENDTOY".
//
// The writers and readers themselves are members of XSubToy and XToyModel
// (toy_records.cpp); this header holds what they share with their callers and
// tests: the limits a record must keep (the repair of the part links that
// follows a read is in part_links.h).
//
// Counts in a record are never trusted: the readers refuse negative counts and
// counts beyond the limits below, and grow every list value by value as the data
// arrives, so a count larger than the data costs no more memory than the data.
// A record that breaks off before "ENDTOY" is a damaged file, not a short one.
#include <cstdint>

#include "foundation/cvector.h"

namespace gomb {

namespace toyrec {

// The message shown, once, when a part record cannot be read.
extern const char* const kOpenFailedText;

// Files below this version keep the main mesh of a part in the older mesh layout.
constexpr int kFreeVersion = 12000;

// Longest stored name length accepted at all (a name keeps fewer bytes: see
// part_names.h).
constexpr int32_t kMaxNameStored = 1 << 16;
// Most parts in one model record.
constexpr int32_t kMaxParts = 100000;
// Most points in one outline list.
constexpr int64_t kMaxPoints = 1 << 24;
// Most extra meshes of one part.
constexpr int32_t kMaxExtraMeshes = 10000;
// Most children of one part.
constexpr int32_t kMaxChildren = kMaxParts;

} // namespace toyrec

} // namespace gomb
