#pragma once
// The frame interface: the child frame registers itself with the project manager
// through it while it exists.

class CSysNotify {
public:
    CSysNotify() = default;
    CSysNotify(const CSysNotify&) = default;
    CSysNotify& operator=(const CSysNotify&) = default;
    // The module the frame belongs to; the project manager keeps unit and grid for 0.
    virtual int GetModuleID() = 0;
    virtual ~CSysNotify() = 0;
};
