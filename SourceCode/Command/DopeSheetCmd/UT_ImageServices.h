#pragma once
// What the exposure sheet asks of the image services above it: keying a background colour out of an image,
// the checkerboard shown under transparent previews, and the bitmap vectoriser with its preview. The image
// acquisition and import services implement these and install them at start-up; without an installed one the
// callers go on with the image unchanged or without a vectoriser.

#include "BM_BmpVectorizeBase.h"
#include "PL_FileSpec.h"

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QRect>

#include <memory>
#include <vector>

class AS_CellIterator;
class BM_Bitmap;
class CAnimationSetObj;
class UT_Progress;

class UT_KeyingFilter
{
public:
    virtual ~UT_KeyingFilter();

    // colorSpace: 1 chroma keying in YUV, 2 chroma keying in RGB, 3 luma keying; effect: 0 none, 1 Gaussian,
    // 2 mean, 3 erode, 4 dilate, 5 distance, applied intensity times. out is null when the progress was
    // cancelled.
    virtual void FilterKeying(int colorSpace, QColor const& key, int minimum, int maximum, int effect,
                              double intensity, bool matte, bool hideBackground, QImage const& in,
                              QImage& out, QImage const& background, bool lumaCorrection,
                              UT_Progress* progress) = 0;
    virtual QImage CreateDamier(int width, int height) = 0;

    // The installed filter, or null.
    static UT_KeyingFilter* _instance;
};

class UT_BitmapVectorizerProvider
{
public:
    virtual ~UT_BitmapVectorizerProvider();

    // A vectoriser of the files into the iterator's cells, with the threshold (0-255), filter flags (1 none,
    // 2 mean 5, 4 mean 9, 32 high-pass, 128 sharpening) and type; null when none of the files loads (the
    // vectoriser reports that).
    virtual std::unique_ptr<BM_BmpVectorizeBase>
    CreateForFiles(AS_CellIterator const& iterator, CAnimationSetObj* project,
                   std::vector<PL_FileSpec> const& files, unsigned char threshold, unsigned int filter,
                   BM_BmpVectorizeBase::eVectorizationType type) = 0;
    // The same for bitmaps already in memory (a scan); the vectoriser copies them.
    virtual std::unique_ptr<BM_BmpVectorizeBase>
    CreateForBitmaps(AS_CellIterator const& iterator, CAnimationSetObj* project,
                     std::vector<BM_Bitmap const*> const& bitmaps, unsigned char threshold,
                     unsigned int filter, BM_BmpVectorizeBase::eVectorizationType type) = 0;
    // How the bitmap's area would look vectorised with those settings.
    virtual QPixmap GetPreview(AS_CellIterator const& iterator, CAnimationSetObj* project,
                               BM_Bitmap const& bitmap, QRect const& area, unsigned char threshold,
                               unsigned int filter, bool withTexture, UT_Progress* progress) = 0;

    // The installed provider, or null.
    static UT_BitmapVectorizerProvider* _instance;
};
