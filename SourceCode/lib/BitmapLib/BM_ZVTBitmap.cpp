#include "BM_ZVTBitmap.h"

#include "BM_Messages.h"
#include "BM_PixelMap.h"
#include "BM_RLECompressedGray8Bitmap.h"
#include "BM_ReducedBitmap.h"
#include "BM_System.h"
#include "BM_Util.h"
#include "BitmapLibLogging.h"
#include "CDatabaseManager.h"
#include "CPersistentStore.h"
#include "DB_ErrorLog.h"
#include "DB_Exception.h"
#include "PL_FileSpec.h"
#include "UT_Cache.h"

#include <cstdio>
#include <memory>

template <> unsigned short const CPersistentType<BM_ZVTBitmap>::s_id = 401;
static CPersistentType<BM_ZVTBitmap> s_zvtBitmapType("BM_ZVTBitmap");

namespace
{

// The stream form of a bitmap: a version, then whether it has a bitmap, then its two paths and its size.
constexpr std::uint32_t kStreamVersion = 1;

bool IsGreyKind(BM_Bitmap const& bitmap)
{
    unsigned const format = bitmap.GetPixelFormat();
    return format == eBM_FormatRLEGray8 || format == eBM_Format1 || format == eBM_Format2 ||
           format == eBM_Format4;
}

} // namespace

BM_ZVTBitmapHook::~BM_ZVTBitmapHook() = default;

BM_ZVTBitmap::BM_ZVTBitmap() = default;

BM_ZVTBitmap::BM_ZVTBitmap(BM_Bitmap* bitmap) : m_bitmap(Normalised(bitmap)) {}

BM_ZVTBitmap::BM_ZVTBitmap(BM_Bitmap const& bitmap) : m_bitmap(Normalised(bitmap.Duplicate())) {}

BM_ZVTBitmap::~BM_ZVTBitmap()
{
    delete m_hook;
    delete m_reduced;
    delete m_bitmap;
}

BM_Bitmap* BM_ZVTBitmap::Normalised(BM_Bitmap* bitmap)
{
    if (!bitmap)
        return nullptr;
    std::unique_ptr<BM_Bitmap> owned(bitmap);
    bool const uncompressed = dynamic_cast<BM_UncompressedBitmap*>(bitmap) != nullptr;
    if (!uncompressed || !BM_CacheableBitmapBuffer::IsImageFormat(bitmap->GetPixelFormat()))
    {
        std::unique_ptr<BM_Bitmap> converted;
        if (IsGreyKind(*bitmap))
            converted = std::make_unique<BM_PixelMap<BM_PixelGray8>>();
        else
            converted = std::make_unique<BM_PixelMap<BM_PixelRgba32>>();
        if (!BM_Util::Convert(*converted, *bitmap))
            return nullptr;
        owned = std::move(converted);
    }
    else if (!bitmap->OwnsPixels())
        owned.reset(bitmap->Duplicate());
    BM_Bitmap* result = owned.release();
    {
        BM_Bitmap::PixelLock const lock(*result);
        if (BM_CacheableBitmapBuffer* buffer = result->GetPixelBuffer().p())
            buffer->SetImageLayout(BM_CacheableBitmapBuffer::ImageLayout{
                result->GetPixelFormat(), result->GetWidth(), result->GetHeight(), result->GetStride()});
    }
    // A project bitmap may leave memory.
    result->SetPersistent(false);
    return result;
}

// ---------------------------------------------------------------- bitmap

BM_Bitmap* BM_ZVTBitmap::GetBitmap(bool reduced)
{
    if (reduced && m_bitmap)
        if (BM_ReducedBitmap* copy = GetReducedBitmap())
            return copy;
    return m_bitmap;
}

BM_ReducedBitmap* BM_ZVTBitmap::GetReducedBitmap()
{
    if (!m_reduced && m_bitmap)
    {
        try
        {
            // Cacheable: the copy can always be made again, or read back from its own file.
            m_reduced = BM_ReducedBitmap::Make(*m_bitmap, BM_Bitmap::OwnerPersData(true, false));
        }
        catch (DB_Exception const&)
        {
            m_reduced = nullptr;
        }
    }
    return m_reduced;
}

void BM_ZVTBitmap::DropReduced()
{
    delete m_reduced;
    m_reduced = nullptr;
}

void BM_ZVTBitmap::SetBitmap(BM_Bitmap* bitmap)
{
    BM_Bitmap* const normalised = Normalised(bitmap);
    if (normalised == m_bitmap)
        return;
    DropReduced();
    delete m_bitmap;
    m_bitmap = normalised;
    if (m_hook)
        m_hook->NotifyChange();
}

void BM_ZVTBitmap::BitmapChanged()
{
    DropReduced();
    if (m_hook)
        m_hook->NotifyChange();
}

unsigned int BM_ZVTBitmap::GetWidth() const
{
    return m_bitmap ? m_bitmap->GetWidth() : 0u;
}

unsigned int BM_ZVTBitmap::GetHeight() const
{
    return m_bitmap ? m_bitmap->GetHeight() : 0u;
}

