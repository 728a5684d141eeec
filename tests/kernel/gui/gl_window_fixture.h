#pragma once
// A compatibility-profile OpenGL 2.1 context made current on a small window, for
// the tests that draw with the fixed-function pipeline and read back what was
// drawn.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <memory>

#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <QWindow>

namespace glfix {

// The GL driver is unloaded at exit before the leak checker reports, which then
// cannot name the driver's own allocations and so cannot suppress them: keep the
// driver's libraries loaded for the life of the process.
inline void PinGlDriver()
{
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const char* name = info->dlpi_name;
            if (name != nullptr && (std::strstr(name, "gallium") || std::strstr(name, "_dri.so")))
                dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

// Creates a size × size window and a context on it (with a 24-bit depth buffer
// when depth is set) and makes the context current.
inline ::testing::AssertionResult OpenGlWindow(std::unique_ptr<QWindow>& surface,
                                               std::unique_ptr<QOpenGLContext>& context, int size, bool depth)
{
    QSurfaceFormat fmt;
    fmt.setRenderableType(QSurfaceFormat::OpenGL);
    fmt.setProfile(QSurfaceFormat::CompatibilityProfile);
    fmt.setVersion(2, 1);
    if (depth)
        fmt.setDepthBufferSize(24);
    surface = std::make_unique<QWindow>();
    surface->setSurfaceType(QSurface::OpenGLSurface);
    surface->setFormat(fmt);
    surface->resize(size, size);
    surface->create();
    context = std::make_unique<QOpenGLContext>();
    context->setFormat(fmt);
    if (!context->create())
        return ::testing::AssertionFailure() << "no OpenGL context";
    if (!context->makeCurrent(surface.get()))
        return ::testing::AssertionFailure() << "the OpenGL context cannot be made current";
    PinGlDriver();
    return ::testing::AssertionSuccess();
}

} // namespace glfix
