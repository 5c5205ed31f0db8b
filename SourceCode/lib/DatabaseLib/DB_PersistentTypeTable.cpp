#include "DB_PersistentTypeTable.h"

#include "CPersistentObjBase.h"
#include "CPersistentType.h"
#include "CTypeInfoRepository.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace
{

constexpr DB_PersistentTypeEntry kTable[] = {
    {1, "CAnimationSetObj", "AnimationSet"},
    {2, "CDopeSheetObj", "DopeSheet"},
    {3, "AS_VectorGraphicLevelObj", "AS_VectorGraphicLevelObj"},
    {4, "AS_SPCompositionOrder", "AS_SPCompositionOrder"},
    {5, "AS_DSCompositionOrder", "AS_DSCompositionOrder"},
    {6, "AS_CommonVectorDrawingLevel", "AS_CommonVectorDrawingLevel"},
    {7, "AS_CameraLevelObj", "AS_CameraLevelObj"},
    {8, "AS_PegLevelObj", "AS_PegLevelObj"},
    {9, "AS_CommonCameraLevel", "AS_CommonCameraLevel"},
    {10, "AS_CommonPegLevel", "AS_CommonPegLevel"},
    {11, "AS_SoundLevel", "AS_SoundLevel"},
    {12, "AS_MediaLinkLevelObj", nullptr},
    {13, "AS_BitmapLevelObj", "AS_BitmapLevelObj"},
    {15, "AS_CommonSoundLevel", "AS_CommonSoundLevel"},
    {16, "AS_CommonBitmapDrawingLevel", "AS_CommonBitmapDrawingLevel"},
    {17, "AS_MediaObj", "AS_MediaObj"},
    {18, "AS_EffectLevel", "AS_EffectLevel"},
    {19, "AS_CommonEffect", "AS_CommonEffect"},
    {20, "AS_ParamGroupLevel", "AS_ParamGroupLevel"},
    {21, "AS_CommonParamGroupLevel", "AS_CommonParamGroupLevel"},
    {22, "AS_PageLevelObj", "AS_PageLevelObj"},
    {23, "AS_CommonPageLevel", "AS_CommonPageLevel"},
    {24, "AS_SkeletonLevelObj", "AS_SkeletonLevelObj"},
    {25, "AS_BoneLevelObj", "AS_BoneLevelObj"},
    {26, "AS_CommonBoneLevel", "AS_CommonBoneLevel"},
    {50, "DD_DragDataStore", "DragDataStore"},
    {51, "DD_DragFrame", "DragFrame"},
    {52, "DD_DragSequence", "DragSequence"},
    {53, "DD_DragVectorLevelDescriptor", "DragVectorLevelDescriptor"},
    {54, "DD_DragBitmapLevelDescriptor", "DragBitmapLevelDescriptor"},
    {55, "DD_DragSoundLevelDescriptor", "DragSoundLevelDescriptor"},
    {56, "DD_DragLevelDescriptorList", "DragLevelDescriptorList"},
    {57, "DD_DragTemplateFileDescriptor", "DragTemplateFileDescriptor"},
    {58, "DD_DragSoundFileDescriptor", "DragSoundFileDescriptor"},
    {59, "DD_DragImageFileDescriptor", "DragImageFileDescriptor"},
    {60, "DD_DragMovieFileDescriptor", "DragMovieFileDescriptor"},
    {61, "DD_DragLevelDescriptor", "DragLevelDescriptor"},
    {62, "DD_DragLevel", "DragLevel"},
    {63, "DD_DragPegLevelDescriptor", "DragPegLevelDescriptor"},
    {64, "DD_DragCameraLevelDescriptor", "DragCameraLevelDescriptor"},
    {65, "DD_DragMediaLinkLevelDescriptor", "DragMediaLinkLevelDescriptor"},
    {66, "DD_DragLevelList", "DragLevelList"},
    {67, "DD_DragObjectDescriptor", "DragObjectDescriptor"},
    {68, "DD_DragObjectDescriptorList", "DragObjectDescriptorList"},
    {69, "DD_DragFileDescriptor", "DragFileDescriptor"},
    {70, "DD_DragObjectDataList", "DragObjectDataList"},
    {71, "DD_DragFile", "DragFile"},
    {72, "DD_DragEffectLevelDescriptor", "DragEffectLevelDescriptor"},
    {73, "DD_DragParamGroupLevelDescriptor", "DragParamGroupLevelDescriptor"},
    {74, "DD_DragCatalogFileDescriptor", "DD_DragCatalogFileDescriptor"},
    {75, "DD_DragOffset", "DragOffset"},
    {76, "DD_DragExternalFileDescriptor", "DD_DragExternalFileDescriptor"},
    {77, "DD_DragBmpList", "DragBmpList"},
    {78, "DD_DragPageLevelDescriptor", "DragPageLevelDescriptor"},
    {79, "DD_DragSkeletonLevelDescriptor", "DragSkeletonLevelDescriptor"},
    {80, "DD_DragBoneLevelDescriptor", "DragBoneLevelDescriptor"},
    {100, "TB_CatalogRootNode", "TB_CatalogRootNode"},
    {101, "TB_CatalogNode", "TB_CatalogNode"},
    {103, "TB_MovieFileNode", "TB_MovieFileNode"},
    {104, "TB_SoundFileNode", "TB_SoundFileNode"},
    {105, "TB_ZorvaneTemplate", "TB_ZorvaneTemplate"},
    {106, "TB_ImageFileNode", "TB_ImageFileNode"},
    {120, "CM_PaletteList", "CM_PaletteList"},
    {121, "CM_Color", "CM_Color"},
    {122, "CM_Palette", "CM_Palette"},
    {123, "CM_RecoverColors", "CM_RecoverColors"},
    {124, "CM_Texture", "CM_Texture"},
    {125, "CM_ShareTextureData", "CM_ShareTextureData"},
    {126, "CM_CorrectedColor", "CM_CorrectedColor"},
    {200, "CPenStyle", "CPenStyle"},
    {201, "CPenStyleList", "CPenStyleList"},
    {202, "GR_VectorDrawingObj", "VectorDrawingObj"},
    {203, "GR_BitmapDrawingObj", "BitmapDrawingObj"},
    {205, "GR_Color", "GR_Color"},
    {206, "GR_PageObj", "GR_PageObj"},
    {207, "GR_PageElementObj", "GR_PageElementObj"},
    {208, "GR_PageElementStyle", "GR_PageElementStyle"},
    {209, "GR_PageStyle", "GR_PageStyle"},
    {210, "GR_PageElmPenStyle", "GR_PageElmPenStyle"},
    {300, "CSpline", "SplineFunction"},
    {301, "CCatmullCurve", "CatmullCurve"},
    {302, "C3DInterpolation", "3DInterpolation"},
    {303, "CVelocityBased", "VelocityBasedFunction"},
    {304, "CInterpolation", "InterpolationFunction"},
    {400, "PR_UserColorSettings", "TL_UISettings"},
    {401, "BM_ZVTBitmap", "BM_ZVTBitmap"},
    {500, "FX_ColorTransform", "FX_ColorTransform"},
    {501, "FX_ClipEffect", "FX_ClipEffect"},
    {502, "FX_DropShadow", "FX_DropShadow"},
    {600, "DB_MemFile", "DB_MemFile"},
};

} // namespace