void BM_ZVTBitmap::SetHook(BM_ZVTBitmapHook* hook)
{
    if (hook == m_hook)
        return;
    delete m_hook;
    m_hook = hook;
}

// ---------------------------------------------------------------- files

bool BM_ZVTBitmap::Load(PL_FileSpec const& path, bool useFileAsCache, bool flag, UT_String const& cachePath)
{
    if (!path.IsValid())
        return false;
    BM_Bitmap* loaded = BM_System::GetInstance()->Load(path, 0, false);
    if (!loaded)
        return false;
    SetBitmap(loaded);
    if (!m_bitmap)
        return false;
    if (useFileAsCache)
    {
        BM_Bitmap::BufferPtr& buffer = m_bitmap->GetPixelBuffer();
        if (!cachePath.empty())
            buffer.SetCacheFilePath(cachePath, true);
        buffer.SetCacheFilePath(path.GetFilePath(), flag);
    }
    GetReducedBitmap();
    return true;
}

bool BM_ZVTBitmap::UpdatePath(PL_FileSpec const& path, bool flag) const
{
    if (m_bitmap && path.IsValid())
        m_bitmap->GetPixelBuffer().SetCacheFilePath(path.GetFilePath(), flag);
    return true;
}

bool BM_ZVTBitmap::Save(PL_FileSpec const& path) const
{
    if (!m_bitmap || !path.IsValid())
        return false;
    BM_Bitmap::BufferPtr& buffer = m_bitmap->GetPixelBuffer();
    // The pixels back in memory (without a reference, whose release would send them out again).
    BM_CacheableBitmapBuffer const* pixels = static_cast<BM_Bitmap::BufferPtr const&>(buffer).p();
    // Only the image form makes a cache file that is the project's image file.
    if (!pixels || !pixels->IsImageMode() || buffer.IsPersistent())
        return false;
    try
    {
        UT_Cache::Instance()->WriteFileInCacheWithoutFreeing(&buffer, false);
    }
    catch (DB_Exception const& error)
    {
        CDatabaseManager::GetErrorLog()->AddErrorMessage(error);
        return false;
    }
    UT_String const cached = buffer.GetCachedFilePath();
    if (cached.empty())
        return false;
    qCDebug(lcBitmapLib).noquote() << "BM_ZVTBitmap::Save oldPath:" << cached.ToQString()
                                   << "i_fileName:" << path.GetFilePath().ToQString();
    if (cached != path.GetFilePath())
        CDatabaseManager::AddMoveCachedFileEntry(PL_FileSpec(cached), path, &buffer);
    return true;
}

// ---------------------------------------------------------------- stream

void BM_ZVTBitmap::Store(CPersistentStore& store) const
{
    store << static_cast<unsigned int>(kStreamVersion);
    UT_String key;
    UT_String value;
    if (m_bitmap)
    {
        BM_Bitmap::BufferPtr& buffer = m_bitmap->GetPixelBuffer();
        static_cast<BM_Bitmap::BufferPtr const&>(buffer).p();
        // The pixels must be in a file for the reference to mean anything; a failure is the stream's.
        UT_Cache::Instance()->WriteFileInCacheWithoutFreeing(&buffer, false);
        key = buffer.GetCachedFilePath();
        value = buffer.GetProjectFilePath();
        if (value.empty())
            value = buffer.GetTemporaryFilePath();
    }
    bool const has = !key.empty();
    store << has;
    if (!has)
        return;
    store << key << value << m_bitmap->GetWidth() << m_bitmap->GetHeight();
    store.AddBitmapPathToList(key, value);
}

void BM_ZVTBitmap::Load(CPersistentStore& store)
{
    unsigned int version = 0;
    store >> version;
    if (version != kStreamVersion)
        BM_Messages::ThrowReadError();
    bool has = false;
    store >> has;
    UT_String key;
    UT_String value;
    unsigned int width = 0;
    unsigned int height = 0;
    if (has)
        store >> key >> value >> width >> height;
    // Only a record read to its end replaces the pixels: a cut or damaged stream leaves them as they were.
    SetBitmap(nullptr);
    if (!has)
        return;

    std::vector<UT_String> candidates{key};
    // The same file name in this run's cache folder, where the files a payload carries are put. Only the
    // last component of the stored path is used.
    PL_FileSpec const keyFile(key);
    UT_String const name = keyFile.IsValid() ? keyFile.GetName(true) : UT_String();
    if (!name.empty() && name != UT_String(".") && name != UT_String(".."))
    {
        UT_String const folder = UT_Cache::Instance()->GetPrivateCacheFolder();
        if (!folder.empty())
            candidates.push_back(folder + name);
    }
    candidates.push_back(value);
    for (UT_String const& candidate : candidates)
    {
        PL_FileSpec const file(candidate);
        // Pixels are copied in: the file stays whoever's it is.
        if (file.IsValid() && file.IsFile() && Load(file, false, false, UT_String()))
            return;
    }
    store.AddLoadMessage(BM_Messages::BitmapNotFound());
}
