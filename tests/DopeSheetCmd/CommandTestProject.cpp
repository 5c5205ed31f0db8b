#include "CommandTestProject.h"

#include "AS_BitmapLevelObj.h"
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_DopeSheetLevelObjFactory.h"
#include "AS_SoundLevel.h"
#include "AS_VectorGraphicLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CPersistentStore.h"
#include "DB_MemFile.h"
#include "GR_VectorDrawingObj.h"
#include "UT_UndoRedoManager.h"

#include <sstream>

namespace command_test_project
{

void NoticeRecorder::OnUpdateDopeSheetObj(AS_DopeSheetUpdateData const& data)
{
    Notice notice{data.m_category, data.m_kind, {}, {}, data.m_level};
    for (DopeSheetLevelId const& id : data.m_levelIds)
        notice.levelIds.push_back(id.GetId());
    for (AS_CommonLevelId const& id : data.m_commonLevelIds)
        notice.commonIds.push_back(id.GetId());
    m_notices.push_back(notice);
}

std::vector<int> NoticeRecorder::Kinds() const
{
    std::vector<int> kinds;
    for (Notice const& notice : m_notices)
        kinds.push_back(notice.kind);
    return kinds;
}

TestProject::TestProject() : project(scene_test::NewProject())
{
    CAnimationSetObj::s_pAS = project.get();
    // The frame rate comes from the preferences of the run otherwise; sound lengths in frames depend on it.
    project->SettingsChanged(24, 640, 480);
    scene = project->GetDopeSheetOrder().front();
    project->GetDopeSheetNotifProxy()->AddObserver(&notices);
    AS_GlobalCellIteratorObservable.Initialize(scene, scene->GetSPCompositionOrder());
}

TestProject::~TestProject()
{
    project->GetDopeSheetNotifProxy()->RemoveObserver(&notices);
    AS_GlobalCellIteratorObservable.Initialize(nullptr, nullptr);
    AS_GlobalCellIteratorObservable.SetEmptySelection();
    CAnimationSetObj::s_pAS = nullptr;
}

UT_UndoRedoManager& TestProject::Undo() const
{
    return *project->GetUndoRedoManager();
}

std::vector<unsigned char> TestProject::Bytes() const
{
    return scene_test::StoreProject(*project, true);
}

AS_VectorGraphicLevelObj* TestProject::AddVector(char const* name, CDopeSheetObj* in)
{
    return static_cast<AS_VectorGraphicLevelObj*>(AddOfType(AS_DopeSheetLevelType::eVectorDrawing, name, in));
}

AS_BitmapLevelObj* TestProject::AddBitmap(char const* name, CDopeSheetObj* in)
{
    return static_cast<AS_BitmapLevelObj*>(AddOfType(AS_DopeSheetLevelType::eBitmapDrawing, name, in));
}

AS_SoundLevel* TestProject::AddSound(char const* name, CDopeSheetObj* in)
{
    return static_cast<AS_SoundLevel*>(AddOfType(AS_DopeSheetLevelType::eSound, name, in));
}

AS_DopeSheetLevelObj* TestProject::AddOfType(int type, char const* name, CDopeSheetObj* in)
{
    CDopeSheetObj& target = in ? *in : *scene;
    AS_DopeSheetLevelObj* level = AS_DopeSheetLevelObjFactory::_instance.CreateLevel(
        AS_DopeSheetLevelType(static_cast<AS_DopeSheetLevelType::LevelTypes>(type)), UT_String(name),
        target.GetNextLevelId(), 10);
    target.AddLevel(level, false);
    return level;
}

AS_DrawingLevelObj* TestProject::Clone(AS_DrawingLevelObj& level, CDopeSheetObj* in)
{
    CDopeSheetObj& target = in ? *in : *scene;
    DopeSheetLevelId const id = target.CloneLevel(level.GetLevelId(), DopeSheetLevelId(), true);
    return dynamic_cast<AS_DrawingLevelObj*>(target.GetLevelPtr(id));
}

DopeSheetDrawingId TestProject::Draw(AS_DrawingLevelObj& level, int first, int count)
{
    DopeSheetDrawingId const id = level.CreateDrawing();
    if (level.GetCellCount() < first)
        level.CreateCells(level.GetCellCount(), true, first - level.GetCellCount());
    level.CreateCells(first, true, count);
    level.SetCellDrawingId(id, first, count);
    if (AS_DopeSheetDrawingObj* drawing = level.GetDrawing(id))
        drawing->CreateDrawing();
    return id;
}

void TestProject::Select(AS_DopeSheetLevelObj const& level, int frame, CDopeSheetObj* in)
{
    CDopeSheetObj& target = in ? *in : *scene;
    AS_GlobalCellIteratorObservable.Initialize(&target, target.GetSPCompositionOrder());
    AS_COVisIdx const column =
        target.GetSPCompositionOrder()->GetVisIdxFromLevelId(AS_COVisIdx::eAllGroup, level.GetLevelId());
    AS_GlobalCellIteratorObservable.SetSelection(AS_COVisIdx::eAllGroup, frame, column.m_index, frame,
                                                 column.m_index);
    AS_GlobalCellIteratorObservable.SetCurrentPos(frame, column);
}

AS_CellIterator TestProject::Cell() const
{
    return static_cast<AS_CellIterator const&>(AS_GlobalCellIteratorObservable);
}

std::vector<unsigned char> OrderBytes(CDopeSheetObj& scene)
{
    DB_MemFile memory;
    {
        CPersistentStore store(&memory, false);
        store.SetFileVersion(CPersistentStore::kCurrentVersion);
        scene.GetSPCompositionOrder()->Store(store);
    }
    return std::vector<unsigned char>(memory.GetBuffer(), memory.GetBuffer() + memory.GetLength());
}

std::vector<int> OrderIds(CDopeSheetObj& scene)
{
    std::vector<int> ids;
    AS_SPCompositionOrder const& order = *scene.GetSPCompositionOrder();
    for (int i = 0; i < order.GetSize(); ++i)
        ids.push_back(order.GetLevelId(i).GetId());
    return ids;
}

std::string FirstDifference(std::vector<unsigned char> const& a, std::vector<unsigned char> const& b)
{
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    if (i == a.size() && i == b.size())
        return "same";
    std::ostringstream text;
    text << "first difference at byte " << i << " of " << a.size() << " and " << b.size();
    return text.str();
}

} // namespace command_test_project
