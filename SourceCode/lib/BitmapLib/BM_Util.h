#pragma once
// Operations on bitmaps: conversion between pixel formats and to and from Qt images, resizing, copying
// rectangles, alpha channels, flips, inversion, grey-level stretching and thresholding.
//
// Conversions between two formats go through 8-bit RGBA colours; a map converted into its own format is
// copied byte for byte. Colour to grey uses the Rec. 601 weights (0.299, 0.587, 0.114), rounded; grey to
// colour is opaque; a value v of a 1, 2 or 4-bit map shows as the grey v x 255 / (2^bits - 1).
//
// Resampling (Resize): each axis on its own; shrinking averages the source pixels a destination pixel
// covers, weighted by how much of each it covers (area average); enlarging interpolates linearly between
// the two nearest source pixels. Colours are averaged weighted by their alpha, so transparent pixels do not
// darken the edges of opaque ones.

#include "BM_Pixel.h"

class BM_Bitmap;
class BM_RLECompressedGray8Bitmap;
class BM_UncompressedBitmap;
class QImage;
template <class P> class BM_PixelMap;

class BM_Util
{
public:
    BM_Util() = delete;

    // Remaps every grey value through a 256-entry table: below low 0, from high up 255, from low up to but
    // excluding high linearly onto outLow .. outHigh, rounded to the nearest value.
    static void AdjustMinMaxScale(BM_PixelMap<BM_PixelGray8>* map, unsigned char low, unsigned char high,
                                  unsigned char outLow, unsigned char outHigh);

    // Copies the w x h rectangle at (sx, sy) of source to (dx, dy) of dest, clipped to both maps; source and
    // dest may be the same map, the rectangles overlapping.
    template <class P>
    static void BitBlt(BM_PixelMap<P>& dest, int dx, int dy, int w, int h, BM_PixelMap<P> const& source,
                       int sx, int sy);

    // Converts source into dest's pixel format, resizing dest to source's size. dest is a pixel map or a
    // run-length-coded grey bitmap; source any pixel map or run-length-coded grey bitmap. False (dest
    // unchanged) for other kinds; false after filling what could be read when the runs are damaged.
    // Annotations are not carried over.
    static bool Convert(BM_Bitmap& dest, BM_Bitmap const& source);
    static bool Convert(BM_PixelMap<BM_PixelGray8>& dest, BM_RLECompressedGray8Bitmap const& source);
    // A Qt image into a bitmap's format and size; false for a null image or a dest of another kind.
    static bool Convert(QImage const& image, BM_Bitmap& dest);
    // A bitmap into a Qt image (non-premultiplied RGBA bytes; grey formats as 8-bit grey); false when the
    // source cannot be read.
    static bool Convert(BM_Bitmap const& source, QImage& image);

    // Resamples source to width x height into dest's format (see above); a plain conversion when the size is
    // unchanged. False as Convert.
    static bool Resize(BM_Bitmap const& source, unsigned int width, unsigned int height, BM_Bitmap& dest);
    // Whether Resize may make the two halves of a large picture on two threads at once (it does unless
    // told otherwise); the bytes are the same either way.
    static void SetResizeInHalves(bool halves);
    // Nearest-pixel resampling of a map of whole-byte pixels into a map of the same type: fast, for
    // previews and thumbnails.
    template <class P>
    static void FastResize(BM_PixelMap<P> const& source, unsigned int width, unsigned int height,
                           BM_PixelMap<P>& dest);

    // The alpha bytes of the w x h rectangle at (sx, sy) of source into the 8-bit map at (x, y), clipped.
    static void GetAlpha(BM_PixelMap<BM_Pixel8>& dest, unsigned int x, unsigned int y, unsigned int w,
                         unsigned int h, BM_PixelMap<BM_PixelRgba32> const& source, unsigned int sx,
                         unsigned int sy);
    static void GetAlpha(BM_PixelMap<BM_Pixel8>& dest, unsigned int x, unsigned int y, unsigned int w,
                         unsigned int h, BM_PixelMap<BM_PixelBgra32> const& source, unsigned int sx,
                         unsigned int sy);
    // The bytes of the 8-bit map at (sx, sy) into the alpha channel of the w x h rectangle at (x, y),
    // clipped.
    static void SetAlpha(BM_PixelMap<BM_PixelRgba32>& dest, unsigned int x, unsigned int y, unsigned int w,
                         unsigned int h, BM_PixelMap<BM_Pixel8> const& source, unsigned int sx,
                         unsigned int sy);
    static void SetAlpha(BM_PixelMap<BM_PixelBgra32>& dest, unsigned int x, unsigned int y, unsigned int w,
                         unsigned int h, BM_PixelMap<BM_Pixel8> const& source, unsigned int sx,
                         unsigned int sy);
    // Whether any pixel of the width x height area at the top left of the map (clipped) is not fully opaque.
    static bool HasAlpha(BM_PixelMap<BM_PixelRgba32> const& map, unsigned int width, unsigned int height);

    // Reverses the order of the rows in place (the first row becomes the last).
    static void HorizontalFlipBitmap(BM_UncompressedBitmap& bitmap);
    // Inverts every byte of the pixels: the used bytes of each row of a pixel map (the row padding stays
    // zero), the grey values of a run-length-coded bitmap, all pixel bytes of other kinds. Annotations stay.
    static void Invert(BM_Bitmap& bitmap);

    // Fills the one-bit map (resized to the grey map) from the grey map, which is inverted in place on the
    // way: a bit is set where the inverted grey lies below the threshold (the light background) and clear
    // where it does not (the ink). Then the ink grows by an elliptic disc of the two radii (each capped at
    // 15): a bit is cleared when ink lies within the disc around it. Radii 0 and 0 leave the ink as it is.
    static void ThresholdImage(BM_PixelMap<BM_PixelGray8>* source, BM_PixelMap<BM_Pixel1>* target,
                               unsigned char threshold, unsigned int radiusX, unsigned int radiusY);
};
