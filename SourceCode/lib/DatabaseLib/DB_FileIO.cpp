#include "DB_FileIO.h"

#include "CPersistentObjBase.h"
#include "CPersistentStore.h"
#include "DB_Exception.h"
#include "DB_File.h"
#include "DB_SceneContext.h"
#include "PL_FileSpec.h"
#include "UT_FormatMessage.h"

#include <QCoreApplication>

#include <cstring>
#include <string>

namespace
{

// The signature that opens every stored file, trailing space included.
constexpr char kSignature[] = "ZorvaneTechnologiesInc ";
constexpr unsigned int kSignatureLength = sizeof kSignature - 1;
// The longest version text accepted before its zero byte: room for white space, a sign and digits.
constexpr unsigned int kMaxVersionText = 32;
// The header's flag byte as written; the flag reads true only for exactly this value.
constexpr unsigned char kSystemFlag = 1;

// The user's text for a file-level failure, with %S replaced by a name or a path.
DB_Exception FileError(char const* text, UT_String const& argument)
{
    return DB_Exception(UT_FormatMessage(QCoreApplication::translate("QObject", text), argument));
}

DB_Exception NotValid(UT_String const& name)
{
    return FileError("%S is not a valid Zorvane Studio file.\n[E1021]", name);
}

DB_Exception CannotCreate(PL_FileSpec const& path)
{
    return FileError(
        "\nUnable to save the file: %S.\nYou might not have permission to save in this location.[E1264]",
        path.GetFilePath());
}

// A text of a file that begins as a stored file and runs past its bound: read on, holding nothing, as far as
// its zero byte. A file that ends first is cut short and fails as any truncated file does, with the stream's
// own error; one that has the zero byte further on is simply not a stored file.
void SkipToZeroByte(CPersistentStore& store)
{
    for (unsigned char byte = 1; byte != 0;)
        store >> byte;
}

bool IsFlaglessVersion(int version)
{
    return version == 30 || version == 31;
}

// The C library's atoi: leading white space, an optional sign, then digits up to the first other character;
// 0 without digits. Saturates instead of overflowing, which no accepted version comes near.
int VersionFromText(char const* text)
{
    char const* p = text;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\v' || *p == '\f' || *p == '\r')
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    long long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        if (value < 1000000000LL)
            value = value * 10 + (*p - '0');
    return static_cast<int>(negative ? -value : value);
}

void CreateForOutput(DB_File& file, PL_FileSpec const& path)
{
    if (!file.CreateForOutput(path))
        throw CannotCreate(path);
}

} // namespace

void DB_FileIO::WriteHeader(CPersistentStore& store, FileType type)
{
    int const version = store.GetFileVersion();
    store.WriteStringNull(kSignature);
    store.WriteStringNull(std::to_string(version).c_str());
    store << static_cast<int>(type);
    if (!IsFlaglessVersion(version))
        store << kSystemFlag;
}

void DB_FileIO::ParseHeader(CPersistentStore& store, FileType expected)
{
    // Both texts are read with a bound: a file that is no stored file must not make us read (and hold) all of
    // it in search of a zero byte.
    char signature[kSignatureLength + 1];
    if (!store.ReadStringNull(signature, sizeof signature))
    {
        if (std::memcmp(signature, kSignature, kSignatureLength) == 0)
            SkipToZeroByte(store);
        throw NotValid(store.GetStreamName());
    }
    char versionText[kMaxVersionText + 1];
    if (!store.ReadStringNull(versionText, sizeof versionText))
    {
        if (std::strcmp(signature, kSignature) == 0)
            SkipToZeroByte(store);
        throw NotValid(store.GetStreamName());
    }
    int type = -1;
    store >> type;

    int const version = VersionFromText(versionText);
    store.SetFileVersion(version);
    if (std::strcmp(signature, kSignature) != 0 || type != static_cast<int>(expected))
        throw NotValid(store.GetStreamName());
    if (!IsVersionSupported(version))
        throw FileError("%S is not a supported version.\n[E1023]", store.GetStreamName());

    bool system = true;
    if (!IsFlaglessVersion(version))
    {
        unsigned char flag = 0;
        store >> flag;
        system = flag == kSystemFlag;
    }
    store.SetSystem(system);
}

void DB_FileIO::StoreFile(PL_FileSpec const& path, CPersistentObjBase* object, FileType type,
                          DB_ColorContext* palettes)
{
    DB_File file;
    CreateForOutput(file, path);
    CPersistentStore store(&file, false);
    store.SetColorContext(palettes, DB_SceneContext::GetCurrentSceneId());
    WriteHeader(store, type);
    object->Store(store);
    file.Finish();
}

void DB_FileIO::LoadFile(PL_FileSpec const& path, CPersistentObjBase* object, FileType type,
                         DB_ColorContext* palettes)
{
    DB_File file;
    if (!file.OpenForInput(path))
        throw FileError("%S is read-only.\n[E1024]", path.GetName(true));
    CPersistentStore store(&file, false);
    store.SetColorContext(palettes, AS_DopeSheetId());
    ParseHeader(store, type);
    object->Load(store);
}

void DB_FileIO::StoreTaggedFile(PL_FileSpec const& path, CPersistentObjBase* object, FileType type,
                                AS_DopeSheetId const& scene, DB_ColorContext* palettes, int version)
{
    DB_File file;
    CreateForOutput(file, path);
    CPersistentStore store(&file, false);
    if (version != 0)
        store.SetFileVersion(version);
    store.SetColorContext(palettes, scene);
    WriteHeader(store, type);
    store.StoreObject(object);
    file.Finish();
}

void DB_FileIO::LoadTaggedFile(PL_FileSpec const& path, CPersistentObjBase* object, FileType type,
                               DB_ColorContext* palettes)
{
    DB_File file;
    if (!file.OpenForInput(path))
        throw NotValid(path.GetName(true));
    CPersistentStore store(&file, false);
    if (palettes)
        store.SetColorContext(palettes, DB_SceneContext::GetCurrentSceneId());
    ParseHeader(store, type);
    store.LoadObject(object);
}

void DB_FileIO::StoreDynamicFile(PL_FileSpec const& path, CPersistentObjBase* object, FileType type)
{
    DB_File file;
    CreateForOutput(file, path);
    CPersistentStore store(&file, false);
    WriteHeader(store, type);
    store.StoreObject(object);
    file.Finish();
}

CPersistentObjBase* DB_FileIO::LoadDynamicFile(PL_FileSpec const& path, FileType type)
{
    DB_File file;
    if (!file.OpenForInput(path))
        throw NotValid(path.GetName(true));
    CPersistentStore store(&file, false);
    ParseHeader(store, type);
    return store.LoadDynamic();
}

bool DB_FileIO::IsVersionSupported(int version)
{
    return version == 30 || version == 31 || (version >= 51 && version <= 62) ||
           (version >= 64 && version <= 68);
}
