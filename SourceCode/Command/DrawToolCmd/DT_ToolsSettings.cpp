#include "DT_ToolsSettings.h"

#include "PR_Preferences.h"
#include "UT_Config.h"
#include "UT_ConfigCore.h"

namespace
{
char const* const kSection = "DrawingTools";
char const* const kSnapToContour = "SnapToContour";
char const* const kMergeWithTopLayer = "DrawOnTop";
char const* const kGapClosing = "GapClosing";
char const* const kAutoAlignmentSnap = "AutoSnapOnTransformation";
char const* const kAutoSpacingSnapping = "AutoSpacingSnapping";
// The stored key keeps the spelling users' preference files already have.
char const* const kSpacingForAutoSnap = "SapcingForAutoSnapOnTransformation";

int Load(char const* key, int defaultValue)
{
    return PR_Preferences::LoadUserPref(UT_String(kSection), UT_String(key), defaultValue);
}

bool LoadBool(char const* key, bool defaultValue)
{
    return Load(key, defaultValue ? 1 : 0) != 0;
}

void Store(char const* key, int value)
{
    PR_Preferences::StoreUserPref(UT_String(kSection), UT_String(key), value);
}
} // namespace

DT_ToolsSettings::DT_ToolsSettings()
{
    m_snapToContour = LoadBool(kSnapToContour, m_snapToContour);
    m_mergeWithTopLayer = LoadBool(kMergeWithTopLayer, m_mergeWithTopLayer);
    int const gap = Load(kGapClosing, m_gapValue);
    m_gapValue = gap >= eGapDisabled && gap <= eGapLarge ? static_cast<enGapValues>(gap) : eGapLarge;
    m_autoAlignmentSnap = LoadBool(kAutoAlignmentSnap, m_autoAlignmentSnap);
    m_autoSpacingSnapping = LoadBool(kAutoSpacingSnapping, m_autoSpacingSnapping);
    m_spacingForAutoSnap = Load(kSpacingForAutoSnap, m_spacingForAutoSnap);
    m_drawOnTop = UT_Config<UT_ConfigCore>::GetConfig(UT_ConfigCore::DrawOnTopDefault);
}

void DT_ToolsSettings::SetSnapToContour(bool snap)
{
    m_snapToContour = snap;
    Store(kSnapToContour, snap ? 1 : 0);
}

void DT_ToolsSettings::SetMergeWithTopLayer(bool merge)
{
    m_mergeWithTopLayer = merge;
    Store(kMergeWithTopLayer, merge ? 1 : 0);
}

void DT_ToolsSettings::SetGapValue(enGapValues gap)
{
    m_gapValue = gap;
    Store(kGapClosing, gap);
}

void DT_ToolsSettings::SetAutoAlignmentSnap(bool snap)
{
    m_autoAlignmentSnap = snap;
    Store(kAutoAlignmentSnap, snap ? 1 : 0);
}

void DT_ToolsSettings::SetAutoSpacingSnapping(bool snap)
{
    m_autoSpacingSnapping = snap;
    Store(kAutoSpacingSnapping, snap ? 1 : 0);
}

void DT_ToolsSettings::SetSpacingForAutoSnap(int spacing)
{
    m_spacingForAutoSnap = spacing;
    Store(kSpacingForAutoSnap, spacing);
}
