#pragma once
// The image codec service on Qt image I/O (QImageReader, QImageWriter and the image-format plug-ins), with
// our own TGA reader and writer for the "tga" files the program keeps as project bitmaps.
//
// Importable formats are what Qt's readers report, one entry per MIME type (its description, the format
// names of its readers as extensions), plus TGA. Writable formats are keyed by extensions of at most three
// letters, as Qt's writers name them, plus "tga". Encoding runs at the best quality a format has.

#include "BM_System.h"

#include <QByteArray>

#include <map>
#include <string>

class DB_Stream;
class QIODevice;

class BM_SystemQt : public BM_System
{
public:
    BM_SystemQt() = default;
    // Gives the base back when it is the installed implementation.
    ~BM_SystemQt() override;

    bool Initialize() override;
    BM_Bitmap* Load(PL_FileSpec const& file, unsigned int depth, bool persistent = false) override;
    BM_Bitmap* Load(BM_StoredBitmap const& stored, unsigned int depth) override;
    bool Save(PL_FileSpec const& file, BM_Bitmap const& bitmap, char const* extension,
              unsigned long type) override;
    bool Store(BM_Bitmap const& bitmap, unsigned int quality, BM_StoredBitmap& stored) override;
    bool GetMimeTypeFromExtension(std::string const& extension, std::string& mimeType) override;
    // Default extension "bmp"; the filter lists "Supported Image Formats" with every pattern, then each
    // format with its own patterns, then "All Files (*)". The extension "pnt" is never listed.
    bool GetExtensionAndFilterForImport(UT_String& defaultExtension, UT_String& filter) override;
    using BM_System::GetExtensionAndFilterForImport;
    FormatTable const& Sg_FindGraphicsImporterFormat() override;

    // Extension (lower case, at most three letters) -> the Qt writer format that makes it; built once.
    static std::map<std::string, QByteArray> const& Sg_FindGraphicsExporterComponents();

private:
    // Decoding with the size limit; "Too big" is thrown as a DB_Exception before pixels are allocated.
    static BM_Bitmap* DecodeTga(DB_Stream& stream, unsigned int depth, bool persistent);
    static BM_Bitmap* DecodeQt(QIODevice& device, std::string const& extension, unsigned int depth,
                               bool persistent);
    static BM_Bitmap* Decode(PL_FileSpec const* file, QByteArray const* bytes, std::string const& extension,
                             unsigned int depth, bool persistent);
};
