#include "CUI_EditColorCommand.h"

#include "CM_BaseColorObj.h"
#include "CM_Color.h"
#include "CM_Palette.h"
#include "CM_PaletteList.h"

#include <memory>

CUI_EditColorCommand::CUI_EditColorCommand(CM_PaletteList* palettes, CM_ColorId_t const& paletteId,
                                           CM_StylizedColor const& before, AS_DopeSheetId const& scene)
    : CUI_PaletteCommand(palettes, paletteId, scene),
      m_value(before.GetColor() ? before.GetColor()->Clone() : nullptr), m_style(before.GetStyle())
{
}

CUI_EditColorCommand::~CUI_EditColorCommand() = default;

UT_Command* CUI_EditColorCommand::Execute()
{
    CM_Palette* palette = GetPalette();
    if (!palette || !m_value)
        return nullptr;
    CM_ColorId_t const id = m_value->GetColorId();
    CM_BaseColorObj* present = palette->GetColor(id);
    if (!present)
        return nullptr;
    std::unique_ptr<UT_Command> inverse = std::make_unique<CUI_EditColorCommand>(
        m_palettes, m_paletteId, CM_StylizedColor(present, m_style), m_scene);

    auto* plain = dynamic_cast<CM_Color*>(present);
    auto const* recorded = dynamic_cast<CM_Color const*>(m_value.get());
    if (plain && recorded)
        *plain = *recorded;
    else
    {
        int const index = palette->GetColorIndex(id);
        palette->RemoveColor(id);
        palette->InsertColor(index, m_value->Clone());
        palette->SetPaletteList(m_palettes);
    }
    m_palettes->SetModified();
    Notify(CM_PaletteListData::eColorEdited, id);
    return inverse.release();
}
