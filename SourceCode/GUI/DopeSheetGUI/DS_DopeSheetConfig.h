#pragma once
// The product switches and sizes the exposure sheet reads, by their ids in the GUI and core tables; the
// product fixes their values, the sheet only names what each one means to it.
#include "GUT_ConfigGUI.h"
#include "UT_Config.h"
#include "UT_ConfigCore.h"

namespace DS_Config
{

enum GuiBool : int
{
    kFrameScrollBarShown = 1,
    kTextWithThumbnails = 2,
    kFrameNumbersAsText = 3,
    kLevelNameWithThumbnails = 4,
    kFocusDecoration = 8,
    kLevelHeaderShown = 9,
    kFrameHeaderShown = 11,
    kDropsInsert = 12,
    kNewLevelDrops = 13,
    kCopyDrops = 14,
    kCellMenus = 15,
    kButtonBar = 16,
    kReadOnly = 17,
    kExternalFileDrops = 18,
    kDoubleClicks = 19,
    kToolTips = 20,
    kImportOptions = 21,
    kExactFrameCount = 22,
    kGridLines = 24,
    kFixedHeight = 25,
    kAltKeyDrops = 48,
    kFrameDeepCopy = 49,
    kVerticalLayout = 55,
    kAlternatePixmaps = 59,
    kStyledPixmaps = 60
};

enum GuiInt : int
{
    kThumbnailWidth = 4,
    kThumbnailHeight = 5,
    kFrameHeaderWidth = 6
};

enum CoreBool : int
{
    kPasteReplaces = 4,
    kThumbnailsShown = 16,
    kConfiguredThumbnailSize = 22,
    kNoExtraRow = 38,
    kNoDropFocusRect = 39,
    kSoundIcon = 57,
    kCellCommandTexts = 59
};

enum CoreInt : int
{
    kExtraFrames = 1,
    kMaxFrames = 2,
    kColumnWidth = 15,
    kThumbnailRowHeight = 16,
    kExtraHeight = 17,
    kSoundIconLevel = 24
};

inline bool Gui(GuiBool id)
{
    return UT_Config<GUT_ConfigGUI>::GetConfig(static_cast<GUT_ConfigGUI::BoolConfig_t>(id));
}
inline int Gui(GuiInt id)
{
    return UT_Config<GUT_ConfigGUI>::GetConfig(static_cast<GUT_ConfigGUI::IntConfig_t>(id));
}
inline bool Core(CoreBool id)
{
    return UT_Config<UT_ConfigCore>::GetConfig(static_cast<UT_ConfigCore::BoolConfig_t>(id));
}
inline int Core(CoreInt id)
{
    return UT_Config<UT_ConfigCore>::GetConfig(static_cast<UT_ConfigCore::IntConfig_t>(id));
}

} // namespace DS_Config