std::span<DB_PersistentTypeEntry const> DB_GetPersistentTypeTable()
{
    return kTable;
}

DB_PersistentTypeEntry const* DB_FindPersistentTypeEntry(unsigned short id)
{
    auto const it =
        std::lower_bound(std::begin(kTable), std::end(kTable), id,
                         [](DB_PersistentTypeEntry const& e, unsigned short v) { return e.id < v; });
    return it != std::end(kTable) && it->id == id ? it : nullptr;
}

std::string DB_CheckRegisteredType(unsigned short id)
{
    std::string const label = "type id " + std::to_string(id);
    DB_PersistentTypeEntry const* entry = DB_FindPersistentTypeEntry(id);
    if (!entry)
        return label + " belongs to no class";
    CPersistentTypeBase* type = CTypeInfoRepository::FindPersistentType(id);
    if (!type)
        return label + " (" + entry->className + ") is not registered";
    if (type->GetTypeId() != id)
        return label + " answers the id " + std::to_string(type->GetTypeId());
    std::unique_ptr<CPersistentObjBase> object(type->CreateObject());
    if (!object)
        return label + " makes no object";
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(typeid(*object).name(), nullptr, nullptr, &status), &std::free);
    std::string const className = status == 0 && demangled ? demangled.get() : typeid(*object).name();
    if (className != entry->className)
        return label + " makes a " + className + " instead of a " + entry->className;
    unsigned short back = 0;
    if (!CTypeInfoRepository::FindTypeId(object.get(), back) || back != id)
        return label + ": its objects do not map back to it";
    auto const names = CTypeInfoRepository::GetRegisteredNames();
    if (entry->registeredName)
    {
        auto const it = names.find(entry->registeredName);
        if (it == names.end() || it->second != id)
            return label + " is not registered under the name " + entry->registeredName;
    }
    else
    {
        for (auto const& [name, nameId] : names)
            if (nameId == id)
                return label + " is registered under the name " + name + " but should have none";
    }
    return std::string();
}
