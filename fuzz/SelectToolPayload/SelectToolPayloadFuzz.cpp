// The select tool's clipboard payload as any X11 client may offer it, read by both paste readers: the current
// format ("Morvida Vector 1.0", a store of version 68) and the older one ("Zorvane Studio Vector", version
// 51). Every failure must be the storage layer's DB_Exception and leave the payload empty, so that nothing
// of a damaged payload is pasted; nothing may crash, hang or take memory the bytes do not account for.
//
// Seeds: the select tool's own writer at both versions (DrawToolCmdTest writes them when ZVS_DRAWTOOL_SEEDS
// names the folder of the VectorUndoRecord seeds).

#include "AS_DopeSheetId.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CM_PaletteList.h"
#include "CPersistentStore.h"
#include "DB_BufferFile.h"
#include "DB_Exception.h"
#include "DT_SelectToolClipboard.h"
#include "FuzzSupport.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
// A project with one scene whose palette list the colours of a payload resolve in; made once.
struct World
{
    World()
    {
        project = std::make_unique<CAnimationSetObj>();
        auto* const scene = new CDopeSheetObj();
        sceneId = project->GetNextDopeSheetId();
        scene->Initialize(sceneId, UT_String("Scene"), project->GetMainPaletteList());
        project->AddDopeSheet(scene, -1);
        project->GetMainPaletteList()->AddNewScene(sceneId);
    }

    std::unique_ptr<CAnimationSetObj> project;
    AS_DopeSheetId sceneId;
};

void Read(World& world, std::vector<unsigned char>& bytes, int version)
{
    DB_BufferFile file;
    file.SetBuffer(bytes.data(), static_cast<unsigned int>(bytes.size()), false);
    DT_SelectToolClipboard::Payload payload;
    try
    {
        CPersistentStore store(&file, true);
        store.SetFileVersion(version);
        store.SetColorContext(world.project->GetMainPaletteList(), world.sceneId);
        if (DT_SelectToolClipboard::ReadPayload(store, payload))
            payload.IsEmpty();
    }
    catch (DB_Exception const&)
    {
        // A paste goes ahead only with the whole payload read: a failed read must have kept nothing.
        if (!payload.IsEmpty() || !payload.layerTypes.empty() || !payload.colours.IsEmpty())
            std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    fuzz_support::Init();
    static World* const world = new World();
    std::vector<unsigned char> bytes(data, data + size);
    Read(*world, bytes, 68);
    Read(*world, bytes, 51);
    return 0;
}
