#pragma once
// The modelling kernel's own application object: one instance, constructed when
// the library is loaded. It does nothing at start-up beyond succeeding.
class CMeshwerkApp {
public:
    CMeshwerkApp() = default;
    bool InitInstance() { return true; }
};

// The library's instance.
CMeshwerkApp& MeshwerkApp();
