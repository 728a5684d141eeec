#pragma once
// Makes the 3D view create this library's tools: the program calls it once at
// start, before the first document window opens (tests call it in their set-up).
void RegisterAtelionTools();
