#include "IMA_PixelData_QImage.h"

#include "IMA_DriverInterfaces.h"

#include <QMutexLocker>

#include <limits>

IMA_PixelData_QImage::IMA_PixelData_QImage(IMA_SessionInterface const* session)
{
    unsigned long long const* formats = session ? session->supportedPixelFormats() : nullptr;
    for (; formats && *formats != IMA_PixelFormatNone; ++formats)
        if (*formats == IMA_PixelFormatObject || *formats == IMA_PixelFormatARGB32 ||
            *formats == IMA_PixelFormatRGB32)
        {
            m_format = *formats;
            break;
        }
}

IMA_PixelData_QImage::IMA_PixelData_QImage(unsigned long long format) : m_format(format) {}

IMA_PixelData_QImage::IMA_PixelData_QImage(IMA_PixelData_QImage const& other)
    : IMA_PixelData(), m_format(other.m_format)
{
    QMutexLocker locker(&other.m_lock);
    if (other.m_image)
        m_image = new QImage(other.m_image->copy());
}

IMA_PixelData_QImage::~IMA_PixelData_QImage()
{
    delete m_image;
}

void IMA_PixelData_QImage::incRef()
{
    QMutexLocker locker(&m_lock);
    ++m_refCount;
}

void IMA_PixelData_QImage::decRef()
{
    bool last = false;
    {
        QMutexLocker locker(&m_lock);
        last = --m_refCount == 0;
    }
    if (last)
        delete this;
}

int IMA_PixelData_QImage::refCount() const
{
    QMutexLocker locker(&m_lock);
    return m_refCount;
}

IMA_PixelData* IMA_PixelData_QImage::createCompatible() const
{
    return new IMA_PixelData_QImage(m_format);
}

IMA_PixelData* IMA_PixelData_QImage::clone() const
{
    return new IMA_PixelData_QImage(*this);
}

void IMA_PixelData_QImage::lock()
{
    m_lock.lock();
}

void IMA_PixelData_QImage::unlock()
{
    m_lock.unlock();
}

unsigned char* IMA_PixelData_QImage::pixels(unsigned long long row)
{
    if (!m_image || m_image->isNull() || row >= static_cast<unsigned long long>(m_image->height()))
        return nullptr;
    return m_image->scanLine(int(row));
}

unsigned long long IMA_PixelData_QImage::width() const
{
    return m_image ? static_cast<unsigned long long>(m_image->width()) : 0;
}

unsigned long long IMA_PixelData_QImage::height() const
{
    return m_image ? static_cast<unsigned long long>(m_image->height()) : 0;
}

unsigned long long IMA_PixelData_QImage::bytesPerPixel() const
{
    return m_image ? static_cast<unsigned long long>(m_image->depth() / 8) : 0;
}

unsigned long long IMA_PixelData_QImage::bytesPerLine() const
{
    return m_image ? static_cast<unsigned long long>(m_image->bytesPerLine()) : 0;
}

void IMA_PixelData_QImage::setSize(unsigned long long width, unsigned long long height)
{
    QMutexLocker locker(&m_lock);
    // A size QImage cannot hold is no image rather than a wrapped-around one.
    constexpr unsigned long long kMaxSide = std::numeric_limits<int>::max();
    unsigned long long const w = width ? width : 1, h = height ? height : 1;
    if (m_image && static_cast<unsigned long long>(m_image->width()) == w &&
        static_cast<unsigned long long>(m_image->height()) == h)
        return;
    delete m_image;
    m_image = nullptr;
    if (w > kMaxSide || h > kMaxSide)
        return;
    if (m_format == IMA_PixelFormatARGB32)
        m_image = new QImage(int(w), int(h), QImage::Format_ARGB32);
    else if (m_format == IMA_PixelFormatRGB32)
        m_image = new QImage(int(w), int(h), QImage::Format_RGB32);
    if (m_image && m_image->isNull())
    {
        delete m_image;
        m_image = nullptr;
    }
}

void IMA_PixelData_QImage::setObject(void* object)
{
    QMutexLocker locker(&m_lock);
    delete m_image;
    m_image = static_cast<QImage*>(object);
}

QImage IMA_PixelData_QImage::image() const
{
    QMutexLocker locker(&m_lock);
    return m_image ? *m_image : QImage();
}
