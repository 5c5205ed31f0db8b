#pragma once
// Image operations around capture: line art to black and white, grey or colour with transparent paper, keying
// a background colour out into transparency, the small blur of noise-reduced captures, the light table's
// blend and the checkerboard shown behind transparent previews. All run on the caller's thread.
#include <QColor>
#include <QCoreApplication>
#include <QImage>

class UT_Progress;

// A 32-bit copy of the image, ARGB32 when it was not 32 bits deep or had no alpha channel.
QImage convertToAlpha(QImage const& image);

class IMA_Filters
{
    Q_DECLARE_TR_FUNCTIONS(IMA_Filters)

public:
    enum t_ColorSpace
    {
        eNone = 0,
        eChromaYUV = 1,
        eColorRGB = 2,
        eLumaYUV = 3,
    };
    enum t_EffectFilter
    {
        eNoEffect = 0,
        eGaussian = 1,
        eMean = 2,
        eErode = 3,
        eDilate = 4,
        eDistance = 5,
    };

    // Y, U, V and alpha of a 32-bit ARGB value.
    static void rgb2yuv(unsigned int rgb, float* out);
    static void fastBlur(QImage const& in, QImage& out, double passes);
    // The seven weights are taken at offsets -3 to 3; null when the progress is cancelled.
    static QImage applySeparatedGaussianKernel(double const* kernel, QImage const& in, int passes,
                                               UT_Progress* progress);
    static void filterBW(double upper, double lower, QImage const& in, QImage& out, QImage* background);
    static void filterGrey(double threshold, double low, double high, QImage const& in, QImage& out,
                           QImage* background);
    static void filterColor(double threshold, double gamma, QImage const& in, QImage& out,
                            QImage* background);
    static void filterKeying(t_ColorSpace colorSpace, QColor key, int minimum, int maximum,
                             t_EffectFilter effect, double intensity, bool matte, bool hideBackground,
                             QImage const& in, QImage& out, QImage const& background, bool lumaCorrection,
                             UT_Progress* progress);
    static QImage blend(double amount, QImage const& base, QImage const& overlay, QColor const& colour);
    // 4 x 4 squares of white and light grey, white at the top left.
    static QImage CreateDamier(int width, int height);
};
