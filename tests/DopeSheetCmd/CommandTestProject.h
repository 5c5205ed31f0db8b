#pragma once
// The project the level, drawing, sound and import command tests work on: a private folder, a message
// recorder, a project whose first scene is current, helpers that add levels of each kind and drawings, a
// recorder of scene notifications, and the project written to bytes so that a test can compare what undo and
// redo leave stored.

#include "AS_DopeSheetNotif.h"
#include "AS_LevelIds.h"
#include "SceneTestSupport.h"
#include "UT_String.h"

#include <memory>
#include <string>
#include <vector>

class AS_BitmapLevelObj;
class AS_DopeSheetLevelObj;
class AS_DrawingLevelObj;
class AS_SoundLevel;
class AS_VectorGraphicLevelObj;
class CAnimationSetObj;
class CDopeSheetObj;
class UT_UndoRedoManager;

namespace command_test_project
{

struct Notice
{
    int category;
    int kind;
    std::vector<int> levelIds;
    std::vector<int> commonIds;
    AS_DopeSheetLevelObj* level = nullptr;
};

class NoticeRecorder : public AS_DopeSheetObserverInterface
{
public:
    void OnUpdateDopeSheetObj(AS_DopeSheetUpdateData const& data) override;
    std::vector<int> Kinds() const;
    std::vector<Notice> m_notices;
};

class TestProject : public scene_test::SceneFixture
{
public:
    TestProject();
    ~TestProject();
    TestProject(TestProject const&) = delete;
    TestProject& operator=(TestProject const&) = delete;

    UT_UndoRedoManager& Undo() const;
    // Everything the project would store, drawings and sounds included.
    std::vector<unsigned char> Bytes() const;

    AS_VectorGraphicLevelObj* AddVector(char const* name, CDopeSheetObj* in = nullptr);
    AS_BitmapLevelObj* AddBitmap(char const* name, CDopeSheetObj* in = nullptr);
    AS_SoundLevel* AddSound(char const* name, CDopeSheetObj* in = nullptr);
    AS_DopeSheetLevelObj* AddOfType(int type, char const* name, CDopeSheetObj* in = nullptr);
    // A clone of the level, added to its scene.
    AS_DrawingLevelObj* Clone(AS_DrawingLevelObj& level, CDopeSheetObj* in = nullptr);
    // A new drawing with vector content exposed at frames [first, first + count).
    DopeSheetDrawingId Draw(AS_DrawingLevelObj& level, int first, int count);

    // The current cell on the level at the frame, that one cell selected.
    void Select(AS_DopeSheetLevelObj const& level, int frame, CDopeSheetObj* in = nullptr);
    // The current cell as an iterator.
    AS_CellIterator Cell() const;

    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    NoticeRecorder notices;
};

// The composition order of the scene as stored bytes.
std::vector<unsigned char> OrderBytes(CDopeSheetObj& scene);
// The ids of the scene's levels in composition order.
std::vector<int> OrderIds(CDopeSheetObj& scene);
// The first differing byte as text ("same" when equal).
std::string FirstDifference(std::vector<unsigned char> const& a, std::vector<unsigned char> const& b);

} // namespace command_test_project
