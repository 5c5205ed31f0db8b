#include "flaMatrix.h"

#include "flaDump.h"
#include "flaFrame.h"
#include "flaRead.h"
#include "flaSprite.h"
#include "flaUnits.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
// A field's value in its integer form, cut toward zero. The 5-bit width fields hold at most 31 bits, so
// magnitudes are kept below 2^30.
int TruncField(double v)
{
    double const limit = 1073741823.0;
    if (!(v == v))
        return 0;
    if (v > limit)
        v = limit;
    if (v < -limit)
        v = -limit;
    return static_cast<int>(flaStableTrunc(v));
}

int PairWidth(double first, double second)
{
    int const m = TruncField(std::max(std::fabs(first), std::fabs(second)));
    return m == 0 ? 2 : flaDump::GetBitNumber(m) + 1;
}
} // namespace

void flaMatrix::Multiply(flaMatrix const& m1, flaMatrix const& m2)
{
    a = m1.a * m2.a + m1.b * m2.c;
    b = m1.a * m2.b + m1.b * m2.d;
    c = m1.c * m2.a + m1.d * m2.c;
    d = m1.c * m2.b + m1.d * m2.d;
    tx = m1.tx * m2.a + m1.ty * m2.c + m2.tx;
    ty = m1.tx * m2.b + m1.ty * m2.d + m2.ty;
}

bool flaMatrix::operator==(flaMatrix const& other) const
{
    float const mine[6] = {a, b, c, d, tx, ty};
    float const theirs[6] = {other.a, other.b, other.c, other.d, other.tx, other.ty};
    return std::memcmp(mine, theirs, sizeof mine) == 0;
}

bool flaMatrix::ReadFromFile(flaRead& reader)
{
    MATRIX m;
    reader.GetMatrix(&m);
    a = static_cast<float>(m.ScaleX) / 65536.0f;
    b = static_cast<float>(m.RotateSkew0) / 65536.0f;
    c = static_cast<float>(m.RotateSkew1) / 65536.0f;
    d = static_cast<float>(m.ScaleY) / 65536.0f;
    tx = static_cast<float>(m.TranslateX) * reader.translationScale;
    ty = static_cast<float>(m.TranslateY) * reader.translationScale;
    return true;
}

bool flaMatrix::DumpInFile(flaDump& dump) const
{
    // 16.16 fixed point for scale and rotation; twips for the translation.
    double const fixedOne = 65536.0;
    double const twips = 20.0 * dump.GetPixelWidth();
    double const sa = static_cast<double>(a) * fixedOne;
    double const sd = static_cast<double>(d) * fixedOne;
    int const sx = TruncField(sa);
    int const sy = TruncField(sd);
    if (sx == 65536 && sy == 65536)
        dump.Bit(false);
    else
    {
        dump.Bit(true);
        int const n = PairWidth(sa, sd);
        dump.UBits(static_cast<unsigned>(n), 5);
        dump.SBits(sx, n);
        dump.SBits(sy, n);
    }
    double const rb = static_cast<double>(b) * fixedOne;
    double const rc = static_cast<double>(c) * fixedOne;
    int const r0 = TruncField(rb);
    int const r1 = TruncField(rc);
    if (r0 == 0 && r1 == 0)
        dump.Bit(false);
    else
    {
        dump.Bit(true);
        int const n = PairWidth(rb, rc);
        dump.UBits(static_cast<unsigned>(n), 5);
        dump.SBits(r0, n);
        dump.SBits(r1, n);
    }
    double const x = static_cast<double>(tx) * twips;
    double const y = static_cast<double>(ty) * twips;
    int const n = PairWidth(x, y);
    dump.UBits(static_cast<unsigned>(n), 5);
    dump.SBits(TruncField(x), n);
    dump.SBits(TruncField(y), n);
    dump.PadLastByte();
    return true;
}

