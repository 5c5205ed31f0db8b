#include "CM_RecoverColors.h"

#include "CM_BaseColorObj.h"
#include "CM_Palette.h"
#include "CM_PaletteList.h"
#include "CPersistentStore.h"
#include "CPersistentType.h"

#include <memory>
#include <utility>

template <> unsigned short const CPersistentType<CM_RecoverColors>::s_id = 123;
static CPersistentType<CM_RecoverColors> s_recoverColorsType("CM_RecoverColors");

namespace
{
// Smallest stored entry: colour id, empty palette name, palette id, style id and a type id.
constexpr unsigned long long kMinEntryBytes = 8 + 4 + 8 + 8 + 2;
} // namespace

CM_RecoverColors::CM_RecoverColors() = default;
CM_RecoverColors::CM_RecoverColors(CM_RecoverColors const& other) = default;
CM_RecoverColors& CM_RecoverColors::operator=(CM_RecoverColors const& other) = default;
CM_RecoverColors::~CM_RecoverColors() = default;

bool CM_RecoverColors::Add(CM_ColorId_t const& id, CM_ColorRecoveryInfo info)
{
    return m_map.emplace(id, std::move(info)).second;
}

bool CM_RecoverColors::AddFromList(CM_PaletteList const& palettes, AS_DopeSheetId const& scene,
                                   CM_ColorId_t const& id)
{
    if (m_map.count(id))
        return false;
    CM_Palette const* palette = palettes.GetPaletteForColor(id);
    CM_BaseColorObj const* colour = palette ? palette->GetColor(id) : nullptr;
    if (!colour)
        return false;
    return Add(id,
               CM_ColorRecoveryInfo(palette, colour, palettes.GetPaletteStyleFor(scene, palette->GetId())));
}

CM_ColorRecoveryInfo const* CM_RecoverColors::Find(CM_ColorId_t const& id) const
{
    auto const found = m_map.find(id);
    return found == m_map.end() ? nullptr : &found->second;
}

void CM_RecoverColors::StoreMap(CPersistentStore& store, Map const& map)
{
    unsigned int count = 0;
    for (auto const& entry : map)
        if (entry.second.GetColor())
            ++count;
    store << count;
    for (auto const& [id, info] : map)
    {
        if (!info.GetColor())
            continue;
        store << id << info.GetPaletteName() << info.GetPaletteId() << info.GetStyle();
        store.StoreObject(info.GetColor());
    }
}

void CM_RecoverColors::LoadMap(CPersistentStore& store, Map& map)
{
    unsigned int count = 0;
    store >> count;
    store.RequireBytes(static_cast<unsigned long long>(count) * kMinEntryBytes);
    Map loaded;
    for (unsigned int i = 0; i < count; ++i)
    {
        // Placeholders until read: a default id would take a fresh unique id (and read the clock) for
        // nothing.
        CM_ColorId_t id(0);
        UT_String paletteName;
        CM_ColorId_t paletteId(0);
        CM_StyleId style(0);
        store >> id >> paletteName >> paletteId >> style;
        std::unique_ptr<CPersistentObjBase> object(store.LoadDynamic());
        auto* colour = dynamic_cast<CM_BaseColorObj*>(object.get());
        if (!colour)
            store.ThrowUnexpectedData();
        object.release();
        CM_ColorRecoveryInfo info;
        info.SetColor(colour);
        info.SetPaletteName(paletteName);
        info.SetPaletteId(paletteId);
        info.SetStyle(style);
        loaded.emplace(id, std::move(info));
    }
    map = std::move(loaded);
}

void CM_RecoverColors::Store(CPersistentStore& store) const
{
    StoreMap(store, m_map);
}

void CM_RecoverColors::Load(CPersistentStore& store)
{
    LoadMap(store, m_map);
}
