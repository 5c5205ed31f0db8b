// Reads untrusted bytes as a template file (".zvt"), as the library does when a template is opened or
// dropped: the header, then the level descriptors and levels of the body, then the header facts the template
// node keeps, and finally the drop of its levels into a scene (which reads the drawings the sequences carry).
// Template files come from anywhere. Every failure must be the storage layer's DB_Exception or a refused
// drop; nothing may crash, hang or leak.
//
// Seeds: the template writer's own output (TB_ZorvaneTemplateTest writes them when ZVS_TEMPLATE_SEEDS names
// a folder).

#include "AS_COVisIdx.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CM_PaletteList.h"
#include "CPersistentStore.h"
#include "DB_BufferFile.h"
#include "DB_Exception.h"
#include "DD_DropMode.h"
#include "DD_DropTemplateNodeUtil.h"
#include "DD_SharedCellsBank.h"
#include "FuzzSupport.h"
#include "TB_ZorvaneTemplate.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    fuzz_support::Init();
    std::vector<unsigned char> bytes(data, data + size);
    DB_BufferFile stream;
    stream.SetBuffer(bytes.data(), static_cast<unsigned int>(bytes.size()), false);
    CPersistentStore store(&stream, false);
    try
    {
        TB_ZorvaneTemplateReader const reader(store, TB_ZorvaneTemplateReader::eHeaderAndBody);
    }
    catch (DB_Exception const&)
    {
    }
    // The node's own reading of the header from its contents never throws.
    TB_ZorvaneTemplate node(nullptr, UT_String("T.zvt"), UT_String(), UT_String(), std::string(), bytes);
    node.ExtractInfo();

    CAnimationSetObj project;
    auto* scene = new CDopeSheetObj();
    AS_DopeSheetId const id = project.GetNextDopeSheetId();
    scene->Initialize(id, UT_String("Scene"), project.GetMainPaletteList());
    project.AddDopeSheet(scene, -1);
    project.GetMainPaletteList()->AddNewScene(id);
    DD_SharedCellsBankList banks;
    try
    {
        DD_DropTemplateNodeUtil::DropTemplateSequence(node, *scene, *scene->GetSPCompositionOrder(), &project,
                                                      true, AS_COVisIdx(AS_COVisIdx::eAllGroup, -1), 0, false,
                                                      banks, DD_DropMode(DD_DropMode::eOverwrite));
    }
    catch (DB_Exception const&)
    {
    }
    return 0;
}
