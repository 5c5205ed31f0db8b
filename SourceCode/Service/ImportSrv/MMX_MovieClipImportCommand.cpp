#include "MMX_MovieClipImportCommand.h"

#include "AS_BitmapLevelObj.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_DopeSheetNotif.h"
#include "AS_SoundLevel.h"
#include "BM_Pixel.h"
#include "BM_PixelMap.h"
#include "BM_ZVTBitmap.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "DB_Exception.h"
#include "DC_CellCommands.h"
#include "DC_DrawingCommands.h"
#include "DC_DrawingSelection.h"
#include "DC_LevelCreation.h"
#include "DD_DropMode.h"
#include "GR_BitmapDrawingObj.h"
#include "MMX_MovieReader.h"
#include "QT_Exception.h"
#include "UT_ComplexCommand.h"
#include "UT_Progress.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace
{

// Times closer than this (in seconds) are the same time.
constexpr double kTimeSlack = 1e-6;

// The inverse of an import takes the levels it made out of the scene and keeps them whole, with their cells,
// drawings and sound, so that its own inverse (the redo) can put back the very same levels.
class RemoveImportedLevels : public UT_Command
{
public:
    RemoveImportedLevels(CDopeSheetObj& scene, std::vector<DopeSheetLevelId> levels)
        : m_scene(scene), m_levels(std::move(levels))
    {
    }

    UT_Command* Execute() override;

private:
    CDopeSheetObj& m_scene;
    std::vector<DopeSheetLevelId> m_levels;
};

class RestoreImportedLevels : public UT_Command
{
public:
    RestoreImportedLevels(CDopeSheetObj& scene, std::vector<std::unique_ptr<AS_DopeSheetLevelObj>> levels)
        : m_scene(scene), m_levels(std::move(levels))
    {
    }

    UT_Command* Execute() override
    {
        // Once run it holds nothing more, and puts nothing in twice.
        if (m_levels.empty())
            return nullptr;
        // In the order they were made, each on top as the import placed them.
        std::vector<DopeSheetLevelId> ids;
        for (std::unique_ptr<AS_DopeSheetLevelObj>& level : m_levels)
        {
            ids.push_back(level->GetLevelId());
            m_scene.AddLevel(level.release(), false);
        }
        m_levels.clear();
        return new RemoveImportedLevels(m_scene, std::move(ids));
    }

private:
    CDopeSheetObj& m_scene;
    std::vector<std::unique_ptr<AS_DopeSheetLevelObj>> m_levels;
};

UT_Command* RemoveImportedLevels::Execute()
{
    std::vector<std::unique_ptr<AS_DopeSheetLevelObj>> taken;
    for (DopeSheetLevelId const& id : m_levels)
        if (std::unique_ptr<AS_DopeSheetLevelObj> level = m_scene.TakeLevel(id))
            taken.push_back(std::move(level));
    if (taken.empty())
        return nullptr;
    return new RestoreImportedLevels(m_scene, std::move(taken));
}

// A bitmap of the image: with the opacity's alpha when it lies strictly between 0 and 100, otherwise opaque
// RGB for a movie without alpha and RGBA keeping the movie's alpha.
BM_Bitmap* MakeImage(std::vector<unsigned char> const& rgba, unsigned int width, unsigned int height,
                     double opacity, bool movieAlpha)
{
    bool const setAlpha = opacity > 0.0 && opacity < 100.0;
    if (setAlpha || movieAlpha)
    {
        unsigned int const stride = width * 4u;
        auto* bits = new unsigned char[static_cast<std::size_t>(stride) * height];
        std::copy(rgba.begin(), rgba.end(), bits);
        if (setAlpha)
        {
            auto const alpha =
                static_cast<unsigned char>(std::min(255.0, std::floor(opacity * 256.0 / 100.0)));
            for (std::size_t i = 3; i < rgba.size(); i += 4)
                bits[i] = alpha;
        }
        return new BM_PixelMap<BM_PixelRgba32>(bits, width, height, stride, true);
    }
    unsigned int const stride = (width * 3u + 3u) & ~3u;
    // Every byte is written below: the pixels, then the padding that rounds a row to 4 bytes.
    auto* bits = new unsigned char[static_cast<std::size_t>(stride) * height];
    for (unsigned int y = 0; y < height; ++y)
    {
        unsigned char const* __restrict from = rgba.data() + static_cast<std::size_t>(y) * width * 4u;
        unsigned char* __restrict to = bits + static_cast<std::size_t>(y) * stride;
        std::fill(to + width * 3u, to + stride, static_cast<unsigned char>(0));
        if (width == 0)
            continue;
        // Four bytes a pixel, the fourth overwritten by the next pixel: one load and one store each, where
        // three byte copies kept the loop from going faster than memory.
        for (unsigned int x = 0; x + 1 < width; ++x)
            std::memcpy(to + x * 3u, from + x * 4u, 4);
        std::memcpy(to + (width - 1u) * 3u, from + (width - 1u) * 4u, 3);
    }
    return new BM_PixelMap<BM_PixelRgb24>(bits, width, height, stride, true);
}

struct Captured
{
    int frame = 0;
    std::unique_ptr<BM_Bitmap> image;
};

// Cells removed with the gap closed behind them: insert writing, undone by removal.
DD_DropMode CloseGapMode()
{
    DD_DropMode mode(DD_DropMode::eInsert);
    mode.m_reverseMode = 0;
    return mode;
}

bool Cancelled(UT_Progress* progress)
{
    if (!progress)
        return false;
    progress->NextStep();
    return progress->Cancelled();
}

} // namespace

