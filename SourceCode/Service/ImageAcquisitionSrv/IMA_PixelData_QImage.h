#pragma once
// The host's pixel sink: a QImage that a driver fills, possibly on its own thread, while the GUI thread holds
// references to it.
#include "IMA_PixelData.h"

#include <QImage>
#include <QRecursiveMutex>

class IMA_SessionInterface;

class IMA_PixelData_QImage : public IMA_PixelData
{
public:
    // Takes the first format of the session's list that this sink can make an image for (none: format 0).
    explicit IMA_PixelData_QImage(IMA_SessionInterface const* session);
    explicit IMA_PixelData_QImage(unsigned long long format);
    IMA_PixelData_QImage(IMA_PixelData_QImage const& other);
    IMA_PixelData_QImage& operator=(IMA_PixelData_QImage const&) = delete;
    ~IMA_PixelData_QImage() override;

    void incRef() override;
    void decRef() override;
    IMA_PixelData* createCompatible() const override;
    IMA_PixelData* clone() const override;
    void lock() override;
    void unlock() override;
    unsigned long long pixelFormat() const override { return m_format; }
    unsigned char* pixels(unsigned long long row) override;
    unsigned long long width() const override;
    unsigned long long height() const override;
    unsigned long long bytesPerPixel() const override;
    unsigned long long bytesPerLine() const override;
    void setSize(unsigned long long width, unsigned long long height) override;
    void* getObject() const override { return m_image; }
    void setObject(void* object) override;

    // A copy of the current image taken under the lock; null when there is none.
    QImage image() const;
    int refCount() const;

private:
    unsigned long long m_format = 0;
    QImage* m_image = nullptr;
    mutable QRecursiveMutex m_lock;
    int m_refCount = 0;
};
