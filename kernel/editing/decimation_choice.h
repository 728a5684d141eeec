#pragma once
// How the decimation (decimation.h) finds the edge it collapses next.
//
// The next edge to collapse is the shortest eligible one, ties to the lowest
// index. An edge is eligible when it is not removed, is not the edge examined
// last, and was not refused unless an end has changed since. Two ways of finding
// it give the same sequence of collapses:
// - EdgeChoice::Queue: a priority queue keyed by (current length, index); every
//   change of an edge's length, and every refused edge that becomes eligible
//   again, pushes a fresh entry that replaces the edge's older ones, and those
//   are dropped when they come to the top. Cost per collapse is logarithmic in
//   the edge count.
// - EdgeChoice::Scan: every edge is looked at for every collapse. Kept as the
//   reference the queue is checked against.

namespace gomb {
namespace editing {

enum class EdgeChoice { Queue, Scan };

} // namespace editing
} // namespace gomb