MMX_MovieClipImportCommand::MMX_MovieClipImportCommand(PL_FileSpec const& file, UT_String const& levelName,
                                                       int frameRate, double opacity, CDopeSheetObj& scene,
                                                       CAnimationSetObj* project, UT_Progress* progress,
                                                       bool importSound)
    : m_file(file), m_levelName(levelName), m_frameRate(frameRate > 0 ? frameRate : 1), m_opacity(opacity),
      m_scene(scene), m_project(project), m_progress(progress), m_importSound(importSound)
{
}

MMX_MovieClipImportCommand::MMX_MovieClipImportCommand(PL_FileSpec const& file, UT_String const& levelName,
                                                       int frameRate, double opacity, CDopeSheetObj& scene,
                                                       UT_Progress* progress)
    : MMX_MovieClipImportCommand(file, levelName, frameRate, opacity, scene, nullptr, progress, true)
{
}

MMX_MovieClipImportCommand::MMX_MovieClipImportCommand(PL_FileSpec const& file, UT_String const& levelName,
                                                       int frameRate, double opacity, CDopeSheetObj& scene,
                                                       CAnimationSetObj* project, UT_Progress* progress,
                                                       AS_CellIterator const& position, bool newLevel,
                                                       bool importSound)
    : MMX_MovieClipImportCommand(file, levelName, frameRate, opacity, scene, project, progress, importSound)
{
    m_position = position;
    m_newLevel = newLevel;
}

void MMX_MovieClipImportCommand::TakeBackInsertedCells(int first, int done, int last)
{
    if (!m_project)
        return;
    AS_CellIterator cells(m_position);
    AS_COVisIdx const column = cells.GetCurrentLevelIdx(cells.GetSelectionGroup());
    DC_DrawingSelection drawings;
    if (done > first)
    {
        cells.SetSelection(first, column, done - 1, column);
        drawings.BuildSelectionFromIterator(cells, true);
    }
    // The drawings go while their cells still show them, then the cells, closing the gap.
    if (!drawings.IsEmpty())
    {
        AS_CellIterator at(cells);
        at.SetSelectionToCurrentPos();
        std::unique_ptr<UT_Command>(
            DC_RemoveDrawingCommand(m_project, drawings, true, at, m_scene.GetDopeSheetId()).Execute());
    }
    cells.SetSelection(first, column, last, column);
    std::unique_ptr<UT_Command>(
        DC_RemoveCellsCommand(m_project, true, cells, CloseGapMode(), m_scene.GetDopeSheetId(), -1)
            .Execute());
}

