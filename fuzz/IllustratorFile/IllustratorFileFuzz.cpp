// An Illustrator or FreeHand file imported into a vector level of a new project, as a drop or an import
// does: the header comments, the gradient definitions, the page body's scanner and parser, then the drawing
// built from what they collected. Warnings are answered without being shown.

#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_VectorGraphicLevelObj.h"
#include "BM_System.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CM_PaletteList.h"
#include "FuzzSupport.h"
#include "IM_IllustratorAi.h"
#include "PL_FileSpec.h"
#include "UT_MessageHandler.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{

class Quiet : public UT_MessageHandler
{
public:
    int HandleMessage(MessageType, UT_String const&, UT_String const&, UT_String const&, UT_String const&,
                      UT_String const&) override
    {
        return 1;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    fuzz_support::Init();
    static bool const installed = []
    {
        BM_System::InstallDefault();
        return true;
    }();
    (void)installed;
    if (size > (1u << 22))
        return 0;
    std::string const path = fuzz_support::WriteFile(data, size, "input.ai");
    Quiet quiet;
    UT_MsgHandlerSetter setter(&quiet);
    {
        CAnimationSetObj project;
        CAnimationSetObj::s_pAS = &project;
        auto* scene = new CDopeSheetObj();
        AS_DopeSheetId const id = project.GetNextDopeSheetId();
        scene->Initialize(id, UT_String("Scene"), project.GetMainPaletteList());
        project.AddDopeSheet(scene, -1);
        project.GetMainPaletteList()->AddNewScene(id);
        project.SetCurrentDopeSheet(scene, CAnimationSetObj::eScene);
        auto* level = static_cast<AS_VectorGraphicLevelObj*>(
            AS_VectorGraphicLevelObj::BuildLevel(UT_String("Art"), scene->GetNextLevelId()));
        scene->AddLevel(level, false);
        AS_GlobalCellIteratorObservable.Initialize(scene, scene->GetSPCompositionOrder());
        AS_COVisIdx const column = scene->GetSPCompositionOrder()->GetVisIdxFromLevelId(AS_COVisIdx::eAllGroup,
                                                                                        level->GetLevelId());
        AS_GlobalCellIteratorObservable.SetSelection(AS_COVisIdx::eAllGroup, 0, column.m_index, 0,
                                                     column.m_index);
        AS_GlobalCellIteratorObservable.SetCurrentPos(0, column);
        {
            IM_IllustratorAi importer(AS_GlobalCellIteratorObservable, {PL_FileSpec(UT_String(path.c_str()))},
                                      &project);
            if (importer.IsReady())
                importer.Import(true, nullptr, false);
        }
        AS_GlobalCellIteratorObservable.Initialize(nullptr, nullptr);
        AS_GlobalCellIteratorObservable.SetEmptySelection();
        CAnimationSetObj::s_pAS = nullptr;
    }
    return 0;
}
