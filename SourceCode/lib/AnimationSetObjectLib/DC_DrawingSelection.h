#pragma once
// A set of drawings named by their keys, each with the cells that expose it and optionally its content, as
// commands remember the drawings an operation touches.

#include "AS_DrawingKey.h"
#include "AS_LevelIds.h"
#include "CPersistentObjBase.h"

#include <memory>
#include <vector>

class AS_CellIterator;
class CAnimationSetObj;
class CDopeSheetObj;
class CPersistentStore;

// The content of a drawing carried with a selection; the drag payloads implement it.
class DC_DrawingPayload : public CPersistentObjBase
{
};

class DC_DrawingSelection
{
public:
    class CellInfo
    {
    public:
        CellInfo() = default;
        CellInfo(DopeSheetLevelId const& level, int frame) : m_level(level), m_frame(frame) {}

        DopeSheetLevelId m_level;
        int m_frame = 0;

        friend bool operator==(CellInfo const& a, CellInfo const& b)
        {
            return a.m_level == b.m_level && a.m_frame == b.m_frame;
        }
    };
    using CellList = std::vector<CellInfo>;

    class DrawingInfo
    {
    public:
        DrawingInfo() = default;
        explicit DrawingInfo(AS_DrawingKey const& key, DC_DrawingPayload* payload = nullptr)
            : m_key(key), m_payload(payload)
        {
        }
        // A copy takes the payload over; the source is left without one.
        DrawingInfo(DrawingInfo const& other);
        DrawingInfo& operator=(DrawingInfo const& other);
        DrawingInfo(DrawingInfo&& other) noexcept = default;
        DrawingInfo& operator=(DrawingInfo&& other) noexcept = default;
        ~DrawingInfo();

        CellList::const_iterator BeginCell() const { return m_cells.begin(); }
        CellList::const_iterator EndCell() const { return m_cells.end(); }
        DC_DrawingPayload* GetPayload() const { return m_payload.get(); }

        AS_DrawingKey m_key;
        CellList m_cells;

    private:
        friend class DC_DrawingSelection;
        mutable std::unique_ptr<DC_DrawingPayload> m_payload;
    };
    using DrawingList = std::vector<DrawingInfo>;

    bool IsEmpty() const { return m_drawings.empty(); }
    DrawingList::const_iterator BeginDrawing() const { return m_drawings.begin(); }
    DrawingList::const_iterator EndDrawing() const { return m_drawings.end(); }
    DrawingList::iterator BeginDrawing() { return m_drawings.begin(); }
    DrawingList::iterator EndDrawing() { return m_drawings.end(); }
    // The cells of the only entry; an empty range unless there is exactly one.
    CellList::const_iterator BeginCell() const;
    CellList::const_iterator EndCell() const;

    void AddDrawing(AS_DrawingKey const& key);
    void AddDrawing(AS_CellIterator const& it, DopeSheetDrawingId const& drawing);
    // Takes the payload over.
    void AddDrawing(AS_DrawingKey const& key, DC_DrawingPayload* payload);

    // Each drawing exposed in the iterator's selected cells once, level by level, in frame order of first
    // appearance; with cells, each lists where its level and the level's clones expose it.
    void BuildSelectionFromIterator(AS_CellIterator const& it, bool cells);
    static bool BuildSelectionFromDrawing(CDopeSheetObj* scene, DrawingInfo& entry);
    bool BuildSelectionFromDrawing(CAnimationSetObj* project, AS_DrawingKey const& key);

    // The payloads, one shared object per entry in entry order; read after the entries.
    void StoreDrawings(CPersistentStore& store) const;
    void LoadDrawings(CPersistentStore& store);

    friend CPersistentStore& operator<<(CPersistentStore& store, DC_DrawingSelection const& selection);
    friend CPersistentStore& operator>>(CPersistentStore& store, DC_DrawingSelection& selection);

private:
    DrawingList m_drawings;
};
