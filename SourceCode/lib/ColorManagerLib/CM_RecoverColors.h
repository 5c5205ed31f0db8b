#pragma once
// The colour-recovery map: for each colour id a drawing or a clipboard payload uses, what is needed to
// recreate the colour where a palette list lacks it (CM_ColorRecoveryInfo). CM_PaletteListCmd::RecoverPalette
// puts the missing colours back.
//
// Map form, shared by drawings, clipboard payloads and this class's stored form (type id 123): the number of
// entries (uint32), then for each entry, in increasing colour id order: the colour id (UT_Id), the palette
// name (UT_String), the palette id (UT_Id), the style id (UT_Id) and the colour as a typed object.

#include "AS_DopeSheetId.h"
#include "CM_ColorId.h"
#include "CM_ColorRecoveryInfo.h"
#include "CPersistentObjBase.h"

#include <cstddef>
#include <map>

class CM_PaletteList;
class CPersistentStore;

class CM_RecoverColors : public CPersistentObjBase
{
public:
    using Map = std::map<CM_ColorId_t, CM_ColorRecoveryInfo>;

    CM_RecoverColors();
    CM_RecoverColors(CM_RecoverColors const& other);
    CM_RecoverColors& operator=(CM_RecoverColors const& other);
    ~CM_RecoverColors() override;

    // Adds the entry unless the id has one already: the first entry for an id wins. False when it had one.
    bool Add(CM_ColorId_t const& id, CM_ColorRecoveryInfo info);
    // Adds the entry of a colour of the list: its palette, a copy of it and the style the scene shows it in.
    // False when no palette of the list holds the id (built-in colours included) or the id has an entry.
    bool AddFromList(CM_PaletteList const& palettes, AS_DopeSheetId const& scene, CM_ColorId_t const& id);
    // The entry of the id, or null.
    CM_ColorRecoveryInfo const* Find(CM_ColorId_t const& id) const;

    Map const& GetMap() const { return m_map; }
    Map& GetMap() { return m_map; }
    std::size_t Size() const { return m_map.size(); }
    bool IsEmpty() const { return m_map.empty(); }
    void Clear() { m_map.clear(); }

    // The map form. Entries without a colour are left out.
    static void StoreMap(CPersistentStore& store, Map const& map);
    // Reads the map form into map, replacing its entries; a repeated id keeps its first entry. Damaged data
    // (a count larger than the bytes left, an entry whose object is not a colour) throws the persistence
    // layer's exception and leaves map as it was.
    static void LoadMap(CPersistentStore& store, Map& map);

    void Store(CPersistentStore& store) const override;
    void Load(CPersistentStore& store) override;

private:
    Map m_map;
};
