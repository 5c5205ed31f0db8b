#pragma once
// The small value types SWF records embed: the placement matrix, the colour transform and the rectangle,
// and the collections with which the reader finds characters always placed with the same matrix.

#include <map>
#include <vector>

class flaCharacter;
class flaDump;
class flaRead;

// x' = a.x + c.y + tx, y' = b.x + d.y + ty; translations in normalised units (1.0 = the movie width).
class flaMatrix
{
public:
    flaMatrix() = default;
    flaMatrix(float a_, float b_, float c_, float d_, float tx_, float ty_)
        : a(a_), b(b_), c(c_), d(d_), tx(tx_), ty(ty_)
    {
    }

    // This = first applied, then second. This may not be one of the operands.
    void Multiply(flaMatrix const& first, flaMatrix const& second);
    // Bit patterns compared, so -0.0 and +0.0 differ.
    bool operator==(flaMatrix const& other) const;
    bool operator!=(flaMatrix const& other) const { return !(*this == other); }
    bool ReadFromFile(flaRead& reader);
    bool DumpInFile(flaDump& dump) const;

    float a = 1.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 1.0f;
    float tx = 0.0f;
    float ty = 0.0f;
};

// Multiply terms in 8.8 fixed point (256 = 1.0); terms that are written must stay below 16384 in magnitude.
class flaColorXForm
{
public:
    flaColorXForm() = default;
    flaColorXForm(short mr, short mg, short mb, short ma, short ar, short ag, short ab, short aa);

    bool Equal(flaColorXForm const& other) const;
    // This = inner applied first, then this.
    void Compose(flaColorXForm const& inner);
    void Reset() { hasMultiply = hasAdd = false; }
    bool ReadFromFile(flaRead& reader, bool withAlpha);
    bool DumpInFile(flaDump& dump) const;

    bool hasMultiply = false;
    bool hasAdd = false;
    // Red, green, blue, alpha.
    short mul[4] = {256, 256, 256, 256};
    short add[4] = {0, 0, 0, 0};
};

// In pixels; empty until a point is added.
class flaBoundingBox
{
public:
    void SetBounds(double xMin_, double xMax_, double yMin_, double yMax_);
    void Update(double x, double y);

    double xMin = 999999999.0;
    double xMax = -999999999.0;
    double yMin = 999999999.0;
    double yMax = -999999999.0;
};

struct flaMatrixLevel
{
    flaMatrix* matrix = nullptr;
    // 0 on the main timeline, one more per enclosing sprite.
    unsigned int level = 0;
};

class flaMatrices : public std::vector<flaMatrixLevel>
{
public:
    bool Static() const;
    flaMatrix const& GetStaticMatrix() const;
};

class flaCharacterMatrices : public std::map<flaCharacter*, flaMatrices>
{
public:
    // A sprite's own placements are collected once, the first time the sprite is met.
    void Add(flaCharacter* character, flaMatrix* matrix, int level);
};
