#pragma once
// The project the exposure-sheet command tests work on: two scenes "A" (current) and "B", each with a vector
// level ("V" in A, "W" in B). It records every scene notification and writes the whole project to bytes, so
// that a test can check what undo and redo leave stored.

#include "AS_CellIterator.h"
#include "AS_DopeSheetNotif.h"
#include "UT_String.h"

#include <memory>
#include <string>
#include <vector>

class AS_DopeSheetLevelObj;
class AS_DrawingLevelObj;
class CAnimationSetObj;
class CDopeSheetObj;
class UT_UndoRedoManager;

namespace dope_sheet_test
{

struct Notice
{
    int category;
    int kind;
    CDopeSheetObj* scene;
    bool operator==(Notice const&) const = default;
};

class NoticeRecorder : public AS_DopeSheetObserverInterface
{
public:
    void OnUpdateDopeSheetObj(AS_DopeSheetUpdateData const& data) override;
    std::vector<Notice> m_notices;
    // The selections of the timing records (category 3), as "frames top-bottom".
    std::vector<AS_CellIterator> m_timingIterators;
    // The kinds only, in order.
    std::vector<int> Kinds() const;
};

class Project
{
public:
    Project();
    ~Project();
    Project(Project const&) = delete;
    Project& operator=(Project const&) = delete;

    UT_UndoRedoManager& Undo() const;
    // The project written as a project file body.
    std::vector<unsigned char> Bytes() const;

    // An iterator on the scene selecting the cells of the levels (by id) over the frames.
    static AS_CellIterator Select(CDopeSheetObj* scene, std::vector<AS_DopeSheetLevelObj*> const& levels,
                                  int firstFrame, int lastFrame);

    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* sceneA = nullptr;
    CDopeSheetObj* sceneB = nullptr;
    AS_DrawingLevelObj* vectorA = nullptr;
    AS_DrawingLevelObj* vectorB = nullptr;
    NoticeRecorder notices;
};

// Adds a new vector level (owned by the scene) at the end of the scene's composition order.
AS_DrawingLevelObj* AddVectorLevel(CDopeSheetObj& scene, char const* name);
// Adds the level (owned by the scene) at the end of the composition order.
void AddLevel(CDopeSheetObj& scene, AS_DopeSheetLevelObj* level);
// Exposes the cells of a drawing level from frame 0 after a pattern of blank-separated cells: a drawing name
// (the drawing is made when missing) or "." for an empty cell. Cells past the pattern are left alone.
void SetCells(AS_DrawingLevelObj& level, char const* pattern);
// The drawing name (its suffix, without the level's name) a drawing level shows at the frame; "" for none.
std::string CellName(AS_DrawingLevelObj const& level, int frame);
// The cells of a drawing level in that form, up to its last cell ("" for none).
std::string Cells(AS_DrawingLevelObj const& level);
// The first byte where two byte strings differ, as text for a failure message ("same" when they do not).
std::string FirstDifference(std::vector<unsigned char> const& a, std::vector<unsigned char> const& b);

} // namespace dope_sheet_test
