#pragma once
// Registers the cursors of the 3D and the flat view under their ids (once; needs
// the application object).
void RegisterViewCursors();
