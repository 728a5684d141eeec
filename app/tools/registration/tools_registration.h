#pragma once
// Makes the 3D view create this library's tools. The library does it itself when
// it is loaded; calling it again (after a test replaced a factory) restores them.
void RegisterAtelionTools();
