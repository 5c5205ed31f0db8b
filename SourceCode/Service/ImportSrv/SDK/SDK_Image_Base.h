#pragma once
// An image of width x height pixels, row after row from the top; a new image is opaque black.

#include "SDK_Types.h"

#include <vector>

template <typename T> class SDK_Image_Base
{
public:
    SDK_Image_Base(int width, int height)
        : m_width(width), m_height(height),
          m_pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
    {
    }

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    SDK_RGBA_Base<T>* GetPixels() { return m_pixels.data(); }
    SDK_RGBA_Base<T> const* GetPixels() const { return m_pixels.data(); }
    SDK_RGBA_Base<T>& At(int row, int column)
    {
        return m_pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(m_width) +
                        static_cast<std::size_t>(column)];
    }

private:
    int m_width;
    int m_height;
    std::vector<SDK_RGBA_Base<T>> m_pixels;
};
