#include "TB_ItemRecords.h"

#include "AS_DopeSheetDrawingObj.h"
#include "AS_DrawingLevelObj.h"
#include "AS_MediaObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "TB_CatalogNode.h"

TB_CatalogNode* TB_ItemElem::GetCatalogNode() const
{
    return m_node ? m_node->AsCatalog() : nullptr;
}

UT_Id TB_ItemElem::GetGuid() const
{
    return m_node ? m_node->GetId() : UT_Id();
}

AS_MediaObj* TB_ItemElem::GetMediaObj() const
{
    if (!m_set || !m_set->GetMediaManager())
        return nullptr;
    return m_set->GetMediaManager()->Find(m_mediaId);
}

CDopeSheetObj* TB_ItemElem::GetDopeSheet() const
{
    if (!m_set)
        return nullptr;
    if (IsMedia())
    {
        AS_MediaObj* const media = GetMediaObj();
        return media ? media->GetDopeSheet() : nullptr;
    }
    return m_set->GetDopeSheet(m_sceneId);
}

AS_DopeSheetLevelObj* TB_ItemElem::GetLevel() const
{
    CDopeSheetObj* const scene = GetDopeSheet();
    return scene && m_levelId.GetId() != -1 ? scene->GetLevelPtr(m_levelId) : nullptr;
}

AS_DrawingLevelObj* TB_ItemElem::GetDrawingLevel() const
{
    return dynamic_cast<AS_DrawingLevelObj*>(GetLevel());
}

AS_DopeSheetDrawingObj* TB_ItemElem::GetDrawingObj() const
{
    AS_DrawingLevelObj* const level = GetDrawingLevel();
    return level && m_drawingId.GetId() != -1 ? level->GetDrawing(m_drawingId) : nullptr;
}

bool TB_ItemElem::IsLocked() const
{
    return !m_node || m_node->IsLocked();
}

bool TB_ItemElem::Equal(TB_ItemElem const& other) const
{
    return m_node == other.m_node && m_set == other.m_set && m_sceneId == other.m_sceneId &&
           m_levelId == other.m_levelId && m_drawingId == other.m_drawingId;
}

TB_ItemId TB_ItemCol::Add(TB_ItemElem const& record)
{
    ++m_last;
    m_items.emplace(m_last, record);
    return m_last;
}

TB_ItemElem const& TB_ItemCol::At(TB_ItemId id) const
{
    auto const found = m_items.find(id);
    return found == m_items.end() ? Empty() : found->second;
}

TB_ItemElem* TB_ItemCol::Get(TB_ItemId id)
{
    auto const found = m_items.find(id);
    return found == m_items.end() ? nullptr : &found->second;
}

void TB_ItemCol::RemoveItem(TB_ItemId id)
{
    m_items.erase(id);
}

TB_ItemId TB_ItemCol::Find(UT_Id const& guid) const
{
    return FindIf(TB_EqualGUID(guid));
}

TB_ItemElem const& TB_ItemCol::Empty()
{
    static TB_ItemElem const empty;
    return empty;
}
