#include "BM_System.h"

#include "BM_Bitmap.h"
#include "BM_PixelFormats.h"
#include "BM_PixelMap.h"
#include "BM_Tga.h"
#include "BM_Util.h"
#include "DB_Exception.h"
#include "DB_File.h"
#include "PL_FileSpec.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace
{

// The largest decoded bitmap the application's preferences allow by default (81,000,001 bytes: a
// 4500 x 4500 image of 32 bits still fits).
unsigned long long s_maxSingleBitmapSize = 81000001ull;

} // namespace

BM_System* BM_System::m_impl = nullptr;

BM_System::~BM_System() = default;

BM_System* BM_System::GetInstance()
{
    static BM_System s_default;
    return m_impl ? m_impl : &s_default;
}

unsigned long long BM_System::GetMaximumSingleBitmapSize()
{
    return s_maxSingleBitmapSize;
}

void BM_System::SetMaximumSingleBitmapSize(unsigned long long bytes)
{
    s_maxSingleBitmapSize = bytes;
}

bool BM_System::Initialize()
{
    return false;
}

BM_Bitmap* BM_System::Load(PL_FileSpec const&, unsigned int, bool)
{
    return nullptr;
}

BM_Bitmap* BM_System::Load(BM_StoredBitmap const&, unsigned int)
{
    return nullptr;
}

BM_Bitmap* BM_System::LoadForTWAIN(void*)
{
    return nullptr;
}

bool BM_System::Save(PL_FileSpec const&, BM_Bitmap const&, char const*, unsigned long)
{
    return false;
}

bool BM_System::Store(BM_Bitmap const&, unsigned int, BM_StoredBitmap&)
{
    return false;
}

bool BM_System::IsFormatSupported(UT_String const& extension)
{
    if (!Initialize())
        return false;
    std::string const wanted = LowerAscii(extension.utf8());
    if (wanted.empty())
        return false;
    for (auto const& [description, extensions] : Sg_FindGraphicsImporterFormat())
        if (extensions.count(wanted) != 0)
            return true;
    return false;
}

bool BM_System::IsFormatSupported(PL_FileSpec const& file)
{
    return IsFormatSupported(file.GetExtension());
}

bool BM_System::GetMimeTypeFromExtension(std::string const&, std::string&)
{
    return false;
}

bool BM_System::SaveTGAForHarvel(PL_FileSpec const& file, BM_Bitmap const& bitmap)
{
    if (!file.IsValid())
        return false;
    try
    {
        DB_File out;
        if (!WriteTga32(bitmap, [&]() -> DB_Stream* { return out.CreateForOutput(file) ? &out : nullptr; }))
            return false;
        out.Flush();
        out.Close();
        return true;
    }
    catch (DB_Exception const&)
    {
        file.Delete();
        return false;
    }
}

bool BM_System::GetExtensionAndFilterForImport(UT_String&, UT_String&)
{
    return false;
}

bool BM_System::GetExtensionAndFilterForImport(FormatTable& table)
{
    table = Sg_FindGraphicsImporterFormat();
    return true;
}

std::string BM_System::LowerAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

bool BM_System::WriteTga32(BM_Bitmap const& bitmap, std::function<DB_Stream*()> const& open)
{
    unsigned const w = bitmap.GetWidth();
    unsigned const h = bitmap.GetHeight();
    // The format describes at most 65535 pixels each way.
    if (w == 0 || h == 0 || w > 65535 || h > 65535)
        return false;
    BM_PixelMap<BM_PixelBgra32> pixels;
    if (!BM_Util::Convert(pixels, bitmap))
        return false;
    BM_Bitmap::PixelLock const lock(pixels);
    unsigned char const* data = lock.ReadData();
    if (!data)
        return false;
    DB_Stream* out = open();
    if (!out)
        return false;
    BM_TgaWriter::Write(
        *out, w, h, 32,
        [&](unsigned y, unsigned char* stored)
        { std::copy_n(data + static_cast<std::size_t>(y) * pixels.GetStride(), 4u * w, stored); });
    BM_TgaWriter::WriteFooter(*out);
    return true;
}

BM_System::FormatTable const& BM_System::Sg_FindGraphicsImporterFormat()
{
    static FormatTable const s_none;
    return s_none;
}

bool BM_SystemSupportedFormatPredicate::operator()(UT_String path) const
{
    bool const supported = BM_System::GetInstance()->IsFormatSupported(PL_FileSpec(path));
    return m_supported ? supported : !supported;
}
