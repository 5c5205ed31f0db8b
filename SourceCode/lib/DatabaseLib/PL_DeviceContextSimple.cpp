#include "PL_DeviceContextSimple.h"

#include <QColor>
#include <QPainter>
#include <QPen>
#include <QPixmap>

PL_DeviceContextSimple::PL_DeviceContextSimple(QPainter* painter) : m_painter(painter) {}

PL_DeviceContextSimple::~PL_DeviceContextSimple()
{
    ReleasePainter();
}

void PL_DeviceContextSimple::ReleasePainter()
{
    if (m_ownsPainter)
        delete m_painter;
    m_painter = nullptr;
    m_ownsPainter = false;
    m_target = PL_Bitmap();
}

PL_DeviceContextSimple& PL_DeviceContextSimple::Create(PL_Bitmap const& bitmap)
{
    ReleasePainter();
    if (bitmap.IsValid())
    {
        m_target = bitmap;
        m_painter = new QPainter(bitmap.GetQPixmap());
        m_ownsPainter = true;
    }
    return *this;
}

void PL_DeviceContextSimple::SetPainter(QPainter* painter)
{
    ReleasePainter();
    m_painter = painter;
}

int PL_DeviceContextSimple::ClipCoord(int value)
{
    return value < kMinCoord ? kMinCoord : (value > kMaxCoord ? kMaxCoord : value);
}

bool PL_DeviceContextSimple::ShouldClipCoord(int value)
{
    return value < kMinCoord || value > kMaxCoord;
}

void PL_DeviceContextSimple::DrawPoint(UT_Point const& point, unsigned long colour)
{
    // Summed in 64 bits: an origin near the int range must not wrap around.
    long long const x = static_cast<long long>(point.x) + m_origin.x;
    long long const y = static_cast<long long>(point.y) + m_origin.y;
    if (x < kMinCoord || x > kMaxCoord || y < kMinCoord || y > kMaxCoord || !m_painter)
        return;
    QPen const saved = m_painter->pen();
    QColor const color(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                       static_cast<int>((colour >> 16) & 0xFF));
    m_painter->setPen(QPen(color, 1, Qt::SolidLine));
    m_painter->drawPoint(static_cast<int>(x), static_cast<int>(y));
    m_painter->setPen(saved);
}
