#pragma once
// A part's texture paint started afresh in one plain colour.
#include <cstdint>

class CDrawDoc;

// Gives the main mesh of part `part` a fresh paint atlas in which every face has
// the colour (a Windows colour reference, red in the low byte): the colour is
// found or added in the document's palette, and the scene's palette texture is
// made first when the scene has none. What was painted is dropped. Nothing for an
// index that is no part.
void InitSubToyTexPaint(CDrawDoc& doc, int part, std::uint32_t colorRef);
