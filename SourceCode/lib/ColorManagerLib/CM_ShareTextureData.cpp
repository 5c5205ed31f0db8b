#include "CM_ShareTextureData.h"

#include "BM_Bitmap.h"
#include "BM_StoredBitmap.h"
#include "BM_System.h"
#include "BM_ZVTBitmap.h"
#include "CDatabaseManager.h"
#include "CPersistentStore.h"
#include "CPersistentType.h"
#include "DB_Exception.h"
#include "DB_File.h"
#include "DB_SaveLog.h"
#include "PL_FileSpec.h"
#include "UT_Id.h"
#include "UT_Translate.h"
#include "VS_CanvasObjRegisterIntrf.h"

#include <QFile>

template <> unsigned short const CPersistentType<CM_ShareTextureData>::s_id = 125;
static CPersistentType<CM_ShareTextureData> s_shareTextureDataType("CM_ShareTextureData");

namespace
{

enum Placement : unsigned char
{
    eNoImage = 0,
    eInStream = 1,
    eInTexturesFolder = 2
};

// The folder beside project and library files that holds their texture images.
char const* const kTexturesFolder = "Textures";
// The format new images are encoded in: lossless, with alpha.
char const* const kNewImageFormat = "png";

// A name read from a file names one file inside the textures folder, nothing else.
bool IsOnePathComponent(UT_String const& name)
{
    if (name.empty() || name == UT_String(".") || name == UT_String(".."))
        return false;
    for (unsigned short unit : name)
        if (unit == '/' || unit == '\\' || unit == 0)
            return false;
    return true;
}

// The folder of the file the store reads or writes; invalid when the stream is not a file.
PL_FileSpec FolderOfStream(CPersistentStore& store)
{
    // The project's body is read through a stream that reads ahead of the file's own.
    DB_File const* const file = store.GetStream() ? store.GetStream()->GetFile() : nullptr;
    if (!file)
        return PL_FileSpec();
    PL_FileSpec folder = file->GetStreamSpec();
    if (!folder.IsValid() || folder.Up() != 0)
        return PL_FileSpec();
    return folder;
}

// The whole file, unless it cannot be read or is larger than any image we would decode.
bool ReadWholeFile(PL_FileSpec const& path, std::vector<unsigned char>& bytes)
{
    QFile file(path.GetFilePath().ToQString());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    qint64 const size = file.size();
    if (size <= 0 || static_cast<unsigned long long>(size) > BM_System::GetMaximumSingleBitmapSize())
        return false;
    QByteArray const data = file.readAll();
    if (data.size() != size)
        return false;
    bytes.assign(data.begin(), data.end());
    return true;
}

// An image format names a file extension: a few letters and digits, nothing that could reach into a path.
std::string SafeFormat(std::string const& format)
{
    if (format.empty() || format.size() > 10)
        return std::string();
    for (char c : format)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return std::string();
    return format;
}

} // namespace

CM_ShareTextureData::CM_ShareTextureData() : m_canvasId(VS_CanvasObjIdFriend::GetUniqueId()) {}

CM_ShareTextureData::CM_ShareTextureData(VS_CanvasObjId id) : m_canvasId(id), m_ownsCanvasObjs(false) {}

CM_ShareTextureData::CM_ShareTextureData(BM_Bitmap* bitmap) : m_canvasId(VS_CanvasObjIdFriend::GetUniqueId())
{
    if (bitmap)
        m_bitmap = std::make_unique<BM_ZVTBitmap>(bitmap);
    Register();
}

CM_ShareTextureData::CM_ShareTextureData(PL_FileSpec const& file)
    : m_canvasId(VS_CanvasObjIdFriend::GetUniqueId())
{
    if (ReadWholeFile(file, m_encoded))
    {
        m_format = SafeFormat(file.GetExtension().utf8());
        Decode();
    }
    Register();
}

CM_ShareTextureData::~CM_ShareTextureData()
{
    if (m_ownsCanvasObjs && VS_CanvasObjRegisterIntrf::_instance)
        VS_CanvasObjRegisterIntrf::_instance->DestroyAllCanvasObj(m_canvasId);
}

BM_ZVTBitmap* CM_ShareTextureData::GetBitmap() const
{
    return m_bitmap.get();
}

void CM_ShareTextureData::SetTile(bool tile)
{
    if (VS_CanvasObjRegisterIntrf::_instance)
        VS_CanvasObjRegisterIntrf::_instance->SetTile(m_canvasId, tile);
}

void CM_ShareTextureData::Register()
{
    if (m_bitmap && VS_CanvasObjRegisterIntrf::_instance)
        VS_CanvasObjRegisterIntrf::_instance->AddTextureCanvasObj(m_canvasId, m_bitmap.get());
}

