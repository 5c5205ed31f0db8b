#pragma once
// The image codec service: reads image files and encoded images into bitmaps, writes bitmaps as image files,
// tells which formats can be imported and builds the file-dialog filter for them.
//
// GetInstance answers the installed implementation (m_impl) or, before one is installed, a default whose
// operations answer false or null. The program installs the Qt image I/O implementation at start-up with
// BM_System::InstallDefault() (BM_SystemQt.h).
//
// The depth argument of the loads selects the result: 0 means the image's own depth (32 when the image has
// an alpha channel, else 24); 24 gives a BM_PixelMap<BM_PixelRgb24>; any other value a
// BM_PixelMap<BM_PixelRgba32>. An image of width x height x (depth / 8) bytes at or above
// GetMaximumSingleBitmapSize() is refused before any pixel memory is allocated.

#include "UT_String.h"

#include <functional>
#include <map>
#include <set>
#include <string>

class BM_Bitmap;
class BM_StoredBitmap;
class DB_Stream;
class PL_FileSpec;

class BM_System
{
public:
    // Description of an importable format -> its extensions (without the dot), both ordered byte-wise.
    using FormatTable = std::map<std::string, std::set<std::string>>;

    virtual ~BM_System();

    // The installed implementation, or the do-nothing default.
    static BM_System* GetInstance();
    // Installs the Qt image I/O implementation when none is installed (defined with BM_SystemQt).
    static void InstallDefault();
    static BM_System* m_impl;

    // The size limit of one decoded bitmap, in bytes (the application sets it from its preferences).
    static unsigned long long GetMaximumSingleBitmapSize();
    static void SetMaximumSingleBitmapSize(unsigned long long bytes);

    // Operations in this order; the default answers false or null.
    // True when images can be read and written.
    virtual bool Initialize();
    // Reads an image file into a new bitmap the caller owns, owning its pixels and persistent as asked.
    // Null when the file cannot be read or decoded. A bitmap over the size limit adds "Maximum file size
    // limit reached.\n%S is too big and cannot be imported.\n[E1186]" to the storage manager's error log.
    virtual BM_Bitmap* Load(PL_FileSpec const& file, unsigned int depth, bool persistent = false);
    // Decodes encoded bytes (not persistent); null on any failure, without a message.
    virtual BM_Bitmap* Load(BM_StoredBitmap const& stored, unsigned int depth);
    // A picture handed over by a scanner source; no such source exists here, so null.
    virtual BM_Bitmap* LoadForTWAIN(void* picture);
    // Encodes the bitmap in the format named by extension and writes the file in one block.
    virtual bool Save(PL_FileSpec const& file, BM_Bitmap const& bitmap, char const* extension,
                      unsigned long type);
    // Encodes the bitmap into stored in the format its extension names, at the best quality the format
    // has (quality has no effect).
    virtual bool Store(BM_Bitmap const& bitmap, unsigned int quality, BM_StoredBitmap& stored);
    // Initialises when needed (false when that fails), lower-cases the ASCII letters of the extension and
    // answers whether an importable format lists it.
    virtual bool IsFormatSupported(UT_String const& extension);
    virtual bool IsFormatSupported(PL_FileSpec const& file);
    virtual bool GetMimeTypeFromExtension(std::string const& extension, std::string& mimeType);
    // Writes the bitmap as an uncompressed 32-bit TGA (bottom row first, 8 bits of alpha) with our own
    // writer, whatever the implementation; false when the file cannot be written.
    virtual bool SaveTGAForHarvel(PL_FileSpec const& file, BM_Bitmap const& bitmap);
    // The default extension and the open-dialog filter of the importable formats; false when there are
    // none (the filter is then left as it was).
    virtual bool GetExtensionAndFilterForImport(UT_String& defaultExtension, UT_String& filter);
    // Replaces table with the importable formats; true.
    virtual bool GetExtensionAndFilterForImport(FormatTable& table);
    // The importable formats; empty for the default.
    virtual FormatTable const& Sg_FindGraphicsImporterFormat();

protected:
    // Extensions compare in lower case; only the ASCII letters change.
    static std::string LowerAscii(std::string text);
    // Writes the bitmap as an uncompressed 32-bit TGA (bottom row first, 8 bits of alpha) ended by its footer
    // into the stream `open` gives. `open` is called only once the bitmap is known to fit the format (at most
    // 65535 pixels each way, not empty) and has been converted. False when it does not fit or cannot be
    // converted, or when `open` gives null; a stream that cannot take the bytes throws DB_Exception.
    static bool WriteTga32(BM_Bitmap const& bitmap, std::function<DB_Stream*()> const& open);
};

// Tells paths apart by whether the codec service can import their extension: with `supported` true the
// answer is IsFormatSupported, with false its negation.
class BM_SystemSupportedFormatPredicate
{
public:
    explicit BM_SystemSupportedFormatPredicate(bool supported) : m_supported(supported) {}
    bool operator()(UT_String path) const;

private:
    bool m_supported;
};
