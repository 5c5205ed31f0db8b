#include "ZVSCoreConfig.h"

#include <QCoreApplication>

UT_String ZVSCoreConfig::GetDefaultDrawingLevelName(int /*index*/) const
{
    return UT_String(QCoreApplication::translate("QObject", "Drawing"));
}

void ZVSCoreConfig::Init(std::map<BoolConfig_t, bool>& bools, std::map<IntConfig_t, int>& ints,
                         std::map<StringConfig_t, UT_String>& strings)
{
    UT_ConfigCore::Init(bools, ints, strings);

    bools[ConfiguredThumbnailSize] = false;
    bools[SPTransformShiftSelect] = true;
    bools[SPDropDefaultFlag] = true;
    bools[PickerOverrideKey] = true;
    bools[PaintShiftOptionMode] = true;
    bools[CanvasRotation] = true;
    bools[NewSceneCameraLevel] = true;
    bools[FullDefaultPalette] = true;
    bools[ElementTransform] = false;
    bools[ProjectFileNamedAfterProject] = true;
    bools[GrabberTool] = true;
    bools[PredefinedToolOption] = false;
    bools[TemplatesSavedOnClose] = false;
    bools[ShippedLibraryDepth] = true;
    bools[CheckFirstRun] = true;
    bools[ReservedFlag26] = false;

    ints[DefaultLevelLength] = 10;
    ints[ExposureColumnWidth] = 100;
    ints[ExposureRowHeight] = 60;

    strings[ReservedImage] = UT_String("ZVS.png");
    strings[AppIconSmall] = UT_String("ZVS.png");
}

UT_String ZVSCoreConfig::BuildProductNameText() const
{
    return UT_String("Zorvane Studio");
}

int ZVSCoreConfig::GetProductNumber() const
{
    return 0;
}

int ZVSCoreConfig::GetProductNumberMac() const
{
    return 1;
}

int ZVSCoreConfig::GetVersionNumber() const
{
    return 60;
}

UT_String ZVSCoreConfig::GetVersionText() const
{
    return UT_String("6.0");
}

UT_String ZVSCoreConfig::Build_DD_MimeType() const
{
    return UT_String("application/zvs.dd");
}
