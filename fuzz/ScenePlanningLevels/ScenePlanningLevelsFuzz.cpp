// Reads a peg, skeleton, camera or bone level (or their shared data) from untrusted bytes, as a project
// stream or as a drag payload dropped on a level, then poses, queries and stores what was read. The first
// byte picks the file version the rest is read as and whether it is a payload (high bit; the next byte then
// picks the receiving kind). Links ScenePlanningObjectLib and what lies below it.

#include "AS_BoneLevelObj.h"
#include "AS_CameraLevelObj.h"
#include "AS_PegLevelObj.h"
#include "AS_SkeletonLevelObj.h"
#include "CPersistentStore.h"
#include "DB_Exception.h"
#include "DB_MemFile.h"
#include "DD_DropMode.h"
#include "FuzzSupport.h"
#include "SP_LevelDrag.h"
#include "VS_Matrix.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace
{

// Versions with a layout of their own: the skew (52), the constant flags (53), default values (54), the
// element block and orientation (57), the root flag (66), the influence region (67), the current one.
constexpr int kVersions[] = {31, 51, 52, 53, 54, 56, 57, 65, 66, 67, CPersistentStore::kCurrentVersion};

void Exercise(CPersistentObjBase* object)
{
    VS_Matrix m;
    if (auto* peg = dynamic_cast<AS_PegLevelObj*>(object))
    {
        for (double frame : {-3.0, 0.0, 2.5, 40.0, 1e7})
        {
            peg->GetMatrix(m, frame);
            peg->GetInvTranslationRotationMatrix(m, frame);
        }
        peg->GetKeyframeRange();
        peg->LastFrameWithLoops();
        if (AS_CommonPegLevel* common = peg->GetCommonPegLevel())
        {
            common->getNextKey(0, true);
            common->adjustVelocity(false);
            peg->CreateCells(peg->GetFirstKeyframe() + 1, true, 2);
            peg->DeleteCells(0, 3, DD_DropMode());
        }
    }
    if (auto* bone = dynamic_cast<AS_BoneLevelObj*>(object))
    {
        GR_Deform::Bone const root;
        GR_Deform::Bone rest, current;
        for (int frame : {-3, 0, 7, 100000})
            bone->getBonePosition(root, root, rest, current, frame);
        AS_BoneLevelObj::getLocalMatrix(rest, current, m);
        bone->GetKeyframeRange();
    }
    if (auto* camera = dynamic_cast<AS_CameraLevelObj*>(object))
        for (double frame : {-1.0, 0.0, 9.5, 1e6})
            camera->GetFOVValueAt(frame);
    DB_MemFile out;
    CPersistentStore writer(&out, true);
    writer.StoreObject(object);
}

void ReadStream(CPersistentStore& store)
{
    std::unique_ptr<CPersistentObjBase> object(store.LoadDynamic());
    if (object)
        Exercise(object.get());
}

void ReadPayload(CPersistentStore& store, std::uint8_t kind)
{
    std::unique_ptr<AS_DopeSheetLevelObj> level;
    switch (kind % 3)
    {
    case 0:
        level.reset(AS_PegLevelObj::BuildPeg(UT_String("P"), DopeSheetLevelId(1), 5));
        break;
    case 1:
        level.reset(AS_BoneLevelObj::BuildBone(UT_String("B"), DopeSheetLevelId(1), 5));
        break;
    default:
        level.reset(AS_CameraLevelObj::BuildCamera(UT_String("C"), DopeSheetLevelId(1), 5, 0, 0));
        break;
    }
    SP_SkipDragHeader(store);
    SP_DropRegister dropped;
    if (auto* peg = dynamic_cast<AS_PegLevelObj*>(level.get()))
    {
        peg->DropProperties(store, kind & 8);
        peg->DropSequence(3, 6, std::nullopt, DD_DropMode(), dropped, AS_DopeSheetId(1));
    }
    else if (auto* bone = dynamic_cast<AS_BoneLevelObj*>(level.get()))
    {
        bone->DropProperties(store, kind & 8);
        bone->DropSequence(3, 6, std::nullopt, DD_DropMode(), dropped, AS_DopeSheetId(1));
    }
    else if (auto* camera = dynamic_cast<AS_CameraLevelObj*>(level.get()))
        camera->DropProperties(store, kind & 8);
    Exercise(level.get());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    fuzz_support::Init();
    if (size < 2)
        return 0;
    int const version = kVersions[(data[0] & 0x7F) % (sizeof(kVersions) / sizeof(kVersions[0]))];
    bool const payload = data[0] & 0x80;
    DB_MemFile memory;
    memory.Write(data + 2, static_cast<unsigned long>(size - 2));
    memory.Reset();
    CPersistentStore store(&memory, true);
    store.SetFileVersion(version);
    try
    {
        if (payload)
            ReadPayload(store, data[1]);
        else
            ReadStream(store);
    }
    catch (DB_Exception const&)
    {
    }
    return 0;
}