UT_Command* MMX_MovieClipImportCommand::Result(std::vector<DopeSheetLevelId> const& created,
                                               std::vector<AS_CommonLevelId> const& shared, bool imagesPlaced,
                                               int first, int last)
{
    if (created.empty() && (m_newLevel || !imagesPlaced))
        return nullptr;
    if (!m_project)
        return nullptr;
    if (AS_DopeSheetNotifProxy* proxy = m_project->GetDopeSheetNotifProxy())
    {
        if (!created.empty())
            proxy->NotifyLevelList(nullptr, AS_DopeSheetUpdateData::eLevelsAdded, m_scene, created, shared);
        else
            proxy->NotifyTiming(nullptr, AS_DopeSheetUpdateData::eTiming, AS_CellIterator(m_position));
    }
    if (m_newLevel)
        return new RemoveImportedLevels(m_scene, created);
    // The inserted cells leave with their drawings, the later cells moving back up; a sound level made beside
    // them leaves whole. The group runs from its last command.
    auto* inverse = new UT_ComplexCommand;
    if (!created.empty())
        inverse->AddCommand(new RemoveImportedLevels(m_scene, created));
    if (imagesPlaced)
    {
        // The level's column now: a sound level made beside it may have moved it.
        AS_SPCompositionOrder* order = m_position.GetCompOrder();
        AS_COVisIdx const column =
            order ? order->GetVisIdxFromLevelId(m_position.GetSelectionGroup(), m_imagesLevel)
                  : m_position.GetCurrentLevelIdx(m_position.GetSelectionGroup());
        m_position.SetCurrentPos(first, column);
        m_position.SetSelection(first, column, last, column);
        AS_CellIterator cells(m_position);
        inverse->AddCommand(
            new DC_RemoveCellsCommand(m_project, true, cells, CloseGapMode(), m_scene.GetDopeSheetId(), -1));
        DC_DrawingSelection drawings;
        drawings.BuildSelectionFromIterator(cells, true);
        cells.SetSelection(first, column, first, column);
        inverse->AddCommand(
            new DC_RemoveDrawingCommand(m_project, drawings, true, cells, m_scene.GetDopeSheetId()));
    }
    return inverse;
}

