#include "DS_VectorizeCommands.h"

#include "AS_BitmapLevelObj.h"
#include "AS_CellIterator.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetDrawingObj.h"
#include "BM_BmpVectorizeBase.h"
#include "BM_ZVTBitmap.h"
#include "CDopeSheetObj.h"
#include "DC_LevelCreationCommands.h"
#include "DC_UpdateElementCommand.h"
#include "GR_BitmapDrawingObj.h"
#include "UT_ComplexCommand.h"

#include <memory>

void DS_CollectLevelBitmaps(BM_BmpVectorizeBase& vectoriser, AS_CellIterator const& iterator)
{
    vectoriser.ClearBitmapList();
    auto* level = dynamic_cast<AS_BitmapLevelObj*>(iterator.GetCurrentLevelPtr());
    if (!level)
        return;
    int const count = level->GetCellCount();
    for (int frame = 0; frame < count;)
    {
        DopeSheetDrawingId const id = level->GetCellDrawingId(frame);
        int end = frame + 1;
        while (end < count && level->GetCellDrawingId(end) == id)
            ++end;
        AS_DopeSheetDrawingObj* drawing = id.IsValid() ? level->GetDrawing(id) : nullptr;
        auto* content = drawing ? dynamic_cast<GR_BitmapDrawingObj*>(drawing->GetDrawingObj()) : nullptr;
        BM_Bitmap* bitmap = content && content->GetBitmap() ? content->GetBitmap()->GetBitmap() : nullptr;
        if (bitmap)
        {
            BM_BmpVectorizeBase::BitmapEntry entry;
            entry.bitmap = bitmap;
            entry.drawingId = id.GetId();
            entry.cells = static_cast<unsigned int>(end - frame);
            entry.owned = false;
            vectoriser.AddBitmap(entry);
        }
        frame = end;
    }
}

DS_VectorizeBmpCmd::DS_VectorizeBmpCmd(CAnimationSetObj* project, bool notify, AS_DopeSheetId const& sceneId,
                                       AS_CellIterator* iterator, BM_BmpVectorizeBase* vectoriser,
                                       UT_Progress* progress)
    : DC_Command(project, notify, sceneId), m_vectoriser(vectoriser), m_iterator(iterator),
      m_progress(progress)
{
}

UT_Command* DS_VectorizeBmpCmd::Execute()
{
    if (!m_vectoriser || !m_vectoriser->IsReady())
        return nullptr;
    auto group = std::make_unique<UT_ComplexCommand>();
    group->AddCommand(m_vectoriser->VectorizeBmpCommand(m_progress, false, IsNotify()));
    return group.release();
}

DS_VectorizeBmpLevelCmd::DS_VectorizeBmpLevelCmd(CAnimationSetObj* project, bool notify,
                                                 AS_DopeSheetId const& sceneId, AS_CellIterator* iterator,
                                                 BM_BmpVectorizeBase* vectoriser, UT_String const& levelName,
                                                 UT_Progress* progress)
    : DC_Command(project, notify, sceneId), m_vectoriser(vectoriser), m_iterator(iterator),
      m_progress(progress), m_levelName(levelName)
{
}

UT_Command* DS_VectorizeBmpLevelCmd::Execute()
{
    CDopeSheetObj* scene = GetDopeSheet();
    auto* bitmapLevel =
        m_iterator ? dynamic_cast<AS_BitmapLevelObj*>(m_iterator->GetCurrentLevelPtr()) : nullptr;
    if (!m_vectoriser || !scene || !bitmapLevel)
        return nullptr;
    double const scaleEW = bitmapLevel->GetPegStaticScaleEW();
    double const scaleNS = bitmapLevel->GetPegStaticScaleNS();
    DC_UpdateElementCommand::stElementData_t offsets;
    offsets.offsetEW = bitmapLevel->GetOffsetEW();
    offsets.offsetNS = bitmapLevel->GetOffsetNS();
    offsets.offsetFB = bitmapLevel->GetOffsetFB();

    DS_CollectLevelBitmaps(*m_vectoriser, *m_iterator);
    if (!m_vectoriser->IsReady())
        return nullptr;

    auto group = std::make_unique<UT_ComplexCommand>();
    UT_String const name = scene->UniqLevelName(m_levelName.empty() ? DC_Label("Drawing") : m_levelName);
    AS_COVisIdx const column = m_iterator->GetCurrentPos().m_idx;
    DC_CreateLevelCommand create(GetProject(), IsNotify(), 1, name,
                                 AS_DopeSheetLevelType(AS_DopeSheetLevelType::eVectorDrawing), false, column,
                                 1, GetSceneId(), true);
    UT_Command* removal = create.Execute();
    if (!removal)
        return nullptr;
    group->AddCommand(removal);

    AS_DopeSheetLevelObj* vectorLevel = m_iterator->GetCurrentLevelPtr();
    if (vectorLevel && vectorLevel != bitmapLevel)
    {
        DopeSheetLevelId const id = vectorLevel->GetLevelId();
        auto run = [&](DC_UpdateElementCommand::enElementDataType type,
                       DC_UpdateElementCommand::stElementData_t data)
        {
            DC_UpdateElementCommand step(GetProject(), id, type, data, GetSceneId());
            group->AddCommand(step.Execute());
        };
        DC_UpdateElementCommand::stElementData_t proportional;
        proportional.flag = false;
        run(DC_UpdateElementCommand::ELEMENT_PROPORTIONAL, proportional);
        DC_UpdateElementCommand::stElementData_t value;
        value.value = scaleEW;
        run(DC_UpdateElementCommand::ELEMENT_SCALE_EW, value);
        value.value = scaleNS;
        run(DC_UpdateElementCommand::ELEMENT_SCALE_NS, value);
        run(DC_UpdateElementCommand::ELEMENT_OFFSET, offsets);
    }
    group->AddCommand(m_vectoriser->VectorizeBmpCommand(m_progress, false, IsNotify()));
    return group.release();
}