bool CM_ShareTextureData::Decode()
{
    m_bitmap.reset();
    if (m_encoded.empty())
        return false;
    BM_StoredBitmap stored(m_format.c_str());
    if (!stored.Allocate(static_cast<unsigned long>(m_encoded.size())))
        return false;
    stored.CopyBuffer(m_encoded.data(), static_cast<unsigned long>(m_encoded.size()));
    BM_Bitmap* bitmap = BM_System::GetInstance()->Load(stored, 0);
    if (!bitmap)
        return false;
    m_bitmap = std::make_unique<BM_ZVTBitmap>(bitmap);
    return true;
}

bool CM_ShareTextureData::EnsureEncoded() const
{
    if (!m_encoded.empty())
        return true;
    BM_Bitmap const* bitmap = m_bitmap ? m_bitmap->GetBitmap() : nullptr;
    if (!bitmap)
        return false;
    BM_StoredBitmap stored(kNewImageFormat);
    if (!BM_System::GetInstance()->Store(*bitmap, 100, stored) || stored.GetBufferSize() == 0)
        // A texture whose image cannot be written must not be saved as if it had none.
        throw DB_Exception(UT_Translate("Unable to write to file"));
    m_encoded.assign(stored.GetBuffer(), stored.GetBuffer() + stored.GetBufferSize());
    m_format = kNewImageFormat;
    return true;
}

UT_String CM_ShareTextureData::WriteBesideStream(CPersistentStore& store) const
{
    PL_FileSpec folder = FolderOfStream(store);
    if (!folder.IsValid())
        return UT_String();
    folder.Add(UT_String(kTexturesFolder));
    if (!folder.IsFolder() && (folder.CreateFolder() != 0 || !folder.IsFolder()))
        return UT_String();
    if (m_fileName.empty() || !IsOnePathComponent(m_fileName))
    {
        std::string const extension = m_format.empty() ? std::string("img") : m_format;
        m_fileName =
            UT_String("Texture-") + UT_Id().AsString() + UT_String(".") + UT_String(extension.c_str());
    }
    PL_FileSpec final = folder;
    final.Add(m_fileName);
    SmPtr<DB_SaveLog> log = CDatabaseManager::GetSaveLog();
    PL_FileSpec const temporary = log->AddNewFileEntry(final);
    if (!temporary.IsValid())
        return UT_String();
    QFile file(temporary.GetFilePath().ToQString());
    auto const size = static_cast<qint64>(m_encoded.size());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<char const*>(m_encoded.data()), size) != size || !file.flush())
    {
        // The entry is listed: the save must not move a half-written image into place.
        log->SetFailed(true);
        throw DB_Exception(UT_Translate("Unable to write to file"));
    }
    return m_fileName;
}

bool CM_ShareTextureData::ReadBesideStream(CPersistentStore& store, UT_String const& name)
{
    PL_FileSpec path = FolderOfStream(store);
    if (!path.IsValid() || !IsOnePathComponent(name))
        return false;
    path.Add(UT_String(kTexturesFolder));
    path.Add(name);
    return ReadWholeFile(path, m_encoded);
}

void CM_ShareTextureData::Store(CPersistentStore& store) const
{
    if (!EnsureEncoded())
    {
        store << UT_String() << static_cast<unsigned char>(eNoImage);
        return;
    }
    store << UT_String(m_format.c_str());
    if (!store.IsStream1File())
    {
        UT_String const name = WriteBesideStream(store);
        if (!name.empty())
        {
            store << static_cast<unsigned char>(eInTexturesFolder) << name;
            return;
        }
    }
    store << static_cast<unsigned char>(eInStream) << static_cast<unsigned int>(m_encoded.size());
    store.StoreBuffer(m_encoded.data(), static_cast<unsigned int>(m_encoded.size()));
}

void CM_ShareTextureData::Load(CPersistentStore& store)
{
    UT_String format;
    unsigned char placement = eNoImage;
    store >> format >> placement;
    std::vector<unsigned char> encoded;
    UT_String fileName;
    switch (placement)
    {
    case eNoImage:
        break;
    case eInStream:
    {
        unsigned int size = 0;
        store >> size;
        store.RequireBytes(size);
        encoded.resize(size);
        if (size > 0)
            store.LoadBuffer(encoded.data(), size);
        break;
    }
    case eInTexturesFolder:
        store >> fileName;
        break;
    default:
        store.ThrowUnexpectedData();
    }

    m_bitmap.reset();
    m_format = SafeFormat(format.utf8());
    m_encoded = std::move(encoded);
    m_fileName = IsOnePathComponent(fileName) ? fileName : UT_String();
    if (placement == eInTexturesFolder && !ReadBesideStream(store, fileName))
    {
        m_encoded.clear();
        store.AddLoadMessage(UT_Translate("Bitmap image file was not found.\n[E1009]"));
    }
    if (VS_CanvasObjRegisterIntrf::_instance)
        VS_CanvasObjRegisterIntrf::_instance->DestroyAllCanvasObj(m_canvasId);
    Decode();
    Register();
}
