#pragma once
// Paint images are scene textures of 512 x 512 texels that the atlases of the
// parts' meshes name (every texture after the palette texture except the
// background and the mapped picture). Edits that give a mesh a new atlas, undo
// and redo, and deleting parts leave textures that no atlas names any more.
// Their slots are kept, so that every index an undo snapshot holds stays valid
// (a snapshot puts its own copy of the texels back into the slot it came
// from), but their texels are freed.
class CDrawDoc;

// Frees the texels of every paint image that no part's mesh names; returns how
// many were freed now. Textures already empty are not counted.
int ReleaseUnusedPaintImages(CDrawDoc& doc);
