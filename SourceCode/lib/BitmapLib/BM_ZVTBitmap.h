#pragma once
// The bitmap of a bitmap drawing: the image of the project that lives in a "tga" file of the scene's
// "Bitmap" folder. It owns one bitmap (an uncompressed pixel map whose bytes the bitmap cache may move
// out of memory), a reduced display copy made on demand, and one hook through which a renderer learns of
// changes.
//
// Its pixels are kept in the image form of the cache (BM_CacheableBitmapBuffer), so the cache file of a
// bitmap is a TGA image: a save copies it into the project through the save log, and a later load reads it
// back as an image. Bitmaps in other formats are converted on the way in (grey kinds to 8-bit grey, all
// others to 8-bit RGBA); a side beyond 65535 pixels cannot be saved.
//
// Stored in object streams (clipboard, undo, templates) by reference: the path of its cache file and the
// path it has in the project, which the stream's bitmap path table also receives, so that a payload knows
// which files travel with it. Reading tries the first path, then a file of that name in this run's cache
// folder, then the second path.

#include "CPersistentObjBase.h"
#include "CPersistentType.h"
#include "DB_BitmapInterface.h"

class BM_Bitmap;
class BM_ReducedBitmap;
class PL_FileSpec;

// What a renderer keeps with a bitmap drawing: told when the pixels change, deleted with the drawing or
// when replaced.
class BM_ZVTBitmapHook
{
public:
    virtual ~BM_ZVTBitmapHook();
    virtual void NotifyChange() = 0;
};

class BM_ZVTBitmap : public CPersistentObjBase, public DB_BitmapInterface
{
public:
    // No bitmap yet (a bitmap drawing before it is loaded).
    BM_ZVTBitmap();
    // Takes the bitmap (may be null).
    explicit BM_ZVTBitmap(BM_Bitmap* bitmap);
    // A copy of the bitmap.
    explicit BM_ZVTBitmap(BM_Bitmap const& bitmap);
    BM_ZVTBitmap(BM_ZVTBitmap const&) = delete;
    BM_ZVTBitmap& operator=(BM_ZVTBitmap const&) = delete;
    ~BM_ZVTBitmap() override;

    // The reduced copy when one is asked for and exists or can be made, else the full bitmap (null when
    // there is none).
    BM_Bitmap* GetBitmap(bool reduced = false);
    BM_Bitmap const* GetBitmap() const { return m_bitmap; }
    // The reduced copy, made when needed; null without a bitmap or when it cannot be made.
    BM_ReducedBitmap* GetReducedBitmap();
    // Replaces the bitmap (taken, may be null); the hook is told.
    void SetBitmap(BM_Bitmap* bitmap);
    // To be called after the pixels were changed in place: drops the reduced copy, tells the hook.
    void BitmapChanged();
    // Pixels; 0 without a bitmap.
    unsigned int GetWidth() const;
    unsigned int GetHeight() const;

    BM_ZVTBitmapHook* GetHook() const { return m_hook; }
    // Takes the hook, deleting the one held before.
    void SetHook(BM_ZVTBitmapHook* hook);

    // DB_BitmapInterface: loads the image file through the codec service; false when it cannot be read.
    // With useFileAsCache the pixel buffer takes the file as its file (flag: whether it is a temporary
    // file); a non-empty cachePath is set as its temporary file first.
    bool Load(PL_FileSpec const& path, bool useFileAsCache, bool flag, UT_String const& cachePath) override;
    // The pixel buffer takes the file as its file; true.
    bool UpdatePath(PL_FileSpec const& path, bool flag) const override;
    // Makes sure the cache file is written and, when it is not the path itself, records in the current save
    // log the copy of it to the path. False without a bitmap, or when the cache file cannot be written (its
    // message then goes to the storage manager's error log).
    bool Save(PL_FileSpec const& path) const override;

    // CPersistentObjBase (type id 401).
    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;

private:
    // The bitmap in a format the image form carries, owning its pixels, cacheable.
    static BM_Bitmap* Normalised(BM_Bitmap* bitmap);
    void DropReduced();

    BM_Bitmap* m_bitmap = nullptr;
    BM_ReducedBitmap* m_reduced = nullptr;
    BM_ZVTBitmapHook* m_hook = nullptr;
};

template <> unsigned short const CPersistentType<BM_ZVTBitmap>::s_id;
