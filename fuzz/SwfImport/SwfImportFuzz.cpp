// SWF bytes imported into a new scene of a new project, as a movie dropped or pasted into the program is:
// the reader, then every frame's shapes, bitmaps, placements, colour transforms and sounds rebuilt as
// drawings, palette colours, pegs, effect levels and sound files.

#include "BM_System.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CM_PaletteList.h"
#include "FL_FlashImport.h"
#include "FuzzSupport.h"
#include "LipSyncAlgorithm.h"
#include "MMX_SoundServices.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    fuzz_support::Init();
    static bool const installed = []
    {
        BM_System::InstallDefault();
        LS_SoundConverterFactory::Install();
        MMX_InstallSoundServices();
        return true;
    }();
    (void)installed;
    if (size > (1u << 24))
        return 0;
    CAnimationSetObj project;
    CAnimationSetObj::s_pAS = &project;
    auto* scene = new CDopeSheetObj();
    AS_DopeSheetId const id = project.GetNextDopeSheetId();
    scene->Initialize(id, UT_String("Scene"), project.GetMainPaletteList());
    project.AddDopeSheet(scene, -1);
    project.GetMainPaletteList()->AddNewScene(id);
    project.SetCurrentDopeSheet(scene, CAnimationSetObj::eScene);
    {
        FL_FlashImport import(UT_String("Fuzz.swf"), *scene, nullptr);
        import.ImportFromBuffer(reinterpret_cast<char const*>(data), static_cast<unsigned int>(size));
    }
    CAnimationSetObj::s_pAS = nullptr;
    return 0;
}
