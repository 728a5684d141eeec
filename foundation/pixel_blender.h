#pragma once
// Blenders: function objects that combine one source pixel into one
// destination pixel (channels blue, green, red, alpha). They carry no state and
// may be shared.
#include "foundation/color.h"

namespace gomb {

class PixelBlender {
public:
    virtual ~PixelBlender() = default;
    virtual void operator()(ColorI& dst, const ColorI& src) = 0;
};

// dst := src
class CopyBlendFunction : public PixelBlender {
public:
    void operator()(ColorI& dst, const ColorI& src) override;
};

// Each channel: min(dst + src, 255).
class AddBlendFunction : public PixelBlender {
public:
    void operator()(ColorI& dst, const ColorI& src) override;
};

// Each channel: dst - src when src < dst, else 0.
class DecBlendFunction : public PixelBlender {
public:
    void operator()(ColorI& dst, const ColorI& src) override;
};

// Colour channels: (src * A + dst * (255 - A)) / 256 with A the source alpha;
// alpha: min(dst alpha + A, 255).
class AlphaBlendFunction : public PixelBlender {
public:
    void operator()(ColorI& dst, const ColorI& src) override;
};

} // namespace gomb
