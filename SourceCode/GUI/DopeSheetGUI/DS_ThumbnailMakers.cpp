#include "DS_ThumbnailMakers.h"

#include "AS_DecoratorDrawingDrawer.h"
#include "AS_MediaLinkLevelObj.h"
#include "AS_MediaObj.h"
#include "AS_SoundLevel.h"
#include "RM_RenderResource.h"
#include "SR_BitMapCanvas.h"
#include "SR_BitMapRenderer.h"
#include "VS_FrameRenderer.h"
#include "VS_RGBA.h"
#include "VS_RenderUtil.h"

#include <QPainter>

#include <cmath>
#include <map>

namespace
{

QColor FromColorRef(unsigned long colour)
{
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

// Rectangles centred on a line, one per amplitude from the top, each as high as the step between them.
void DrawBars(QPainter& painter, int line, std::vector<int> const& amplitudes, double scale, int height)
{
    if (amplitudes.empty())
        return;
    double const step = double(height) / double(amplitudes.size());
    int const barHeight = int(std::max(1.0, step));
    double y = 0;
    for (int amplitude : amplitudes)
    {
        int const half = int(std::fabs(amplitude * scale));
        painter.drawRect(line - half, int(y), 2 * half + 1, barHeight);
        y += step;
    }
}

} // namespace

QPixmap DS_SoundThumbnailMgr::GetPixmap(AS_SoundLevel const* level, int frame, unsigned long background)
{
    int const width = 64;
    int const height = 50;
    QPixmap pixmap(width, height);
    pixmap.fill(FromColorRef(background));
    QPainter painter(&pixmap);
    painter.setPen(QPen(Qt::black, 0, Qt::SolidLine));
    std::vector<std::pair<char, char>> pairs;
    bool stereo = false;
    if (level)
        level->GetWaveFormAmplitude(frame, frame, pairs, stereo);
    std::vector<int> left, right;
    for (auto const& [l, r] : pairs)
    {
        left.push_back(static_cast<signed char>(l));
        right.push_back(static_cast<signed char>(r));
    }
    if (stereo)
    {
        int const leftLine = width / 4;
        int const rightLine = 3 * (width / 4);
        painter.drawLine(leftLine, 0, leftLine, height);
        painter.drawLine(rightLine, 0, rightLine, height);
        double const scale = double(width) / 512.0;
        DrawBars(painter, leftLine, left, scale, height);
        DrawBars(painter, rightLine, right, scale, height);
    }
    else
    {
        int const line = width / 2;
        painter.drawLine(line, 0, line, height);
        DrawBars(painter, line, left, double(width) / 256.0, height);
    }
    return pixmap;
}

QPixmap DS_MediaThumbnailMgr::GetPixmap(AS_MediaLinkLevelObj const* level, int frame,
                                        unsigned long background)
{
    constexpr unsigned kMediaSize = 50;
    QColor const fill = FromColorRef(background);
    QImage image(static_cast<int>(kMediaSize), static_cast<int>(kMediaSize), QImage::Format_ARGB32);
    image.fill(fill);
    AS_MediaSequence const* const under = level ? level->GetMediaSequenceUnderSeq(frame, 1) : nullptr;
    AS_MediaObj* const media = under ? under->GetMedia() : nullptr;
    // A clip that does not load, or whose scene has no camera to look through, stays a plain square.
    if (!media || !media->Load() || !media->IsLoaded() || frame < 0)
        return QPixmap::fromImage(image);
    SR_BitMapCanvasQImage canvas;
    canvas.SetBackground(VS_RGBA(fill.red(), fill.green(), fill.blue(), 255));
    SR_BitMapRenderer renderer(false, false, false, false, true, true, false);
    VS_FrameRenderer frames;
    frames.Setup(true, kMediaSize, kMediaSize, &canvas, nullptr, &renderer, 32);
    frames.SetDrawingDrawer(&AS_DecoratorDrawingDrawer::Instance());
    if (VS_RenderUtil::RenderMedia(frames, media, under->GetFrameInMediaObj(unsigned(frame))))
        if (QImage const* const rendered = canvas.GetImage(); rendered && !rendered->isNull())
            image =
                rendered->convertToFormat(QImage::Format_ARGB32).copy(0, 0, int(kMediaSize), int(kMediaSize));
    return QPixmap::fromImage(image);
}

QPixmap DS_MouthImage(QString const& path)
{
    static std::map<QString, QPixmap> cache;
    auto const found = cache.find(path);
    if (found != cache.end())
        return found->second;
    QPixmap const image = QPixmap::fromImage(RM_RenderResource::RM_LoadImage(UT_String(path)));
    cache.emplace(path, image);
    return image;
}
