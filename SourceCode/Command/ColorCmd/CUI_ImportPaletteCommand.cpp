#include "CUI_ImportPaletteCommand.h"

#include "CM_PaletteFileReader.h"
#include "CM_PaletteList.h"
#include "CUI_RemovePaletteCommand.h"
#include "UT_ComplexCommand.h"

#include <list>
#include <memory>

CUI_ImportPaletteCommand::CUI_ImportPaletteCommand(CM_PaletteList* palettes, CM_ColorId_t const& paletteId,
                                                   AS_DopeSheetId const& scene, PL_FileSpec const& file)
    : CUI_PaletteCommand(palettes, paletteId, scene), m_file(file)
{
}

UT_Command* CUI_ImportPaletteCommand::Execute()
{
    if (!m_palettes)
        return nullptr;
    std::list<CM_ColorId_t> const added = CM_PaletteFileReader(m_file).ImportInList(m_palettes, m_scene);
    if (added.empty())
        return nullptr;
    for (CM_ColorId_t const& id : added)
    {
        CM_PaletteListData const data(CM_PaletteListData::ePaletteAdded, id);
        m_palettes->UpdateAllObserver(nullptr, data);
    }
    if (added.size() == 1)
        return new CUI_RemovePaletteCommand(m_palettes, added.front(), false, m_scene);
    auto group = std::make_unique<UT_ComplexCommand>();
    for (CM_ColorId_t const& id : added)
        group->AddCommand(new CUI_RemovePaletteCommand(m_palettes, id, false, m_scene));
    return group.release();
}