flaColorXForm::flaColorXForm(short mr, short mg, short mb, short ma, short ar, short ag, short ab, short aa)
    : mul{mr, mg, mb, ma}, add{ar, ag, ab, aa}
{
    hasMultiply = mr != 256 || mg != 256 || mb != 256 || ma != 256;
    hasAdd = ar != 0 || ag != 0 || ab != 0 || aa != 0;
}

bool flaColorXForm::Equal(flaColorXForm const& other) const
{
    if (hasMultiply != other.hasMultiply || hasAdd != other.hasAdd)
        return false;
    for (int i = 0; i < 4; ++i)
    {
        if (hasMultiply && mul[i] != other.mul[i])
            return false;
        if (hasAdd && add[i] != other.add[i])
            return false;
    }
    return true;
}

void flaColorXForm::Compose(flaColorXForm const& inner)
{
    short const oldMul[4] = {mul[0], mul[1], mul[2], mul[3]};
    bool const hadMultiply = hasMultiply;
    if (inner.hasAdd)
    {
        for (int i = 0; i < 4; ++i)
        {
            int const base = hasAdd ? add[i] : 0;
            int const extra = hadMultiply ? oldMul[i] * inner.add[i] / 256 : inner.add[i];
            add[i] = static_cast<short>(base + extra);
        }
        hasAdd = true;
    }
    if (hadMultiply && inner.hasMultiply)
        for (int i = 0; i < 4; ++i)
            mul[i] = static_cast<short>(oldMul[i] * inner.mul[i] / 256);
    else if (inner.hasMultiply)
    {
        for (int i = 0; i < 4; ++i)
            mul[i] = inner.mul[i];
        hasMultiply = true;
    }
}

bool flaColorXForm::ReadFromFile(flaRead& reader, bool withAlpha)
{
    CXFORM cx;
    reader.GetCxform(&cx, withAlpha, hasMultiply, hasAdd);
    mul[0] = cx.ra;
    mul[1] = cx.ga;
    mul[2] = cx.ba;
    mul[3] = cx.aa;
    add[0] = cx.rb;
    add[1] = cx.gb;
    add[2] = cx.bb;
    add[3] = cx.ab;
    return true;
}

bool flaColorXForm::DumpInFile(flaDump& dump) const
{
    dump.Bit(hasAdd);
    dump.Bit(hasMultiply);
    int m = 0;
    for (int i = 0; i < 4; ++i)
    {
        if (hasMultiply)
            m = std::max(m, std::abs(static_cast<int>(mul[i])));
        if (hasAdd)
            m = std::max(m, std::abs(static_cast<int>(add[i])));
    }
    int const n = m == 0 ? 2 : flaDump::GetBitNumber(m) + 1;
    dump.UBits(static_cast<unsigned>(n), 4);
    if (hasMultiply)
        for (short v : mul)
            dump.SBits(v, n);
    if (hasAdd)
        for (short v : add)
            dump.SBits(v, n);
    return true;
}

void flaBoundingBox::SetBounds(double xMin_, double xMax_, double yMin_, double yMax_)
{
    xMin = xMin_;
    xMax = xMax_;
    yMin = yMin_;
    yMax = yMax_;
}

void flaBoundingBox::Update(double x, double y)
{
    xMin = std::min(xMin, x);
    xMax = std::max(xMax, x);
    yMin = std::min(yMin, y);
    yMax = std::max(yMax, y);
}

bool flaMatrices::Static() const
{
    for (flaMatrixLevel const& entry : *this)
        if (*entry.matrix != *front().matrix)
            return false;
    return true;
}

flaMatrix const& flaMatrices::GetStaticMatrix() const
{
    static flaMatrix const kIdentity;
    return empty() ? kIdentity : *front().matrix;
}

void flaCharacterMatrices::Add(flaCharacter* character, flaMatrix* matrix, int level)
{
    if (character->IsSprite() && find(character) == end())
    {
        (*this)[character];
        static_cast<flaSprite*>(character)->AssociateCharacterMatrices(*this, level + 1);
    }
    (*this)[character].push_back(flaMatrixLevel{matrix, static_cast<unsigned int>(level)});
}
