#include "CM_PaletteFileReader.h"

#include "CM_BaseColorObj.h"
#include "CM_Palette.h"
#include "CM_PaletteList.h"
#include "CPersistentStore.h"
#include "DB_Exception.h"
#include "DB_File.h"
#include "DB_FileIO.h"
#include "DB_StoreTemplates.h"
#include "UT_FormatMessage.h"

#include <QCoreApplication>

#include <cstring>
#include <set>

namespace
{

// The text that opens every palette file, followed by a zero byte.
constexpr char kSignature[] = "ZorvanePaletteFile";
// The longest version text accepted before its zero byte.
constexpr unsigned int kMaxVersionText = 32;

DB_Exception FileError(char const* text, UT_String const& argument)
{
    return DB_Exception(UT_FormatMessage(QCoreApplication::translate("QObject", text), argument));
}

DB_Exception NotValid(UT_String const& name)
{
    return FileError("%S is not a valid Zorvane Studio file.\n[E1021]", name);
}

// Decimal digits only; anything else (or a number too long to be a version) gives 0, which no reader accepts.
int VersionFromText(char const* text)
{
    int value = 0;
    int digits = 0;
    for (char const* p = text; *p; ++p)
    {
        if (*p < '0' || *p > '9' || ++digits > 6)
            return 0;
        value = value * 10 + (*p - '0');
    }
    return value;
}

// Gives new ids to the palette and to those of its colours whose ids are taken (by the list or by an earlier
// colour of the file), with the corrected colours and correction tables of the palette following their
// colours; then marks its ids as taken.
void RenewTakenIds(CM_Palette& palette, std::set<CM_ColorId_t>& paletteIds, std::set<CM_ColorId_t>& colourIds)
{
    if (paletteIds.count(palette.GetId()))
        palette.SetId(CM_ColorId_t());
    paletteIds.insert(palette.GetId());
    palette.RenewColorIds([&](CM_ColorId_t const& id) { return !colourIds.insert(id).second; });
    for (auto it = palette.Begin(); it != palette.End(); ++it)
        colourIds.insert((*it)->GetColorId());
}

} // namespace

UT_String CM_PaletteFileReader::kFileExtension()
{
    return UT_String("zvcp");
}

UT_String CM_PaletteFileReader::kFileFilter()
{
    return UT_String(QCoreApplication::translate("CM_PaletteFileReader", "Palette Files (*.zvcp)"));
}

char const* CM_PaletteFileReader::GetSignature()
{
    return kSignature;
}

CM_PaletteFileReader::CM_PaletteFileReader(PL_FileSpec const& file) : m_file(file) {}

std::vector<std::unique_ptr<CM_Palette>> CM_PaletteFileReader::Read(CPersistentStore& store)
{
    // Both texts are read with a bound, and a file too short to hold them is no palette file either.
    char signature[sizeof kSignature];
    char versionText[kMaxVersionText + 1];
    try
    {
        if (!store.ReadStringNull(signature, sizeof signature) || std::strcmp(signature, kSignature) != 0 ||
            !store.ReadStringNull(versionText, sizeof versionText))
            throw NotValid(store.GetStreamName());
    }
    catch (DB_Exception const&)
    {
        throw NotValid(store.GetStreamName());
    }
    int const version = VersionFromText(versionText);
    if (!DB_FileIO::IsVersionSupported(version))
        throw FileError("%S is not a supported version.\n[E1023]", store.GetStreamName());
    store.SetFileVersion(version);

    unsigned int count = 0;
    store >> count;
    store.RequireBytes(static_cast<unsigned long long>(count) * kDB_MinTypedObjectBytes);
    std::vector<std::unique_ptr<CM_Palette>> palettes;
    for (unsigned int i = 0; i < count; ++i)
    {
        std::unique_ptr<CPersistentObjBase> object(store.LoadDynamic());
        auto* palette = dynamic_cast<CM_Palette*>(object.get());
        if (!palette)
            store.ThrowUnexpectedData();
        object.release();
        palettes.emplace_back(palette);
    }
    return palettes;
}

std::vector<std::unique_ptr<CM_Palette>> CM_PaletteFileReader::ReadPalettes(CM_PaletteList* palettes) const
{
    DB_File file;
    if (!m_file.IsValid() || !file.OpenForInput(m_file))
        throw NotValid(m_file.GetName(true));
    CPersistentStore store(&file, true);
    store.SetColorContext(palettes, AS_DopeSheetId());
    return Read(store);
}

std::list<CM_ColorId_t> CM_PaletteFileReader::ImportInList(CM_PaletteList* palettes,
                                                           AS_DopeSheetId const& scene) const
{
    if (!palettes)
        return {};
    std::vector<std::unique_ptr<CM_Palette>> read = ReadPalettes(palettes);

    std::set<CM_ColorId_t> paletteIds;
    std::set<CM_ColorId_t> colourIds;
    for (int i = 0; i < palettes->GetNumberOfPalettes(); ++i)
    {
        CM_Palette const* palette = palettes->GetPalette(static_cast<unsigned>(i));
        paletteIds.insert(palette->GetId());
        for (auto it = palette->Begin(); it != palette->End(); ++it)
            colourIds.insert((*it)->GetColorId());
    }
    if (CM_Palette const* builtIn = palettes->GetBuiltInPalette())
        for (auto it = builtIn->Begin(); it != builtIn->End(); ++it)
            colourIds.insert((*it)->GetColorId());

    // Everything that can fail happens before the list changes.
    std::vector<std::unique_ptr<CM_Palette>> prepared;
    for (std::unique_ptr<CM_Palette> const& palette : read)
    {
        RenewTakenIds(*palette, paletteIds, colourIds);
        // A copy through a self-contained stream holds its texture images itself, under no file name of the
        // folder the palette file came from.
        CM_Palette* copy = nullptr;
        DB_CopyObject<CM_Palette>(palette.get(), copy, palettes, scene);
        if (!copy)
            throw NotValid(m_file.GetName(true));
        prepared.emplace_back(copy);
    }

    std::list<CM_ColorId_t> added;
    for (std::unique_ptr<CM_Palette>& palette : prepared)
    {
        palette->SetName(palettes->GetUniqueName(palette->GetName()));
        added.push_back(palette->GetId());
        palettes->InsertPalette(palette.release(), palettes->GetNumberOfPalettes());
    }
    return added;
}
