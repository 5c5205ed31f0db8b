#include "LevelTestSupport.h"

#include "AS_CompositionOrder.h"
#include "AS_DopeSheetLevelObj.h"
#include "ByteTestSupport.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CM_PaletteList.h"
#include "DB_MemFile.h"

namespace level_test
{

std::vector<unsigned char> Write(std::function<void(CPersistentStore&)> const& write, int version)
{
    DB_MemFile memory;
    CPersistentStore store(&memory, true);
    store.SetFileVersion(version);
    write(store);
    return test_support::Bytes(memory);
}

void Read(std::vector<unsigned char> const& bytes, std::function<void(CPersistentStore&)> const& read,
          int version)
{
    DB_MemFile memory;
    test_support::Fill(memory, bytes);
    CPersistentStore store(&memory, true);
    store.SetFileVersion(version);
    read(store);
}

std::vector<unsigned char> StoredObject(CPersistentObjBase const& object, int version)
{
    return Write([&](CPersistentStore& store) { store.StoreObject(&object); }, version);
}

std::unique_ptr<CPersistentObjBase> RoundTrip(CPersistentObjBase const& object, int version)
{
    std::unique_ptr<CPersistentObjBase> result;
    Read(
        StoredObject(object, version), [&](CPersistentStore& store) { result.reset(store.LoadDynamic()); },
        version);
    return result;
}

std::unique_ptr<CAnimationSetObj> NewProject()
{
    auto project = std::make_unique<CAnimationSetObj>();
    auto* scene = new CDopeSheetObj();
    AS_DopeSheetId const id = project->GetNextDopeSheetId();
    scene->Initialize(id, UT_String("Scene"), project->GetMainPaletteList());
    project->AddDopeSheet(scene, -1);
    project->GetMainPaletteList()->AddNewScene(id);
    project->SetCurrentDopeSheet(scene, CAnimationSetObj::eScene);
    return project;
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

MessageRecorder::MessageRecorder() : m_setter(this) {}

int MessageRecorder::HandleMessage(MessageType, UT_String const&, UT_String const& text, UT_String const&,
                                   UT_String const&, UT_String const&)
{
    m_messages.push_back(text);
    return 0;
}

} // namespace level_test
