#pragma once
// The button pictures of the toolbars: one drawing per command, kept as SVG in
// the library's resources (resources/toolbar/<name>.svg) and rendered at the
// screen's pixel density, so that they stay sharp at any device pixel ratio.
// A document toolbar takes them as one strip, cut into cells by CToolBar24; the
// program's own toolbar takes single icons.
#include <QIcon>
#include <QImage>
#include <QSize>

#include <string>
#include <vector>

#include "viewlib/toolbar_24.h"

// The picture's name of a command of the document window ("file_new" for New);
// empty for a command without one.
std::string ToolbarImageName(unsigned commandId);

// True when the library holds a drawing of that name.
bool HasToolbarImage(const std::string& name);

// The drawing of that name in a transparent picture of size x scale pixels that
// carries the device pixel ratio scale; null when there is no such drawing.
QImage RenderToolbarImage(const std::string& name, const QSize& size, int scale);

// The strip of a toolbar: one 36 x 36 cell per button (separators, 0, take
// none), in button order, drawn at scale (device pixels per pixel) on a
// transparent ground. A command without a drawing leaves its cell empty.
// A strip drawn ahead for the same buttons and scale is taken (waited for when
// still being drawn); the next call draws anew.
QImage ToolbarStrip(const std::vector<unsigned>& buttons, int scale);
// The colour a document toolbar's strip is processed on: black, which no
// picture uses.
constexpr COLORREF kToolbarBackground = 0x000000;
// A document toolbar's images in their three states, made from its strip on
// kToolbarBackground. Images made ahead for the same buttons and scale are taken
// like the strip (the strip drawn ahead with them serves this request).
CToolBar24::ImageSet ToolbarImageSet(const std::vector<unsigned>& buttons, int scale);
// Starts drawing these strips, and making their toolbar images, on pool threads
// beside the start, for the toolbars that ask for them later.
void DrawToolbarStripsAhead(const std::vector<std::vector<unsigned>>& strips, int scale);

// An icon of the drawing of that name at size, with pixmaps for device pixel
// ratios 1 to 3, each drawn when first needed; null when there is no such
// drawing.
QIcon ToolbarIcon(const std::string& name, const QSize& size);

// The whole device pixel ratio to draw for on a screen of that ratio (at least 1).
int ToolbarScale(double devicePixelRatio);
