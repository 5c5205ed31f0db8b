#include "StagingFixture.h"

#include "AS_BaseLevelElement.h"
#include "AS_BoneLevelObj.h"
#include "AS_CameraLevelObj.h"
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_EffectLevel.h"
#include "AS_PegLevelObj.h"
#include "AS_SkeletonLevelObj.h"
#include "AS_VectorGraphicLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CM_PaletteList.h"
#include "CPersistentStore.h"
#include "DB_MemFile.h"
#include "FX_Effects.h"
#include "SPO_SettingsMgr.h"
#include "UT_UndoRedoManager.h"

#include <sstream>

namespace staging_test
{

void NoticeRecorder::OnUpdateDopeSheetObj(AS_DopeSheetUpdateData const& data)
{
    m_notices.push_back({data.m_category, data.m_kind, data.m_level});
}

std::vector<int> NoticeRecorder::StagingKinds() const
{
    std::vector<int> kinds;
    for (Notice const& n : m_notices)
        if (n.category == AS_DopeSheetUpdateData::eScenePlanning ||
            n.category == AS_DopeSheetUpdateData::eEffects)
            kinds.push_back(n.kind);
    return kinds;
}

void AddLevel(CDopeSheetObj& scene, AS_DopeSheetLevelObj* level, AS_DopeSheetLevelObj* parent)
{
    scene.AddLevel(level, false);
    AS_SPCompositionOrder* order = scene.GetSPCompositionOrder();
    if (order->GetIdxFromLevelId(level->GetLevelId()) < 0)
        order->AddLevel(level->GetLevelId(), true);
    int const index = order->GetIdxFromLevelId(level->GetLevelId());
    int const parentIndex = parent ? order->GetIdxFromLevelId(parent->GetLevelId()) : -1;
    order->ChangeParent(index, parentIndex);
}

Staging::Staging()
{
    project = std::make_unique<CAnimationSetObj>();
    scene = new CDopeSheetObj();
    AS_DopeSheetId const id = project->GetNextDopeSheetId();
    scene->Initialize(id, UT_String("Scene"), project->GetMainPaletteList());
    project->AddDopeSheet(scene, -1);
    project->GetMainPaletteList()->AddNewScene(id);
    project->SetCurrentDopeSheet(scene, CAnimationSetObj::eScene);

    camera = AS_CameraLevelObj::BuildCamera(UT_String("C"), scene->GetNextLevelId(), 10, 640, 480);
    AddLevel(*scene, camera);
    peg = AS_PegLevelObj::BuildPeg(UT_String("P"), scene->GetNextLevelId(), 5);
    peg->SetFirstkeyframe(10);
    AddLevel(*scene, peg);
    element = dynamic_cast<AS_BaseLevelElement*>(
        AS_VectorGraphicLevelObj::BuildLevel(UT_String("E"), scene->GetNextLevelId()));
    AddLevel(*scene, element, peg);
    skeleton = AS_SkeletonLevelObj::BuildSkeleton(UT_String("S"), scene->GetNextLevelId(), 10);
    AddLevel(*scene, skeleton);
    bone1 = AS_BoneLevelObj::BuildBone(UT_String("B1"), scene->GetNextLevelId(), 10);
    AddLevel(*scene, bone1, skeleton);
    bone2 = AS_BoneLevelObj::BuildBone(UT_String("B2"), scene->GetNextLevelId(), 10);
    AddLevel(*scene, bone2, bone1);
    bone1->SetRestingLenght(100);
    bone2->SetRestingLenght(50);
    colourTransform = static_cast<AS_EffectLevel*>(
        AS_EffectLevel::BuildLevel(UT_String("CT"), scene->GetNextLevelId(),
                                   FX_Factory::GetInstance().BuildEffect(FX_Factory::eColorTransform)));
    AddLevel(*scene, colourTransform);
    dropShadow = static_cast<AS_EffectLevel*>(
        AS_EffectLevel::BuildLevel(UT_String("DS"), scene->GetNextLevelId(),
                                   FX_Factory::GetInstance().BuildEffect(FX_Factory::eDropShadow)));
    AddLevel(*scene, dropShadow);
    settings = std::make_unique<SPO_SettingsMgr>(project.get());
    project->GetDopeSheetNotifProxy()->AddObserver(&notices);
    AS_GlobalCellIteratorObservable.Initialize(scene, scene->GetSPCompositionOrder());
}

Staging::~Staging()
{
    project->GetDopeSheetNotifProxy()->RemoveObserver(&notices);
    AS_GlobalCellIteratorObservable.Initialize(nullptr, nullptr);
}

UT_UndoRedoManager& Staging::Undo() const
{
    return *project->GetUndoRedoManager();
}

std::vector<unsigned char> Staging::Bytes() const
{
    DB_MemFile memory;
    {
        CPersistentStore store(&memory, false);
        store.SetFileVersion(CPersistentStore::kCurrentVersion);
        project->Store(store);
    }
    return std::vector<unsigned char>(memory.GetBuffer(), memory.GetBuffer() + memory.GetLength());
}

std::unique_ptr<CAnimationSetObj> Staging::Reopen() const
{
    std::vector<unsigned char> const bytes = Bytes();
    DB_MemFile memory;
    memory.Write(bytes.data(), static_cast<unsigned long>(bytes.size()));
    memory.Reset();
    CPersistentStore store(&memory, false);
    store.SetFileVersion(CPersistentStore::kCurrentVersion);
    auto reopened = std::make_unique<CAnimationSetObj>();
    reopened->Load(store);
    return reopened;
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

void SelectLevel(Staging& staging, AS_DopeSheetLevelObj* level, int frame)
{
    AS_SPCompositionOrder* order = staging.scene->GetSPCompositionOrder();
    AS_GlobalCellIteratorObservable.SetSelection(level);
    AS_GlobalCellIteratorObservable.SetCurrentPos(
        frame, order->GetVisIdxFromLevelId(AS_GlobalCellIteratorObservable.GetSelectionGroup(),
                                           level->GetLevelId()));
}

} // namespace staging_test
