#pragma once
// The records the template browser's panes share: each shown item (a library node or an object of the open
// project) is one record in the browser's collection, and the panes keep only its identifier.

#include "AS_DopeSheetId.h"
#include "AS_LevelIds.h"
#include "UT_Id.h"

#include <map>

class AS_DopeSheetLevelObj;
class AS_DopeSheetDrawingObj;
class AS_DrawingLevelObj;
class AS_MediaObj;
class CAnimationSetObj;
class CDopeSheetObj;
class TB_CatalogNode;
class TB_LeftTreeCtrlItemIntr;
class TB_Node;

// 0 is no item; identifiers given by a collection start at 2.
using TB_ItemId = int;

class TB_ItemElem
{
public:
    TB_ItemElem() = default;
    explicit TB_ItemElem(TB_Node* node) : m_node(node) {}
    // A media object of the project, shown with the scene it carries.
    TB_ItemElem(CAnimationSetObj* set, AS_DopeSheetId const& sceneId, UT_Id const& mediaId)
        : m_set(set), m_sceneId(sceneId), m_mediaId(mediaId)
    {
    }
    // A scene when the level id is -1, else a level of it.
    TB_ItemElem(CAnimationSetObj* set, AS_DopeSheetId const& sceneId, AS_CommonLevelId const& levelId)
        : m_set(set), m_sceneId(sceneId), m_levelId(levelId)
    {
    }
    // A drawing of the other record's level.
    TB_ItemElem(TB_ItemElem const& level, DopeSheetDrawingId const& drawingId)
        : m_set(level.m_set), m_sceneId(level.m_sceneId), m_levelId(level.m_levelId), m_drawingId(drawingId)
    {
    }

    TB_Node* GetNode() const { return m_node; }
    CAnimationSetObj* GetAnimationSet() const { return m_set; }
    AS_DopeSheetId const& GetSceneId() const { return m_sceneId; }
    UT_Id const& GetMediaId() const { return m_mediaId; }
    AS_CommonLevelId const& GetLevelId() const { return m_levelId; }
    DopeSheetDrawingId const& GetDrawingId() const { return m_drawingId; }
    TB_LeftTreeCtrlItemIntr* GetTreeItem() const { return m_treeItem; }

    bool IsMedia() const { return !(m_mediaId == UT_Id(0)); }
    bool IsDopeSheet() const { return m_sceneId.GetId() != -1 && m_levelId.GetId() == -1 && !IsMedia(); }
    bool IsLevel() const { return m_levelId.GetId() != -1 && m_drawingId.GetId() == -1; }
    bool IsDrawing() const { return m_drawingId.GetId() != -1; }
    bool IsLibrary() const { return m_node != nullptr; }
    bool IsProjectRoot() const
    {
        return !m_node && m_set && !IsMedia() && !IsDopeSheet() && !IsLevel() && !IsDrawing();
    }

    TB_CatalogNode* GetCatalogNode() const;
    UT_Id GetGuid() const;
    AS_MediaObj* GetMediaObj() const;
    CDopeSheetObj* GetDopeSheet() const;
    AS_DopeSheetLevelObj* GetLevel() const;
    AS_DrawingLevelObj* GetDrawingLevel() const;
    AS_DopeSheetDrawingObj* GetDrawingObj() const;
    // Project records count as locked: nothing of the project is edited as a library.
    bool IsLocked() const;
    // The media id and the displaying item are not compared.
    bool Equal(TB_ItemElem const& other) const;
    void SetTreeItem(TB_LeftTreeCtrlItemIntr* item) { m_treeItem = item; }

private:
    TB_Node* m_node = nullptr;         // not owned
    CAnimationSetObj* m_set = nullptr; // not owned
    AS_DopeSheetId m_sceneId;
    UT_Id m_mediaId{0};
    AS_CommonLevelId m_levelId;
    DopeSheetDrawingId m_drawingId;
    TB_LeftTreeCtrlItemIntr* m_treeItem = nullptr; // not owned
};

class TB_ItemCol
{
public:
    using Map = std::map<TB_ItemId, TB_ItemElem>;

    TB_ItemId Add(TB_ItemElem const& record);
    // An identifier not held (0 included) gives the one shared empty record, never to be changed.
    TB_ItemElem const& At(TB_ItemId id) const;
    // The held record to change, or null.
    TB_ItemElem* Get(TB_ItemId id);
    void RemoveItem(TB_ItemId id);
    // The first identifier, in identifier order, whose record has that GUID; 0 when none.
    TB_ItemId Find(UT_Id const& guid) const;
    template <class Predicate> TB_ItemId FindIf(Predicate const& predicate) const
    {
        for (auto const& pair : m_items)
            if (predicate(pair))
                return pair.first;
        return 0;
    }
    std::size_t Size() const { return m_items.size(); }
    Map::const_iterator Begin() const { return m_items.begin(); }
    Map::const_iterator End() const { return m_items.end(); }

    static TB_ItemElem const& Empty();

private:
    Map m_items;
    TB_ItemId m_last = 1;
};

class TB_EqualGUID
{
public:
    explicit TB_EqualGUID(UT_Id const& guid) : m_guid(guid) {}
    bool operator()(TB_ItemCol::Map::value_type const& pair) const { return pair.second.GetGuid() == m_guid; }

private:
    UT_Id m_guid;
};

class TB_EqualAllId
{
public:
    explicit TB_EqualAllId(TB_ItemElem const& record) : m_record(record) {}
    bool operator()(TB_ItemCol::Map::value_type const& pair) const { return pair.second.Equal(m_record); }

private:
    TB_ItemElem m_record;
};

class TB_EqualSceneId
{
public:
    explicit TB_EqualSceneId(AS_DopeSheetId const& sceneId) : m_sceneId(sceneId) {}
    bool operator()(TB_ItemCol::Map::value_type const& pair) const
    {
        return pair.second.GetSceneId() == m_sceneId && pair.second.GetLevelId().GetId() == -1;
    }

private:
    AS_DopeSheetId m_sceneId;
};

class TB_EqualLevelId
{
public:
    TB_EqualLevelId(AS_DopeSheetId const& sceneId, AS_CommonLevelId const& levelId)
        : m_sceneId(sceneId), m_levelId(levelId)
    {
    }
    bool operator()(TB_ItemCol::Map::value_type const& pair) const
    {
        return pair.second.GetSceneId() == m_sceneId && pair.second.GetLevelId() == m_levelId;
    }

private:
    AS_DopeSheetId m_sceneId;
    AS_CommonLevelId m_levelId;
};
