#pragma once
// What levels with cells offer the exposure-sheet commands through the cell iterator: creating and deleting
// cells (drawing, media link, sound, peg, skeleton and bone levels), and, for levels whose cells name items
// (drawing and media link levels), the cell names, items, exposures and timings.

#include "AS_LevelIds.h"
#include "UT_String.h"

#include <list>
#include <vector>

class AS_MediaObj;

// A name column or cell name: a level's name and drawing names.
class AS_MediaName
{
public:
    UT_String m_name;
    std::list<UT_String> m_parts;
    // The media a media link level's name stands for; not owned, null for drawings.
    AS_MediaObj* m_media = nullptr;
};

// The options of a drop that deleting cells reads; the drop mode of the drag-and-drop payloads implements it.
class AS_CellDropMode
{
public:
    virtual ~AS_CellDropMode();
    // 0 removes the cells and closes the gap; other values leave them empty; 2 makes the limited deletion do
    // nothing.
    virtual int GetReadMode() const = 0;
    // The deletion takes the level's own transform keys in the range too.
    virtual bool IsAnyPegFunction() const = 0;
    // The deletion acts on the drawing levels' cells.
    virtual bool IsDrawingTiming() const = 0;
};

class AS_CellLevelInterface
{
public:
    virtual ~AS_CellLevelInterface();

    // Makes the cells reach frame; with insert, inserts count empty cells there, else empties count cells.
    virtual void CreateCells(int frame, bool insert, int count) = 0;
    virtual void DeleteCells(int first, int count, AS_CellDropMode const& mode) = 0;
    // Nothing for read mode 2; otherwise the three-argument form. limitFrame -1 means no limit.
    virtual void DeleteCells(int first, int count, AS_CellDropMode const& mode, int limitFrame);
    // The cells such a deletion affects.
    virtual int ComputeDeleteCellsRange(int first, int count, AS_CellDropMode const& mode, int limitFrame);
};

class AS_NamedCellLevelInterface : public AS_CellLevelInterface
{
public:
    ~AS_NamedCellLevelInterface() override;

    virtual void GetNameCol(std::list<AS_MediaName>& names) const = 0;
    virtual void SetCellName(AS_MediaName const& name, int index, int frame, int count) = 0;
    virtual void GetCellName(int frame, AS_MediaName& name) const = 0;
    virtual bool CanCreateDrawing() = 0;
    virtual DopeSheetDrawingId CreateDrawing() = 0;
    virtual DopeSheetDrawingId CreateDrawing(UT_String const& name) = 0;
    // -1 when there is none.
    virtual DopeSheetDrawingId FindDrawing(UT_String const& name) const = 0;
    virtual void SetCellDrawingId(DopeSheetDrawingId const& id, int frame) = 0;
    virtual void SetCellDrawingId(DopeSheetDrawingId const& id, int frame, int count) = 0;
    virtual void SetTiming(int frame, int count, int length, int& first, int& end) = 0;
    // The length of the exposure holding frame, moving frame to its start; 1 past the cells.
    virtual int GetCurrentExposure(int& frame) const = 0;
    virtual int GetRangeTiming(int from, int to, std::vector<int>& lengths) const = 0;
};
