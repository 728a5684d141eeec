#pragma once
// Colours: ColorI, four bytes stored blue, green, red, alpha (read as one
// little-endian 32-bit value: 0xAARRGGBB), and ColorF, four floats.
// Default construction leaves the values unset: assign before reading.

namespace gomb {

class ColorI {
public:
    unsigned char b, g, r, a; // storage order

    ColorI() {}
    ColorI(unsigned char red, unsigned char green, unsigned char blue, unsigned char alpha)
        : b(blue), g(green), r(red), a(alpha)
    {
    }
    // The packed value 0xAARRGGBB; bits above the lowest 32 are ignored.
    ColorI(unsigned long v)
        : b((unsigned char)(v & 0xFF)), g((unsigned char)((v >> 8) & 0xFF)),
          r((unsigned char)((v >> 16) & 0xFF)), a((unsigned char)((v >> 24) & 0xFF))
    {
    }

    void Set(unsigned char red, unsigned char green, unsigned char blue, unsigned char alpha)
    {
        r = red;
        g = green;
        b = blue;
        a = alpha;
    }

    // The packed value 0xAARRGGBB (always below 2^32).
    operator unsigned long() const
    {
        return (unsigned long)b | ((unsigned long)g << 8) | ((unsigned long)r << 16)
            | ((unsigned long)a << 24);
    }

    // Stored byte i: 0 blue, 1 green, 2 red, 3 alpha.
    unsigned char& operator[](int i) { return i == 0 ? b : (i == 1 ? g : (i == 2 ? r : a)); }
    const unsigned char& operator[](int i) const
    {
        return i == 0 ? b : (i == 1 ? g : (i == 2 ? r : a));
    }

    // These three ignore alpha.
    bool IsBlack() const { return r == 0 && g == 0 && b == 0; }
    bool IsWhite() const { return r == 255 && g == 255 && b == 255; }
    bool IsTrans() const { return a == 0; }

    void InvertRGB()
    {
        r = (unsigned char)(255 - r);
        g = (unsigned char)(255 - g);
        b = (unsigned char)(255 - b);
    }
    ColorI GetInvertRGB() const
    {
        ColorI c(*this);
        c.InvertRGB();
        return c;
    }

    // Hue in degrees [0, 360), saturation and value in [0, 1]. A grey (black
    // included) has saturation 0 and hue 240.
    void HSV(double& h, double& s, double& v) const;
    void YUV(double& y, double& u, double& v) const;
    // Sets red, green and blue from Y, U, V (clamped to bytes) and alpha to 255.
    void FromYUV(double y, double u, double v);
};

static_assert(sizeof(ColorI) == 4, "a ColorI is one 32-bit pixel");

class ColorF {
public:
    float v[4];

    ColorF() {}
    ColorF(float e0, float e1, float e2, float e3) : v{e0, e1, e2, e3} {}

    void Set(float e0, float e1, float e2, float e3)
    {
        v[0] = e0;
        v[1] = e1;
        v[2] = e2;
        v[3] = e3;
    }

    float& operator[](int i) { return v[i]; }
    const float& operator[](int i) const { return v[i]; }

    // Elements 0, 1, 2 as shares of their sum, scaled to 255, into the stored
    // bytes 0, 1, 2 (blue, green, red) of out; out's alpha is kept.
    void ConvertToColorI(ColorI& out) const;
};

} // namespace gomb
