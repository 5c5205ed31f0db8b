#include "CUI_PaletteSnapshot.h"

#include "CM_Palette.h"
#include "CM_PaletteList.h"
#include "DB_StoreTemplates.h"

namespace
{
// Rough stored size of one colour in one style, for the undo history's size limit.
constexpr int kBytesPerColorStyle = 64;
} // namespace

CUI_PaletteSnapshot::CUI_PaletteSnapshot(CM_PaletteList* palettes, CM_ColorId_t const& paletteId)
{
    CM_Palette const* palette = palettes ? palettes->GetPalette(paletteId) : nullptr;
    if (!palette)
        return;
    CM_Palette* copy = nullptr;
    DB_CopyObject<CM_Palette>(palette, copy, palettes, AS_DopeSheetId());
    m_palette.reset(copy);
    m_index = palettes->GetPaletteIndex(paletteId);
    m_wasCurrent = palettes->GetCurrentPalette() == m_index;
    for (AS_DopeSheetId const& scene : palettes->GetScenes())
        m_sceneStyles.emplace_back(scene, palettes->GetPaletteStyleFor(scene, paletteId));
}

CUI_PaletteSnapshot::~CUI_PaletteSnapshot() = default;

CM_Palette* CUI_PaletteSnapshot::TakePalette()
{
    return m_palette.release();
}

void CUI_PaletteSnapshot::RestoreSceneStyles(CM_PaletteList& palettes, CM_ColorId_t const& paletteId) const
{
    CM_Palette const* palette = palettes.GetPalette(paletteId);
    if (!palette)
        return;
    for (auto const& [scene, style] : m_sceneStyles)
        if (palette->GetStyleNdx(style) >= 0)
            palettes.SetPaletteStyleFor(scene, paletteId, style);
}

int CUI_PaletteSnapshot::GetSize() const
{
    if (!m_palette)
        return 0;
    return GetPaletteSize(m_palette.get()) + static_cast<int>(m_sceneStyles.size()) * 24;
}

int CUI_PaletteSnapshot::GetPaletteSize(CM_Palette const* palette)
{
    return palette ? palette->GetNumberOfColors() * palette->GetNumberOfStyles() * kBytesPerColorStyle : 0;
}
