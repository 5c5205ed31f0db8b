#pragma once
// The value and handle types importer plug-ins and the application share. Plug-ins are built apart from the
// application, with the same compiler and C++ ABI, so the layout of every type here is fixed: the
// static_asserts below pin the sizes and offsets a plug-in relies on.

#include <cstddef>
#include <cstdint>

// A file's absolute POSIX path in UTF-16, ended by a zero unit.
typedef char16_t SDK_FileSpec[1024];

// A point in model units.
struct SDK_Point
{
    float x;
    float y;
};

// A bounding box in model units; the corners mean nothing when it is empty.
struct SDK_box
{
    bool empty;
    float minX;
    float minY;
    float maxX;
    float maxY;
};

// An affine transform: the four values of the linear part, then the translation.
struct SDK_Matrix2x3
{
    double m[6] = {1.0, 0.0, 0.0, 1.0, 0.0, 0.0};
};

// One pixel or colour; a new one is opaque black.
template <typename T> struct SDK_RGBA_Base
{
    T red = 0;
    T green = 0;
    T blue = 0;
    T alpha = 255;
};

// A gradient of up to eight markers. Kind 0 is radial, any other kind linear.
struct SDK_Gradient
{
    static constexpr int kMaxMarkers = 8;

    std::int32_t kind = 0;
    std::int32_t markerCount = 0;
    SDK_RGBA_Base<unsigned char> colors[kMaxMarkers];
    float positions[kMaxMarkers] = {};

    // Marker by marker over the markers both hold, position first, then red, green, blue and alpha; then the
    // marker count and the kind, so that different gradients never compare equal.
    bool operator<(SDK_Gradient const& other) const
    {
        int const common = markerCount < other.markerCount ? markerCount : other.markerCount;
        for (int i = 0; i < common && i < kMaxMarkers; ++i)
        {
            if (positions[i] != other.positions[i])
                return positions[i] < other.positions[i];
            SDK_RGBA_Base<unsigned char> const& a = colors[i];
            SDK_RGBA_Base<unsigned char> const& b = other.colors[i];
            if (a.red != b.red)
                return a.red < b.red;
            if (a.green != b.green)
                return a.green < b.green;
            if (a.blue != b.blue)
                return a.blue < b.blue;
            if (a.alpha != b.alpha)
                return a.alpha < b.alpha;
        }
        if (markerCount != other.markerCount)
            return markerCount < other.markerCount;
        return kind < other.kind;
    }
};

// Handles the application gives out; opaque to a plug-in.
class SDK_Palette;
class SDK_ColorID;
class SDK_GradientID;
class SDK_TextureID;
class SDK_ShaderID;
class SDK_LayerID;
class SDK_StrokeID;

static_assert(sizeof(char16_t) == 2 && sizeof(SDK_FileSpec) == 2048);
static_assert(sizeof(SDK_Point) == 8 && offsetof(SDK_Point, y) == 4);
static_assert(sizeof(SDK_box) == 20 && offsetof(SDK_box, minX) == 4 && offsetof(SDK_box, maxY) == 16);
static_assert(sizeof(SDK_Matrix2x3) == 48);
static_assert(sizeof(SDK_RGBA_Base<unsigned char>) == 4 &&
              offsetof(SDK_RGBA_Base<unsigned char>, alpha) == 3);
static_assert(sizeof(SDK_RGBA_Base<short>) == 8 && offsetof(SDK_RGBA_Base<short>, alpha) == 6);
static_assert(sizeof(SDK_Gradient) == 72 && offsetof(SDK_Gradient, markerCount) == 4 &&
              offsetof(SDK_Gradient, colors) == 8 && offsetof(SDK_Gradient, positions) == 40);