UT_Command* MMX_MovieClipImportCommand::Execute()
{
    m_message = UT_String();
    QFile file(m_file.GetFilePath().ToQString());
    if (!file.open(QIODevice::ReadOnly) || file.size() <= 0)
        return nullptr;
    // The movie is read where it lies on disk, not copied.
    unsigned char const* bytes = file.map(0, file.size());
    if (!bytes)
        return nullptr;

    std::vector<DopeSheetLevelId> created;
    std::vector<AS_CommonLevelId> shared;
    bool imagesPlaced = false;
    int first = 0;
    int last = 0;
    try
    {
        MMX_MovieReader reader(bytes, static_cast<std::size_t>(file.size()),
                               m_file.GetFilePath().utf8().c_str());
        double const duration = reader.GetDuration();
        // The frames of the clip, when the movie says how long it is.
        long long const frames =
            duration > 0.0 ? std::min<long long>(
                                 kMaxFrames, static_cast<long long>(std::ceil(duration * m_frameRate - 1e-9)))
                           : 0;
        if (m_progress)
            m_progress->SetRange(0, reader.HasImages() ? static_cast<unsigned>(frames * 2) : 0, 1);

        std::vector<Captured> captured;
        int count = 0;
        if (reader.HasImages())
        {
            auto const width = static_cast<unsigned int>(reader.GetWidth());
            auto const height = static_cast<unsigned int>(reader.GetHeight());
            std::vector<unsigned char> current;
            std::vector<unsigned char> next;
            double nextTime = 0.0;
            bool haveNext = reader.NextImage(nextTime, next);
            bool fresh = false;
            for (int n = 0; n < kMaxFrames; ++n)
            {
                double const t = static_cast<double>(n) / m_frameRate;
                if (frames > 0 && n >= frames)
                    break;
                // The image shown at t: the last one that began by then (the first one from the start).
                while (haveNext && (current.empty() || nextTime <= t + kTimeSlack))
                {
                    current.swap(next);
                    fresh = true;
                    haveNext = reader.NextImage(nextTime, next);
                }
                if (current.empty())
                    break;
                if (fresh)
                {
                    if (Cancelled(m_progress))
                        return nullptr;
                    captured.push_back({n, std::unique_ptr<BM_Bitmap>(MakeImage(
                                               current, width, height, m_opacity, reader.HasAlpha()))});
                    fresh = false;
                }
                count = n + 1;
                // A movie that does not say how long it is ends with its last image, shown for one frame.
                if (frames == 0 && !haveNext)
                    break;
            }
        }

        if (count > 0)
        {
            AS_BitmapLevelObj* level = nullptr;
            if (m_newLevel)
            {
                level = dynamic_cast<AS_BitmapLevelObj*>(DC_CreateLevel(
                    &m_scene, 1, m_levelName, AS_DopeSheetLevelType(AS_DopeSheetLevelType::eBitmapDrawing),
                    count, created, shared));
                first = 0;
            }
            else
            {
                level = dynamic_cast<AS_BitmapLevelObj*>(m_position.GetCurrentLevelPtr());
                first = m_position.GetCurrentFrame();
            }
            // No level to take the images: they are dropped, nothing is made.
            if (!level || first < 0)
                return nullptr;
            last = first + count - 1;
            m_imagesLevel = level->GetLevelId();
            level->CreateCells(first, !m_newLevel, count);
            std::size_t next = 0;
            DopeSheetDrawingId made;
            for (int f = first; f <= last; ++f)
            {
                if (Cancelled(m_progress))
                {
                    if (m_newLevel)
                        m_scene.DeleteLevel(level->GetLevelId(), true);
                    else
                        TakeBackInsertedCells(first, f, last);
                    return nullptr;
                }
                if (next < captured.size() && captured[next].frame + first == f)
                {
                    made = level->CreateDrawing();
                    if (AS_DopeSheetDrawingObj* drawing = level->GetDrawing(made))
                        drawing->SetDrawingObj(
                            new GR_BitmapDrawingObj(new BM_ZVTBitmap(captured[next].image.release())));
                    ++next;
                }
                level->SetCellDrawingId(made, f);
            }
            imagesPlaced = true;
        }

        if (reader.HasSound() && m_importSound)
        {
            std::vector<DopeSheetLevelId> ids;
            auto* sound = dynamic_cast<AS_SoundLevel*>(
                DC_CreateLevel(&m_scene, 1, m_levelName, AS_DopeSheetLevelType(AS_DopeSheetLevelType::eSound),
                               1, ids, shared));
            if (sound)
            {
                created.insert(created.end(), ids.begin(), ids.end());
                try
                {
                    sound->Import(m_file, 0);
                }
                catch (std::exception const&)
                {
                    // Reported below: the level stays without sound.
                }
                if (sound->Range() == 0)
                    m_message = UT_String(QCoreApplication::translate(
                        "QObject", "The media sound could not been imported.\n[E1187]"));
            }
        }
    }
    catch (QT_Exception const&)
    {
        // Not a movie this program reads: nothing more is made.
    }
    catch (DB_Exception const&)
    {
        // An image too big for memory: what was made so far stays, as the result tells.
    }
    return Result(created, shared, imagesPlaced, first, last);
}
