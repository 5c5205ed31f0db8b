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
#include "PL_Thread.h"
#include "QT_Exception.h"
#include "UT_ComplexCommand.h"
#include "UT_Progress.h"
#include "VS_MemoryRoom.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <system_error>
#include <thread>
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

// The bitmap over a block of converted pixels (taken): with the opacity's alpha when it lies strictly between
// 0 and 100 (the pixels are then RGBA), otherwise as converted: opaque RGB for a movie without alpha and RGBA
// keeping the movie's alpha.
BM_Bitmap* MakeImage(std::unique_ptr<unsigned char[]> pixels, MMX_MovieReader const& reader,
                     MMX_MovieReader::Layout layout, double opacity)
{
    auto const width = static_cast<unsigned int>(reader.GetWidth());
    auto const height = static_cast<unsigned int>(reader.GetHeight());
    auto const stride = static_cast<unsigned int>(reader.GetRowBytes(layout));
    BM_Bitmap* image = nullptr;
    if (layout == MMX_MovieReader::Layout::eRgba)
    {
        if (opacity > 0.0 && opacity < 100.0)
        {
            auto const alpha =
                static_cast<unsigned char>(std::min(255.0, std::floor(opacity * 256.0 / 100.0)));
            std::size_t const bytes = static_cast<std::size_t>(stride) * height;
            for (std::size_t i = 3; i < bytes; i += 4)
                pixels[i] = alpha;
        }
        image = new BM_PixelMap<BM_PixelRgba32>(pixels.get(), width, height, stride, true);
    }
    else
        image = new BM_PixelMap<BM_PixelRgb24>(pixels.get(), width, height, stride, true);
    pixels.release();
    return image;
}

// Ends worker threads: the stop flag is raised under their lock, and the threads are woken and joined.
// Threads that never started are left as they are.
void StopAndJoin(std::span<std::thread> threads, std::mutex& mutex, bool& stop,
                 std::condition_variable& changed)
{
    if (std::none_of(threads.begin(), threads.end(), [](std::thread const& t) { return t.joinable(); }))
        return;
    {
        std::lock_guard const lock(mutex);
        stop = true;
    }
    changed.notify_all();
    for (std::thread& thread : threads)
        if (thread.joinable())
            thread.join();
}

// The blocks of the images kept. Memory the system hands out for the first time costs a fault and a clearing
// for every page first written, which weighs as much as decoding the image; so blocks are made a few ahead
// and backed ahead, a block at a time, by whichever of the two importing threads would otherwise wait: the
// decoding thread while the importing thread has all the pictures it may hold, the importing thread while it
// waits for a picture. Where the process may use more cores than those two threads, up to kMostBackers
// threads of its own back blocks too: backing runs about as fast again on each added thread, and one thread
// alone backs fresh memory slower than the decoder decodes on some machines (virtual ones above all). Where
// there are no more cores, such a thread would only take its turns from the decoding. The importing thread
// itself asks for the blocks (they then come from, and go back to, its own part of the heap, where the next
// import finds them again); a block it needs before one is backed it backs itself. No more than `most`
// blocks (the images the clip can hold) are made ahead, and no more than kAheadBytes wait.
class BlockSupply
{
public:
    BlockSupply(std::size_t bytes, long long most)
        : m_bytes(bytes),
          m_ahead(std::clamp<std::size_t>(kAheadBytes / std::max<std::size_t>(bytes, 1), 1, 16)), m_left(most)
    {
        std::size_t const cores = PL_Thread::UsableCores();
        std::size_t const backers =
            cores > kImportingThreads && static_cast<double>(bytes) * static_cast<double>(most) >= kAheadBytes
                ? std::min(kMostBackers, cores - kImportingThreads)
                : 0;
        try
        {
            m_backers.reserve(backers);
            for (std::size_t i = 0; i < backers; ++i)
                m_backers.emplace_back([this] { Back(); });
        }
        catch (...)
        {
            // Fewer helpers, or none: the importing threads back the blocks. Those started are joined at the
            // end as usual.
        }
    }
    BlockSupply(BlockSupply const&) = delete;
    BlockSupply& operator=(BlockSupply const&) = delete;

