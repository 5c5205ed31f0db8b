#pragma once
// What the storage manager asks of a bitmap drawing's bitmap. The bitmap library and the scene model lie
// above this library; their bitmap and bitmap drawing classes implement these two interfaces.

#include "UT_String.h"

class PL_FileSpec;

class DB_BitmapInterface
{
public:
    virtual ~DB_BitmapInterface() = default;

    // Loads the image file into the bitmap; false when the file cannot be loaded. With `useFileAsCache` the
    // bitmap keeps the image file itself as its file (`flag` goes along with it); a non-empty `cachePath` is
    // set as its cache path first.
    virtual bool Load(PL_FileSpec const& path, bool useFileAsCache, bool flag,
                      UT_String const& cachePath) = 0;
    // The bitmap takes the file as its path.
    virtual bool UpdatePath(PL_FileSpec const& path, bool flag) const = 0;
    // Saves the bitmap for the path: writes its cache file and records, in the current save log, the copy of
    // that file to the path. False when there is no bitmap to save.
    virtual bool Save(PL_FileSpec const& path) const = 0;
};

class DB_BitmapDrawingInterface
{
public:
    virtual ~DB_BitmapDrawingInterface() = default;

    // The drawing's bitmap; null when it has none.
    virtual DB_BitmapInterface* GetStoredBitmap() const = 0;
};
