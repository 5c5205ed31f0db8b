#include "CM_PaletteFileWriter.h"

#include "CM_Palette.h"
#include "CM_PaletteFileReader.h"
#include "CM_PaletteList.h"
#include "CPersistentStore.h"
#include "DB_Exception.h"
#include "DB_File.h"
#include "DB_SceneContext.h"
#include "UT_Id.h"

#include <algorithm>
#include <string>

CM_PaletteFileWriter::CM_PaletteFileWriter(CM_PaletteList* palettes, std::list<CM_ColorId_t> const& ids,
                                           PL_FileSpec const& file)
    : m_palettes(palettes), m_ids(ids), m_file(file)
{
}

void CM_PaletteFileWriter::Write(CPersistentStore& store, std::vector<CM_Palette const*> const& palettes)
{
    store.WriteStringNull(CM_PaletteFileReader::GetSignature());
    store.WriteStringNull(std::to_string(store.GetFileVersion()).c_str());
    store << static_cast<unsigned int>(palettes.size());
    for (CM_Palette const* palette : palettes)
        store.StoreObject(palette);
}

bool CM_PaletteFileWriter::ExportInFile()
{
    if (!m_palettes || !m_file.IsValid())
        return false;
    std::vector<CM_Palette const*> chosen;
    for (CM_ColorId_t const& id : m_ids)
    {
        CM_Palette const* palette = m_palettes->GetPalette(id);
        if (palette && std::find(chosen.begin(), chosen.end(), palette) == chosen.end())
            chosen.push_back(palette);
    }
    if (chosen.empty())
        return false;

    PL_FileSpec partial = m_file;
    if (partial.Up() != 0 ||
        partial.Add(m_file.GetName(true) + UT_String(".") + UT_Id().AsString() + UT_String(".part")) != 0)
        return false;
    try
    {
        DB_File file;
        if (!file.CreateForOutput(partial))
            return false;
        CPersistentStore store(&file, true);
        store.SetColorContext(m_palettes, DB_SceneContext::GetCurrentSceneId());
        Write(store, chosen);
        file.Flush();
        file.Close();
    }
    catch (DB_Exception const&)
    {
        partial.Delete();
        return false;
    }
    if (partial.Move(m_file) != 0)
    {
        partial.Delete();
        return false;
    }
    return true;
}