    ~BlockSupply() { StopAndJoin(m_backers, m_mutex, m_stop, m_work); }

    // On the importing thread: a backed block for the next image.
    std::unique_ptr<unsigned char[]> Take()
    {
        std::unique_ptr<unsigned char[]> block;
        bool backed = false;
        {
            std::lock_guard const lock(m_mutex);
            if (!m_backed.empty())
            {
                block = std::move(m_backed.front());
                m_backed.pop_front();
                backed = true;
            }
            else if (!m_fresh.empty())
            {
                block = std::move(m_fresh.front());
                m_fresh.pop_front();
            }
            if (block)
                --m_held;
        }
        if (!block)
            block = std::make_unique_for_overwrite<unsigned char[]>(m_bytes);
        if (!backed)
            VS_BackMemory(block.get(), m_bytes);
        Refill();
        return block;
    }

    // On either thread: backs one of the blocks made ahead; false when none waits.
    bool BackOne()
    {
        std::unique_ptr<unsigned char[]> block;
        {
            std::lock_guard const lock(m_mutex);
            if (m_fresh.empty())
                return false;
            block = std::move(m_fresh.front());
            m_fresh.pop_front();
        }
        // The importing thread asking the system for a block goes first: it would wait for the backing.
        VS_BackMemory(block.get(), m_bytes,
                      [this]
                      {
                          while (m_making.load(std::memory_order_acquire))
                              std::this_thread::yield();
                      });
        std::lock_guard const lock(m_mutex);
        m_backed.push_back(std::move(block));
        return true;
    }

private:
    static constexpr std::size_t kAheadBytes = 32u << 20;
    // The decoding and the importing thread, and the most threads added to back blocks.
    static constexpr std::size_t kImportingThreads = 2;
    static constexpr std::size_t kMostBackers = 2;

    // New blocks to be backed, up to the number kept ahead.
    void Refill()
    {
        for (;;)
        {
            {
                std::lock_guard const lock(m_mutex);
                if (m_held >= m_ahead || m_left <= 0)
                    return;
            }
            m_making.store(true, std::memory_order_release);
            std::unique_ptr<unsigned char[]> block;
            try
            {
                block = std::make_unique_for_overwrite<unsigned char[]>(m_bytes);
            }
            catch (...)
            {
                m_making.store(false, std::memory_order_release);
                throw;
            }
            m_making.store(false, std::memory_order_release);
            bool wake = false;
            {
                std::lock_guard const lock(m_mutex);
                m_fresh.push_back(std::move(block));
                ++m_held;
                --m_left;
                wake = m_sleeping > 0;
            }
            // Woken outside the lock, so that the woken thread need not wait for it again.
            if (wake)
                m_work.notify_one();
        }
    }

    // A backing thread: backs the blocks made ahead as they come, until the supply goes.
    void Back()
    {
        for (;;)
        {
            {
                std::unique_lock lock(m_mutex);
                ++m_sleeping;
                m_work.wait(lock, [this] { return m_stop || !m_fresh.empty(); });
                --m_sleeping;
                if (m_stop)
                    return;
            }
            try
            {
                BackOne();
            }
            catch (...)
            {
                // Out of memory for the list: the block is freed, and the importing threads back the others.
                return;
            }
        }
    }

    std::size_t const m_bytes;
    std::size_t const m_ahead;
    std::mutex m_mutex;
    // Blocks waiting to be backed, and backed ones waiting to be taken.
    std::deque<std::unique_ptr<unsigned char[]>> m_fresh;
    std::deque<std::unique_ptr<unsigned char[]>> m_backed;
    // The blocks in either list or being backed, and those it may still ask for.
    std::size_t m_held = 0;
    long long m_left;
    // The importing thread is asking the system for a block.
    std::atomic<bool> m_making{false};
    // The backing threads, those waiting for a block, and whether the supply goes.
    std::condition_variable m_work;
    std::size_t m_sleeping = 0;
    bool m_stop = false;
    std::vector<std::thread> m_backers;
};

