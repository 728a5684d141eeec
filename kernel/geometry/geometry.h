#pragma once
// Every free geometry function of the kernel: angles and distances, side and
// crossing tests, projections and rotations, polygon order, resampling and
// division of polylines, simplification, spline sampling, centres and outlines,
// drawing helpers, index lists, the OBJ face-line reader, line rasterising,
// colour and text conversions, and collision adjustment of outlines.
#include "kernel/geometry/angles_distances.h"
#include "kernel/geometry/centres_bounds.h"
#include "kernel/geometry/colour_conv.h"
#include "kernel/geometry/convex_outline.h"
#include "kernel/geometry/curve_crossings.h"
#include "kernel/geometry/draw_helpers.h"
#include "kernel/geometry/file_name.h"
#include "kernel/geometry/index_lists.h"
#include "kernel/geometry/line_raster.h"
#include "kernel/geometry/loop_quarters.h"
#include "kernel/geometry/loop_resampling.h"
#include "kernel/geometry/obj_face_line.h"
#include "kernel/geometry/point_rotation.h"
#include "kernel/geometry/polygon_collision.h"
#include "kernel/geometry/polygon_order.h"
#include "kernel/geometry/polyline_simplify.h"
#include "kernel/geometry/projection.h"
#include "kernel/geometry/side_tests.h"
#include "kernel/geometry/spline_queries.h"
#include "kernel/geometry/spline_sampling.h"
#include "kernel/geometry/triangle_coords.h"
#include "kernel/geometry/triangle_corner.h"
