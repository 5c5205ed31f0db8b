#include "CCanvasObjAdapter.h"

#include "AS_CellIteratorObservable.h"
#include "AS_OnionSkinCellSource.h"
#include "CAutoLightTableControl.h"
#include "COnionSkinControl.h"
#include "PR_Preferences.h"
#include "ZVSAppRenderInterface.h"

namespace
{
// FNV-1a over the values that decide a picture.
class Key
{
public:
    void Mix(std::uint64_t value)
    {
        for (int i = 0; i < 8; ++i)
        {
            m_hash ^= (value >> (8 * i)) & 0xffu;
            m_hash *= 1099511628211ull;
        }
    }
    void Mix(void const* pointer)
    {
        Mix(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(pointer)));
    }
    void Mix(int value) { Mix(static_cast<std::uint64_t>(static_cast<std::int64_t>(value))); }
    void Mix(bool value) { Mix(static_cast<std::uint64_t>(value ? 1u : 0u)); }
    // The scene, level and cell the controls start from.
    void MixCurrentCell()
    {
        Mix(static_cast<void const*>(AS_GlobalCellIteratorObservable.GetDopeSheet()));
        Mix(static_cast<void const*>(AS_GlobalCellIteratorObservable.GetCurrentLevelPtr()));
        CSelection const& current = AS_GlobalCellIteratorObservable.GetCurrentPos();
        Mix(current.m_frame);
        Mix(static_cast<int>(current.m_idx.m_group));
        Mix(static_cast<int>(current.m_idx.m_index));
    }
    std::uint64_t Value() const { return m_hash; }

private:
    std::uint64_t m_hash = 1469598103934665603ull;
};

// The application's switches as the controls read them; all off while no application runs.
struct Switches
{
    bool playback = false;
    int previous = 0;
    int next = 0;
    bool lightTable = false;
};

Switches ReadSwitches()
{
    Switches switches;
    if (ZVSAppRenderInterface* const app = ZVSAppRenderInterface::_instance)
    {
        switches.playback = app->InPlayback();
        switches.previous = app->GetOnionSkinPreviousDrawing();
        switches.next = app->GetOnionSkinNextDrawing();
        switches.lightTable = app->AutoLightTableEnabled();
    }
    return switches;
}

bool ShowsGhosts(Switches const& switches)
{
    return !switches.playback && (switches.previous > 0 || switches.next > 0);
}

class LightTableState : public CAutoLightTableState
{
public:
    explicit LightTableState(Switches const& switches) : m_switches(switches) {}
    bool InPlayback() const override { return m_switches.playback; }
    bool AutoLightTableEnabled() const override { return m_switches.lightTable; }

private:
    Switches m_switches;
};
} // namespace

void CCanvasObjAdapter<COnionSkinControl>::Draw(CGraphicOps& ops)
{
    if (!m_object)
        return;
    Switches const switches = ReadSwitches();
    if (!ShowsGhosts(switches))
        return;
    AS_OnionSkinCellSource source;
    source.m_playback = switches.playback;
    source.m_previous = switches.previous;
    source.m_next = switches.next;
    m_object->Draw(ops, source);
}

bool CCanvasObjAdapter<COnionSkinControl>::GetBackdropKey(std::uint64_t& key)
{
    Switches const switches = ReadSwitches();
    if (!m_object || !ShowsGhosts(switches))
    {
        key = 0;
        return true;
    }
    Key hash;
    hash.Mix(switches.previous);
    hash.Mix(switches.next);
    if (PR_Preferences const* const prefs = PR_Preferences::GetInstance())
    {
        hash.Mix(static_cast<std::uint64_t>(prefs->m_onionSkinColorBefore));
        hash.Mix(static_cast<std::uint64_t>(prefs->m_onionSkinColorAfter));
        hash.Mix(prefs->m_enableOSShade);
        hash.Mix(prefs->m_enableOSTransparency);
        hash.Mix(prefs->m_outlineOnOnionSkin);
    }
    hash.MixCurrentCell();
    key = hash.Value();
    return true;
}

void CCanvasObjAdapter<CAutoLightTableControl>::Draw(CGraphicOps& ops)
{
    if (!m_object)
        return;
    LightTableState const state(ReadSwitches());
    m_object->Draw(ops, state);
}

bool CCanvasObjAdapter<CAutoLightTableControl>::GetBackdropKey(std::uint64_t& key)
{
    Switches const switches = ReadSwitches();
    if (!m_object || (!switches.lightTable && !switches.playback))
    {
        key = 0;
        return true;
    }
    Key hash;
    hash.Mix(switches.lightTable);
    hash.Mix(switches.playback);
    PR_Preferences const* const prefs = PR_Preferences::GetInstance();
    hash.Mix(!prefs || prefs->m_enableALTShade);
    hash.MixCurrentCell();
    key = hash.Value();
    return true;
}
