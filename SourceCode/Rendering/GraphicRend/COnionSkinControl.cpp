#include "COnionSkinControl.h"

#include "CGraphicOps.h"
#include "PR_Preferences.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float MIN_COLOR_WASH_VALUE = 0.5f;
constexpr float COLOR_WASH_STEP = 0.13333333f;
constexpr float MIN_TRANSPARENCY = 0.4f;
constexpr float TRANSPARENCY_STEP = 0.13333334f;
// Taken off the wash when shade and transparency agree, added to the alpha when both are on.
constexpr float kWashTweak = 0.15f;
constexpr float kAlphaTweak = 0.3f;

struct Settings
{
    bool shade = true;
    bool transparent = true;
    bool outline = false;
    unsigned long before = 0x0000FF;
    unsigned long after = 0x00FF00;
};

Settings ReadSettings()
{
    Settings settings;
    if (PR_Preferences const* const prefs = PR_Preferences::GetInstance())
    {
        settings.shade = prefs->m_enableOSShade;
        settings.transparent = prefs->m_enableOSTransparency;
        settings.outline = prefs->m_outlineOnOnionSkin;
        settings.before = prefs->m_onionSkinColorBefore;
        settings.after = prefs->m_onionSkinColorAfter;
    }
    return settings;
}
} // namespace

COnionSkinSource::~COnionSkinSource() = default;

COnionSkinControl::~COnionSkinControl()
{
    m_canvas = nullptr;
}

COnionSkinControl::Wash COnionSkinControl::ComputeWash(int offset, bool shade, bool transparent)
{
    float const n = std::fabs(static_cast<float>(offset));
    Wash result;
    float w = MIN_COLOR_WASH_VALUE + n * COLOR_WASH_STEP;
    if (shade == transparent)
        w -= kWashTweak;
    result.wash = std::clamp(w, 0.0f, 1.0f);
    float a = 1.0f - (n * TRANSPARENCY_STEP + MIN_TRANSPARENCY);
    if (shade && transparent)
        a += kAlphaTweak;
    // Opaque ghosts keep their alpha.
    result.alpha = transparent ? std::clamp(a, 0.0f, 1.0f) : 1.0f;
    return result;
}

GR_GraphicOpsColorTransform* COnionSkinControl::ApplyOnionSkinColorTransform(
    CGraphicOps& ops, GR_GraphicOpsColorTransform*& previous, unsigned long const& colour, int offset,
    SmPtr<GR_GraphicOpsColorWashColorTransform>& colourWash, SmPtr<GR_GraphicOpsWashColorTransform>& wash,
    SmPtr<GR_GraphicOpsAplhaWashColorTransform>& alphaWash,
    SmPtr<GR_GraphicOpsColorWashColorTransform>& colourAlphaWash)
{
    Settings const settings = ReadSettings();
    Wash const values = ComputeWash(offset, settings.shade, settings.transparent);
    colourWash = SmPtr<GR_GraphicOpsColorWashColorTransform>(
        new GR_GraphicOpsColorWashColorTransform(values.wash, colour, 1.0f));
    wash = SmPtr<GR_GraphicOpsWashColorTransform>(new GR_GraphicOpsWashColorTransform(values.wash));
    alphaWash =
        SmPtr<GR_GraphicOpsAplhaWashColorTransform>(new GR_GraphicOpsAplhaWashColorTransform(values.alpha));
    colourAlphaWash = SmPtr<GR_GraphicOpsColorWashColorTransform>(
        new GR_GraphicOpsColorWashColorTransform(values.wash, colour, values.alpha));
    GR_GraphicOpsColorTransform* chosen = nullptr;
    if (!settings.transparent)
        chosen = settings.shade ? static_cast<GR_GraphicOpsColorTransform*>(colourWash.get()) : wash.get();
    else
        chosen = settings.shade ? static_cast<GR_GraphicOpsColorTransform*>(colourAlphaWash.get())
                                : alphaWash.get();
    previous = ops.SetColorTransform(chosen);
    return previous;
}

void COnionSkinControl::DrawGhosts(CGraphicOps& ops, COnionSkinSource& source, int count, bool before)
{
    Settings const settings = ReadSettings();
    source.SetCurrentPos();
    int k = 0;
    while (k < count && (before ? source.PreviousDrawing() : source.NextDrawing()))
        ++k;
    // The farthest first; the nearest ends on top.
    while (k > 0)
    {
        SmPtr<GR_GraphicOpsColorWashColorTransform> colourWash;
        SmPtr<GR_GraphicOpsWashColorTransform> wash;
        SmPtr<GR_GraphicOpsAplhaWashColorTransform> alphaWash;
        SmPtr<GR_GraphicOpsColorWashColorTransform> colourAlphaWash;
        GR_GraphicOpsColorTransform* previous = nullptr;
        ApplyOnionSkinColorTransform(ops, previous, before ? settings.before : settings.after, k, colourWash,
                                     wash, alphaWash, colourAlphaWash);
        source.DrawCurrent(ops, settings.outline, ops.ApplyColor(0UL));
        ops.SetColorTransform(previous);
        if (!(before ? source.NextDrawing() : source.PreviousDrawing()))
            break;
        --k;
    }
}

void COnionSkinControl::Draw(CGraphicOps& ops, COnionSkinSource& source)
{
    if (source.InPlayback())
        return;
    int const previous = source.GetOnionSkinPreviousDrawing();
    int const next = source.GetOnionSkinNextDrawing();
    if (previous <= 0 && next <= 0)
        return;
    if (previous > 0)
        DrawGhosts(ops, source, previous, true);
    if (next > 0)
        DrawGhosts(ops, source, next, false);
}
