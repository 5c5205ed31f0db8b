#include "DopeSheetFixture.h"

#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DrawingLevelObj.h"
#include "AS_VectorGraphicLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CM_PaletteList.h"
#include "CPersistentStore.h"
#include "DB_MemFile.h"
#include "UT_UndoRedoManager.h"

#include <sstream>

namespace dope_sheet_test
{

void NoticeRecorder::OnUpdateDopeSheetObj(AS_DopeSheetUpdateData const& data)
{
    m_notices.push_back({data.m_category, data.m_kind, data.m_scene});
    if (data.m_category == AS_DopeSheetUpdateData::eTimingCategory)
        m_timingIterators.push_back(data.m_cellIterator);
}

std::vector<int> NoticeRecorder::Kinds() const
{
    std::vector<int> kinds;
    for (Notice const& n : m_notices)
        kinds.push_back(n.kind);
    return kinds;
}

void AddLevel(CDopeSheetObj& scene, AS_DopeSheetLevelObj* level)
{
    scene.AddLevel(level, false);
    AS_SPCompositionOrder* order = scene.GetSPCompositionOrder();
    order->ChangeParent(order->GetIdxFromLevelId(level->GetLevelId()), -1);
}

AS_DrawingLevelObj* AddVectorLevel(CDopeSheetObj& scene, char const* name)
{
    auto* level = dynamic_cast<AS_DrawingLevelObj*>(
        AS_VectorGraphicLevelObj::BuildLevel(UT_String(name), scene.GetNextLevelId()));
    AddLevel(scene, level);
    return level;
}

void SetCells(AS_DrawingLevelObj& level, char const* pattern)
{
    std::istringstream cells(pattern);
    std::string name;
    int frame = 0;
    while (cells >> name)
    {
        if (name == ".")
        {
            if (frame < level.GetCellCount())
                level.EmptyCells(frame, 1);
        }
        else
        {
            DopeSheetDrawingId id = level.FindDrawing(UT_String(name.c_str()));
            if (!id.IsValid())
                id = level.CreateDrawing(UT_String(name.c_str()));
            level.SetCellDrawingId(id, frame);
        }
        ++frame;
    }
}

std::string CellName(AS_DrawingLevelObj const& level, int frame)
{
    AS_MediaName name;
    level.GetCellName(frame, name);
    return name.m_parts.empty() ? std::string() : name.m_parts.back().utf8();
}

std::string Cells(AS_DrawingLevelObj const& level)
{
    std::string text;
    for (int frame = 0; frame < level.GetCellCount(); ++frame)
    {
        if (frame > 0)
            text += ' ';
        std::string const name = CellName(level, frame);
        text += name.empty() ? std::string(".") : name;
    }
    return text;
}

Project::Project()
{
    project = std::make_unique<CAnimationSetObj>();
    for (CDopeSheetObj** scene : {&sceneA, &sceneB})
    {
        *scene = new CDopeSheetObj();
        AS_DopeSheetId const id = project->GetNextDopeSheetId();
        (*scene)->Initialize(id, UT_String(scene == &sceneA ? "A" : "B"), project->GetMainPaletteList());
        project->AddDopeSheet(*scene, -1);
        project->GetMainPaletteList()->AddNewScene(id);
    }
    project->SetCurrentDopeSheet(sceneA, CAnimationSetObj::eScene);
    vectorA = AddVectorLevel(*sceneA, "V");
    vectorB = AddVectorLevel(*sceneB, "W");
    project->GetDopeSheetNotifProxy()->AddObserver(&notices);
    AS_GlobalCellIteratorObservable.Initialize(sceneA, sceneA->GetSPCompositionOrder());
}

Project::~Project()
{
    project->GetDopeSheetNotifProxy()->RemoveObserver(&notices);
    AS_GlobalCellIteratorObservable.Initialize(nullptr, nullptr);
}

UT_UndoRedoManager& Project::Undo() const
{
    return *project->GetUndoRedoManager();
}

std::vector<unsigned char> Project::Bytes() const
{
    DB_MemFile memory;
    {
        CPersistentStore store(&memory, false);
        store.SetFileVersion(CPersistentStore::kCurrentVersion);
        project->Store(store);
    }
    return std::vector<unsigned char>(memory.GetBuffer(), memory.GetBuffer() + memory.GetLength());
}

AS_CellIterator Project::Select(CDopeSheetObj* scene, std::vector<AS_DopeSheetLevelObj*> const& levels,
                                int firstFrame, int lastFrame)
{
    AS_SPCompositionOrder* order = scene->GetSPCompositionOrder();
    AS_CellIterator iterator(scene, order);
    AS_COVisIdxCol columns;
    for (AS_DopeSheetLevelObj* level : levels)
        columns.push_back(order->GetVisIdxFromLevelId(AS_COVisIdx::eAllGroup, level->GetLevelId()));
    iterator.SetSelection(columns, firstFrame, lastFrame);
    if (!columns.empty())
        iterator.SetCurrentPos(firstFrame, columns.front());
    return iterator;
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

} // namespace dope_sheet_test
