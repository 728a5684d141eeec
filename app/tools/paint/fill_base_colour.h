#pragma once
// A part's own colour after a fill or a merge painted over it.
class ToolDocument;

// Makes palette colour colourIndex the part's colour when more of its plain
// faces show it than show the part's colour; whether it did. False for a part
// the model does not have.
bool UpdateBaseColorAfterFill(ToolDocument& doc, int part, int colourIndex);