// Decodes the movie's pictures on a thread of its own, a few ahead of the importing thread that converts
// them into the images it keeps, so that decoding goes on while converting does. Where no thread can be
// started, the importing thread decodes them itself.
class PictureFeed
{
public:
    PictureFeed(MMX_MovieReader& reader, BlockSupply& blocks)
        : m_reader(reader), m_blocks(blocks),
          m_ahead(std::clamp<std::size_t>(
              kAheadBytes / std::max<std::size_t>(static_cast<std::size_t>(reader.GetWidth()) *
                                                      static_cast<std::size_t>(reader.GetHeight()) * 4u,
                                                  1),
              kAhead, kMostAhead)),
          m_resume(m_ahead / 2)
    {
        try
        {
            m_thread = std::thread([this] { Run(); });
        }
        catch (std::system_error const&)
        {
        }
    }
    PictureFeed(PictureFeed const&) = delete;
    PictureFeed& operator=(PictureFeed const&) = delete;

    ~PictureFeed() { StopAndJoin(std::span(&m_thread, 1), m_mutex, m_stop, m_changed); }

    // The next picture in decoding order (the one held before goes); false at the end. What failed on the
    // decoding thread is thrown here.
    bool Next(MMX_MovieReader::Picture& picture)
    {
        if (!m_thread.joinable())
            return m_reader.NextPicture(picture);
        // Blocks are backed while no picture is ready, until the last one was decoded.
        while (m_ready.EmptyWithoutLock() && !m_over.load(std::memory_order_acquire) && m_blocks.BackOne())
        {
        }
        std::optional<MMX_MovieReader::Picture> taken;
        bool wake = false;
        {
            std::unique_lock lock(m_mutex);
            if (m_ready.empty() && !m_ended)
            {
                m_taking = true;
                m_changed.wait(lock, [this] { return !m_ready.empty() || m_ended; });
                m_taking = false;
            }
            if (m_ready.empty())
            {
                if (m_failure)
                    std::rethrow_exception(std::exchange(m_failure, nullptr));
                return false;
            }
            taken.emplace(m_ready.Take());
            wake = m_filling && m_ready.size() <= m_resume;
        }
        // Woken outside the lock, so that the woken thread need not wait for it again; the picture held
        // before goes outside it too.
        if (wake)
            m_changed.notify_all();
        picture = std::move(*taken);
        return true;
    }

private:
    // Enough to even out images that decode slower or faster than the others; small pictures up to twice as
    // many, while they stay under kAheadBytes (counted at four bytes a pixel, more than most movies' pictures
    // take). A full feed's decoding thread backs blocks, or sleeps until half of the pictures are taken
    // rather than being woken for each one: on a busy machine each wake-up of a sleeping thread costs tens of
    // microseconds, and so does each wait for the lock the other thread holds.
    static constexpr std::size_t kAhead = 4;
    static constexpr std::size_t kMostAhead = 8;
    static constexpr std::size_t kAheadBytes = 32u << 20;

    // The pictures ready, changed under the lock; whether there are none is also read without it.
    class Ready
    {
    public:
        bool empty() const { return m_pictures.empty(); }
        std::size_t size() const { return m_pictures.size(); }
        bool EmptyWithoutLock() const { return m_count.load(std::memory_order_acquire) == 0; }
        void Put(MMX_MovieReader::Picture&& picture)
        {
            m_pictures.push_back(std::move(picture));
            m_count.store(m_pictures.size(), std::memory_order_release);
        }
        MMX_MovieReader::Picture Take()
        {
            MMX_MovieReader::Picture picture(std::move(m_pictures.front()));
            m_pictures.pop_front();
            m_count.store(m_pictures.size(), std::memory_order_release);
            return picture;
        }

    private:
        std::deque<MMX_MovieReader::Picture> m_pictures;
        std::atomic<std::size_t> m_count{0};
    };

    // Puts the picture in the feed once there is room, backing blocks while it is full; false when the feed
    // stops.
    bool Put(MMX_MovieReader::Picture& picture)
    {
        for (bool backing = true;;)
        {
            bool placed = false;
            bool wake = false;
            {
                std::unique_lock lock(m_mutex);
                if (!backing && m_ready.size() >= m_ahead && !m_stop)
                {
                    m_filling = true;
                    m_changed.wait(lock, [this] { return m_stop || m_ready.size() <= m_resume; });
                    m_filling = false;
                }
                if (m_stop)
                    return false;
                if (m_ready.size() < m_ahead)
                {
                    m_ready.Put(std::move(picture));
                    placed = true;
                    wake = m_taking;
                }
            }
            if (wake)
                m_changed.notify_all();
            if (placed)
                return true;
            backing = m_blocks.BackOne();
        }
    }

