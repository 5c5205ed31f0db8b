#pragma once
// The project the exposure-sheet tests show: one current scene with drawing levels, made the program's
// project and the global current cell's scene for the test's life, and a recorder of grid notifications.

#include "AS_CellIterator.h"
#include "DS_VelmarGridObservable.h"

#include <memory>
#include <vector>

class AS_DopeSheetLevelObj;
class AS_DrawingLevelObj;
class CAnimationSetObj;
class CDopeSheetObj;

namespace sheet_test
{

class GridRecorder : public DS_VelmarGridObserverInterface
{
public:
    void OnUpdateVelmarGrid(DS_VelmarGridUpdateData const& data) override { m_records.push_back(data); }
    std::vector<int> Kinds() const;
    std::vector<DS_VelmarGridUpdateData> m_records;
};

class Sheet
{
public:
    // A scene "A" with drawing levels named "L0", "L1", ... in composition order.
    explicit Sheet(int levels);
    ~Sheet();
    Sheet(Sheet const&) = delete;
    Sheet& operator=(Sheet const&) = delete;

    AS_DrawingLevelObj* AddLevel(char const* name);
    // Cells from frame 0: a drawing name, or "." for an empty cell.
    static void SetCells(AS_DrawingLevelObj& level, char const* pattern);
    // Selects the cells of a level's visible column over the frames, the first one current.
    void Select(int column, int firstFrame, int lastFrame) const;

    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    std::vector<AS_DrawingLevelObj*> levels;
};

} // namespace sheet_test
