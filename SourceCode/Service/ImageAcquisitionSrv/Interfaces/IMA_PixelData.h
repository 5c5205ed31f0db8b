#pragma once
// The pixel sink a driver fills, and the counted holder both sides keep it in. The host implements the sink;
// the order of its virtual operations is part of the plug-in boundary. Header only.

// Pixel format codes, the same in the host and in every plug-in.
enum : unsigned long long
{
    IMA_PixelFormatNone = 0,            // ends a list of formats
    IMA_PixelFormatDriverObject = 1,    // the driver hands over its own frame object
    IMA_PixelFormatObject = 3,          // an object format; the image arrives through setObject only
    IMA_PixelFormatARGB32 = 0x200102,   // 32-bit host-order words 0xAARRGGBB
    IMA_PixelFormatRGB32 = 0x200103,    // as above, the top byte carries no alpha
    IMA_PixelFormatARGB8888 = 0x200202, // bytes alpha, red, green, blue
    IMA_PixelFormatXRGB8888 = 0x200203, // as above without alpha
};

class IMA_PixelData
{
public:
    virtual ~IMA_PixelData() = default;

    // Dropping the last reference deletes the sink.
    virtual void incRef() = 0;
    virtual void decRef() = 0;
    virtual IMA_PixelData* createCompatible() const = 0;
    virtual IMA_PixelData* clone() const = 0;
    // The sink's recursive lock, for writing pixels while another thread may read or resize the sink.
    virtual void lock() = 0;
    virtual void unlock() = 0;
    virtual unsigned long long pixelFormat() const = 0;
    // A writable scan line; null when there is no image.
    virtual unsigned char* pixels(unsigned long long row) = 0;
    virtual unsigned long long width() const = 0;
    virtual unsigned long long height() const = 0;
    virtual unsigned long long bytesPerPixel() const = 0;
    virtual unsigned long long bytesPerLine() const = 0;
    virtual void setSize(unsigned long long width, unsigned long long height) = 0;
    virtual void* getObject() const = 0;
    // Takes ownership of the object and deletes the current image.
    virtual void setObject(void* object) = 0;
};

// Holds one reference to a sink while it holds it.
class IMA_PixelDataPtr
{
public:
    IMA_PixelDataPtr() = default;
    IMA_PixelDataPtr(IMA_PixelData* pixels) { assign(pixels); }
    IMA_PixelDataPtr(IMA_PixelDataPtr const& other) { assign(other.m_pixels); }
    ~IMA_PixelDataPtr() { assign(nullptr); }
    IMA_PixelDataPtr& operator=(IMA_PixelDataPtr const& other)
    {
        if (this != &other)
            assign(other.m_pixels);
        return *this;
    }
    IMA_PixelDataPtr& operator=(IMA_PixelData* pixels)
    {
        assign(pixels);
        return *this;
    }
    IMA_PixelData* get() const { return m_pixels; }
    IMA_PixelData* operator->() const { return m_pixels; }
    explicit operator bool() const { return m_pixels != nullptr; }

private:
    // The new sink is counted before the old one is dropped, so holding the same sink again never deletes it.
    void assign(IMA_PixelData* pixels)
    {
        if (pixels)
            pixels->incRef();
        IMA_PixelData* old = m_pixels;
        m_pixels = pixels;
        if (old)
            old->decRef();
    }

    IMA_PixelData* m_pixels = nullptr;
};
