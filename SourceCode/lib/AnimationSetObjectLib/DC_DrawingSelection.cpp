#include "DC_DrawingSelection.h"

#include "AS_CellIterator.h"
#include "AS_ClonableLevel.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_DrawingLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CPersistentStore.h"
#include "DB_RegisterObjList.h"

#include <algorithm>
#include <utility>

DC_DrawingSelection::DrawingInfo::DrawingInfo(DrawingInfo const& other)
    : m_key(other.m_key), m_cells(other.m_cells), m_payload(std::move(other.m_payload))
{
}

DC_DrawingSelection::DrawingInfo& DC_DrawingSelection::DrawingInfo::operator=(DrawingInfo const& other)
{
    if (this != &other)
    {
        m_key = other.m_key;
        m_cells = other.m_cells;
        m_payload = std::move(other.m_payload);
    }
    return *this;
}

DC_DrawingSelection::DrawingInfo::~DrawingInfo() = default;

namespace
{
DC_DrawingSelection::CellList const s_noCells;
} // namespace

DC_DrawingSelection::CellList::const_iterator DC_DrawingSelection::BeginCell() const
{
    return m_drawings.size() == 1 ? m_drawings.front().BeginCell() : s_noCells.begin();
}

DC_DrawingSelection::CellList::const_iterator DC_DrawingSelection::EndCell() const
{
    return m_drawings.size() == 1 ? m_drawings.front().EndCell() : s_noCells.end();
}

void DC_DrawingSelection::AddDrawing(AS_DrawingKey const& key)
{
    m_drawings.emplace_back(key);
}

void DC_DrawingSelection::AddDrawing(AS_CellIterator const& it, DopeSheetDrawingId const& drawing)
{
    AS_DopeSheetId const scene = it.GetDopeSheet() ? it.GetDopeSheet()->GetDopeSheetId() : AS_DopeSheetId();
    m_drawings.emplace_back(AS_DrawingKey(scene, DopeSheetLevelId(it.GetCommonLevelId()), drawing));
}

void DC_DrawingSelection::AddDrawing(AS_DrawingKey const& key, DC_DrawingPayload* payload)
{
    m_drawings.emplace_back(key, payload);
}

void DC_DrawingSelection::BuildSelectionFromIterator(AS_CellIterator const& it, bool cells)
{
    CDopeSheetObj* scene = it.GetDopeSheet();
    if (!scene)
        return;
    AS_CellIterator walker(it);
    if (!walker.TopLeft())
        return;
    do
    {
        do
        {
            AS_DopeSheetDrawingObj const* drawing = walker.GetDrawing();
            if (!drawing)
                continue;
            AS_DrawingKey const key(scene->GetDopeSheetId(), DopeSheetLevelId(walker.GetCommonLevelId()),
                                    drawing->GetDrawingId());
            auto const same = [&key](DrawingInfo const& entry) { return entry.m_key == key; };
            if (std::any_of(m_drawings.begin(), m_drawings.end(), same))
                continue;
            m_drawings.emplace_back(key);
            if (cells)
                BuildSelectionFromDrawing(scene, m_drawings.back());
        } while (walker.NextFrame());
    } while (walker.NextTopLevel());
}

bool DC_DrawingSelection::BuildSelectionFromDrawing(CDopeSheetObj* scene, DrawingInfo& entry)
{
    if (!scene)
        return false;
    auto* level = dynamic_cast<AS_DrawingLevelObj*>(scene->GetLevelPtrByCommonId(entry.m_key.m_level));
    if (!level)
        return false;
    for (CDopeSheetObj::LevelListElem const& element : scene->GetLevelList())
    {
        auto const* brother = dynamic_cast<AS_DrawingLevelObj const*>(element.GetLevel());
        if (element.IsDeleted() || !brother || !level->IsCloneBrotherLevel(brother))
            continue;
        int const last = brother->LastFrame();
        for (int frame = 0; frame <= last; ++frame)
            if (brother->GetCellDrawingId(frame) == entry.m_key.m_drawing)
                entry.m_cells.emplace_back(brother->GetLevelId(), frame);
    }
    return true;
}

bool DC_DrawingSelection::BuildSelectionFromDrawing(CAnimationSetObj* project, AS_DrawingKey const& key)
{
    CDopeSheetObj* scene = project ? project->GetDopeSheet(key.m_scene) : nullptr;
    if (!scene)
        return false;
    m_drawings.emplace_back(key);
    return BuildSelectionFromDrawing(scene, m_drawings.back());
}

void DC_DrawingSelection::StoreDrawings(CPersistentStore& store) const
{
    for (DrawingInfo const& entry : m_drawings)
        store.StoreRegisteredObj(entry.m_payload.get());
}

namespace
{
// How many objects the stream has loaded so far (index 0 stands for null).
unsigned int LoadedObjects(DB_RegisterObjList const& list)
{
    unsigned int count = 1;
    while (list.GetRegisteredObj(count))
        ++count;
    return count;
}
} // namespace

void DC_DrawingSelection::LoadDrawings(CPersistentStore& store)
{
    DB_RegisterObjList& registered = store.GetRegisteredObjList();
    // Objects that are no drawing's content stay listed (a later reference may name them) until the end.
    std::vector<std::pair<unsigned int, std::unique_ptr<CPersistentObjBase>>> unclaimed;
    for (DrawingInfo& entry : m_drawings)
    {
        entry.m_payload.reset();
        unsigned int const slot = LoadedObjects(registered);
        CPersistentObjBase* object = store.LoadRegisteredObj();
        // A reference names an object that another owner holds: it is never taken over, so that no payload
        // is owned twice.
        if (!object || LoadedObjects(registered) == slot)
            continue;
        if (auto* payload = dynamic_cast<DC_DrawingPayload*>(object))
            entry.m_payload.reset(payload);
        else
            unclaimed.emplace_back(slot, object);
    }
    for (auto const& object : unclaimed)
        registered.ReplaceRegisteredObject(object.first, nullptr);
}

CPersistentStore& operator<<(CPersistentStore& store, DC_DrawingSelection const& selection)
{
    store << static_cast<unsigned int>(selection.m_drawings.size());
    for (DC_DrawingSelection::DrawingInfo const& entry : selection.m_drawings)
    {
        store << entry.m_key << static_cast<unsigned int>(entry.m_cells.size());
        for (DC_DrawingSelection::CellInfo const& cell : entry.m_cells)
            store << cell.m_level << cell.m_frame;
    }
    return store;
}

CPersistentStore& operator>>(CPersistentStore& store, DC_DrawingSelection& selection)
{
    unsigned int count = 0;
    store >> count;
    // Every entry takes at least its cell count.
    store.RequireBytes(static_cast<unsigned long long>(count) * sizeof(unsigned int));
    DC_DrawingSelection::DrawingList drawings;
    drawings.reserve(count);
    for (unsigned int i = 0; i < count; ++i)
    {
        DC_DrawingSelection::DrawingInfo entry;
        unsigned int cells = 0;
        store >> entry.m_key >> cells;
        store.RequireBytes(static_cast<unsigned long long>(cells) * 2 * sizeof(int));
        entry.m_cells.resize(cells);
        for (DC_DrawingSelection::CellInfo& cell : entry.m_cells)
            store >> cell.m_level >> cell.m_frame;
        drawings.push_back(std::move(entry));
    }
    selection.m_drawings = std::move(drawings);
    return store;
}