    void Run()
    {
        try
        {
            for (;;)
            {
                MMX_MovieReader::Picture picture;
                if (!m_reader.NextPicture(picture) || !Put(picture))
                    break;
            }
        }
        catch (...)
        {
            std::lock_guard const lock(m_mutex);
            m_failure = std::current_exception();
        }
        {
            std::lock_guard const lock(m_mutex);
            m_ended = true;
        }
        m_over.store(true, std::memory_order_release);
        m_changed.notify_all();
    }

    MMX_MovieReader& m_reader;
    BlockSupply& m_blocks;
    // The pictures held at most, and how many are left when a full feed's decoding thread goes on.
    std::size_t const m_ahead;
    std::size_t const m_resume;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    Ready m_ready;
    std::exception_ptr m_failure;
    bool m_stop = false;
    bool m_ended = false;
    // m_ended, also read without the lock.
    std::atomic<bool> m_over{false};
    // The importing thread waits for a picture; the decoding thread waits for room.
    bool m_taking = false;
    bool m_filling = false;
    std::thread m_thread;
};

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
            using Layout = MMX_MovieReader::Layout;
            Layout const layout =
                (m_opacity > 0.0 && m_opacity < 100.0) || reader.HasAlpha() ? Layout::eRgba : Layout::eRgb;
            std::size_t const blockBytes = reader.GetBufferBytes(layout);
            // A clip of unknown length holds at least one image.
            BlockSupply blocks(blockBytes, frames > 0 ? frames : 1);
            PictureFeed feed(reader, blocks);
            MMX_MovieReader::Picture picture;
            // The pixels of the image shown (until an image is made of them) and of the next one. The block
            // of an image passed over takes the one after it: the scaler writes straight into the memory an
            // image keeps, and fresh memory is asked for only for images that stay.
            std::unique_ptr<unsigned char[]> current;
            std::unique_ptr<unsigned char[]> next;
            std::unique_ptr<unsigned char[]> spare;
            auto const nextImage = [&](double& time)
            {
                while (feed.Next(picture))
                {
                    if (!next)
                        next = spare ? std::move(spare) : blocks.Take();
                    if (reader.ConvertPicture(picture, layout, next.get()))
                    {
                        time = picture.GetTime();
                        return true;
                    }
                }
                return false;
            };
            double nextTime = 0.0;
            bool haveNext = nextImage(nextTime);
            bool haveCurrent = false;
            bool fresh = false;
            for (int n = 0; n < kMaxFrames; ++n)
            {
                double const t = static_cast<double>(n) / m_frameRate;
                if (frames > 0 && n >= frames)
                    break;
                // The image shown at t: the last one that began by then (the first one from the start).
                while (haveNext && (!haveCurrent || nextTime <= t + kTimeSlack))
                {
                    if (current)
                        spare = std::move(current);
                    current = std::move(next);
                    haveCurrent = true;
                    fresh = true;
                    haveNext = nextImage(nextTime);
                }
                if (!haveCurrent)
                    break;
                if (fresh)
                {
                    if (Cancelled(m_progress))
                        return nullptr;
                    captured.push_back({n, std::unique_ptr<BM_Bitmap>(
                                               MakeImage(std::move(current), reader, layout, m_opacity))});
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
                {
                    m_message = UT_String(QCoreApplication::translate(
                        "QObject", "The media sound could not been imported.\n[E1187]"));
                    // Beside the images the empty level says where the sound was; alone it would be all the
                    // import left of a movie it could not take, and the scene stays as it was instead.
                    if (!imagesPlaced)
                        for (DopeSheetLevelId const& id : ids)
                        {
                            std::unique_ptr<AS_DopeSheetLevelObj> const empty = m_scene.TakeLevel(id);
                            created.erase(std::remove(created.begin(), created.end(), id), created.end());
                        }
                }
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
