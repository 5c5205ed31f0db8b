#pragma once
// A minimal drawing context on a painter, for texture thumbnails; the GUI's
// full device context derives from it. Every drawn coordinate is offset by the
// origin and must lie in -16384 .. 16383.

#include "PL_Bitmap.h"
#include "UT_Point.h"

class QPainter;

class PL_DeviceContextSimple
{
public:
    static constexpr int kMinCoord = -16384;
    static constexpr int kMaxCoord = 16383;

    PL_DeviceContextSimple() = default;
    // Uses the painter without owning it.
    explicit PL_DeviceContextSimple(QPainter* painter);
    PL_DeviceContextSimple(PL_DeviceContextSimple const&) = delete;
    PL_DeviceContextSimple& operator=(PL_DeviceContextSimple const&) = delete;
    virtual ~PL_DeviceContextSimple();

    // Paints on the bitmap's pixmap with a painter of our own, which keeps the
    // pixmap alive while it paints. An invalid bitmap leaves no painter.
    PL_DeviceContextSimple& Create(PL_Bitmap const& bitmap);

    QPainter* GetPainter() const { return m_painter; }
    // Deletes an owned painter, then uses this one without owning it.
    void SetPainter(QPainter* painter);

    UT_Point const& GetOrigin() const { return m_origin; }
    void SetOrigin(UT_Point const& origin) { m_origin = origin; }
    UT_Point const& GetPenPosition() const { return m_penPosition; }
    void SetPenPosition(UT_Point const& position) { m_penPosition = position; }

    static int ClipCoord(int value);
    static bool ShouldClipCoord(int value);

    // One pixel in `colour` (red in bits 0-7, green 8-15, blue 16-23), fully
    // opaque; nothing when the offset point lies outside the drawable range.
    void DrawPoint(UT_Point const& point, unsigned long colour);

protected:
    QPainter* m_painter = nullptr;
    UT_Point m_origin;
    UT_Point m_penPosition;
    bool m_ownsPainter = false;

private:
    void ReleasePainter();

    PL_Bitmap m_target; // the pixmap an owned painter paints on
};
