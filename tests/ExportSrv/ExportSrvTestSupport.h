#pragma once
// What the printing and snapshot tests share: the programs they check files with, and a scene of frames each
// of one colour over the whole camera.

#include "AS_BitmapLevelObj.h"
#include "AS_DopeSheetDrawingObj.h"
#include "BM_PixelMap.h"
#include "BM_ZVTBitmap.h"
#include "CDopeSheetObj.h"
#include "DC_LevelCreation.h"
#include "GR_BitmapDrawingObj.h"

#include <QByteArray>
#include <QColor>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

namespace export_srv_test
{
// A program's standard output; fails the test when it does not end well within the time.
inline QByteArray Tool(QString const& program, QStringList const& arguments)
{
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(30000)) << program.toStdString();
    return process.readAllStandardOutput();
}

// Frame n's colour.
inline QRgb FrameColour(int frame)
{
    return qRgb((frame * 37) % 256, 255 - (frame * 29) % 256, (frame * 71) % 256);
}

// A bitmap level whose cell f shows a picture of one colour over the whole camera: frame f + 1's colour.
inline bool AddColourFrames(CDopeSheetObj& scene, int frames, int width, int height)
{
    std::vector<DopeSheetLevelId> ids;
    std::vector<AS_CommonLevelId> shared;
    auto* level = dynamic_cast<AS_BitmapLevelObj*>(
        DC_CreateLevel(&scene, 1, UT_String("Colours"),
                       AS_DopeSheetLevelType(AS_DopeSheetLevelType::eBitmapDrawing), frames, ids, shared));
    if (!level)
        return false;
    level->CreateCells(0, false, frames);
    for (int f = 0; f < frames; ++f)
    {
        DopeSheetDrawingId const id = level->CreateDrawing();
        QRgb const c = FrameColour(f + 1);
        unsigned const stride = unsigned(width) * 3u;
        auto* bits = new unsigned char[std::size_t(stride) * unsigned(height)];
        for (int i = 0; i < width * height; ++i)
        {
            bits[i * 3] = static_cast<unsigned char>(qRed(c));
            bits[i * 3 + 1] = static_cast<unsigned char>(qGreen(c));
            bits[i * 3 + 2] = static_cast<unsigned char>(qBlue(c));
        }
        auto* bitmap = new BM_PixelMap<BM_PixelRgb24>(bits, unsigned(width), unsigned(height), stride, true);
        level->GetDrawing(id)->SetDrawingObj(new GR_BitmapDrawingObj(new BM_ZVTBitmap(bitmap)));
        level->SetCellDrawingId(id, f);
    }
    return true;
}

} // namespace export_srv_test
