#pragma once
// Small value types shared by the canvases, the front end and the recorded canvas objects: texture
// coordinates, the array holder of recorded data, the texture handle a canvas owns, and the new colour of
// one recorded colour id (input of recolouring).

#include "SmPtr.h"
#include "VS_CanvasObjId.h"
#include "VS_RGBA.h"

#include <vector>

class VS_Canvas;

// Two-dimensional texture coordinate of one vertex.
struct VS_TextureCoord
{
    float s = 0.0f;
    float t = 0.0f;

    bool operator==(VS_TextureCoord const& other) const = default;
};

// A thin owner of a standard vector, as the recorded arrays are kept.
template <class T> class VS_ArrayType : public std::vector<T>
{
public:
    using std::vector<T>::vector;
};

// A texture owned by a canvas, shared through counted pointers (VS_TexturePtr).
class VS_CanvasTextureObj
{
public:
    virtual ~VS_CanvasTextureObj();
    // Binds the texture for the following primitives: repeat wraps instead of clamping, modulate multiplies
    // by the vertex colour instead of replacing it. The second flag carries no behaviour.
    virtual void MakeCurrent(bool repeat, bool unused, bool modulate, VS_Canvas* canvas) const = 0;
    // Bytes of texture memory, for memory accounting.
    virtual int size() const = 0;
    // The name under which the canvas's UpdateTexture finds the texture to rewrite in place; 0 for a
    // texture that cannot be updated that way (its owner then makes a new one).
    virtual unsigned GetName() const { return 0; }
};

using VS_TexturePtr = SmPtr<VS_CanvasTextureObj>;

// The new colour of one recorded colour id: its plain colour, the canvas object of its gradient or texture
// shader (0 for a plain colour) and whether that fill follows the drawing's deformation.
struct VS_ColorRef
{
    VS_ColorRef() = default;
    explicit VS_ColorRef(unsigned id) : m_colorId(id) {}
    VS_ColorRef(unsigned id, VS_RGBA const& colour, VS_CanvasObjId const& canvasObjId, bool deformable)
        : m_colorId(id), m_color(colour), m_canvasObjId(canvasObjId), m_deformable(deformable)
    {
    }

    bool operator<(VS_ColorRef const& other) const { return m_colorId < other.m_colorId; }

    unsigned m_colorId = 0;
    VS_RGBA m_color;
    VS_CanvasObjId m_canvasObjId;
    bool m_deformable = false;
};
