#include "ZVS_OnionSkinCommands.h"

#include "GUT_CmdUI.h"
#include "PR_Preferences.h"
#include "PR_PrefsRend.h"
#include "UT_Translate.h"

namespace
{
// The Qt translation context of the texts of this file.
char const* const kTranslationContext = "MainApplication";

// "Turn Off Onion Skin" or "Turn On Onion Skin", in the user's language.
UT_String TurnText(bool on, char const* what)
{
    return UT_String(UT_Translate(on ? "Turn Off %1" : "Turn On %1", kTranslationContext)
                         .ToQString()
                         .arg(UT_Translate(what, kTranslationContext).ToQString()));
}

bool* OptionMember(ZVS_OnionSkinCommands::Option option)
{
    PR_Preferences* preferences = PR_Preferences::GetInstance();
    switch (option)
    {
    case ZVS_OnionSkinCommands::eOutlineOnSelection:
        return &preferences->m_outlineOnSelection;
    case ZVS_OnionSkinCommands::eOutlineOnOnionSkin:
        return &preferences->m_outlineOnOnionSkin;
    case ZVS_OnionSkinCommands::eSnapLastKeyFrame:
        return &preferences->m_shouldSnapLastFrame;
    }
    return nullptr;
}
} // namespace

ZVS_OnionSkinCommands::ZVS_OnionSkinCommands(Host& host) : m_host(host) {}

void ZVS_OnionSkinCommands::UpdateOnionSkinSettings()
{
    PR_PrefsRend const* preferences = PR_PrefsRend::GetInstance();
    m_onionSkin = preferences->m_onionSkinEnabled != 0;
    m_previous = preferences->OnionSkinPrev();
    m_next = preferences->OnionSkinNext();
    if (m_host.HasDocument() && m_onionSkin && !m_host.IsToolBusy())
        m_host.RedrawViews(false);
}

void ZVS_OnionSkinCommands::TurnOnOffOnion()
{
    m_onionSkin = !m_onionSkin;
    if (m_host.HasDocument())
        m_host.RedrawViews(false);
    PR_PrefsRend* preferences = PR_PrefsRend::GetInstance();
    preferences->m_onionSkinEnabled = m_onionSkin ? 1 : 0;
    // Written with the others at exit, as loaded values are.
    preferences->m_loaded = true;
}

void ZVS_OnionSkinCommands::UpdateTurnOnOffOnion(GUT_CmdUI* cmdUI, bool menu) const
{
    if (!cmdUI)
        return;
    bool const document = m_host.HasDocument();
    cmdUI->SetEnabled(document);
    cmdUI->SetCheck(document && m_onionSkin && !menu, false);
    cmdUI->SetText(TurnText(document && m_onionSkin, "Onion Skin"));
}

bool ZVS_OnionSkinCommands::CountsEditable() const
{
    return m_host.HasDocument() && !m_host.IsToolBusy();
}

void ZVS_OnionSkinCommands::StoreCounts()
{
    PR_PrefsRend* preferences = PR_PrefsRend::GetInstance();
    preferences->m_onionSkinPrev = m_previous;
    preferences->m_onionSkinNext = m_next;
    preferences->m_loaded = true;
    m_host.RedrawViews(false);
}

void ZVS_OnionSkinCommands::SetPreviousDrawings(int count)
{
    if (!CountsEditable())
        return;
    m_previous = count;
    StoreCounts();
}

void ZVS_OnionSkinCommands::SetNextDrawings(int count)
{
    if (!CountsEditable())
        return;
    m_next = count;
    StoreCounts();
}

void ZVS_OnionSkinCommands::CyclePreviousDrawings()
{
    if (!CountsEditable())
        return;
    m_previous = (m_previous + 1) % 4;
    StoreCounts();
}

void ZVS_OnionSkinCommands::CycleNextDrawings()
{
    if (!CountsEditable())
        return;
    m_next = (m_next + 1) % 4;
    StoreCounts();
}

void ZVS_OnionSkinCommands::UpdateCount(GUT_CmdUI* cmdUI, bool previous, int value) const
{
    if (!cmdUI)
        return;
    bool const enabled = m_host.HasDocument() && m_onionSkin;
    cmdUI->SetEnabled(enabled);
    cmdUI->SetCheck(enabled && (previous ? m_previous : m_next) == value, true);
}

void ZVS_OnionSkinCommands::UpdateCycle(GUT_CmdUI* cmdUI) const
{
    if (cmdUI)
        cmdUI->SetEnabled(m_host.HasDocument() && m_onionSkin && !m_host.IsToolBusy());
}

void ZVS_OnionSkinCommands::ToggleAutoLightTable()
{
    m_autoLightTable = !m_autoLightTable;
    if (m_host.HasDocument())
        m_host.RedrawViews(true);
}

void ZVS_OnionSkinCommands::UpdateAutoLightTable(GUT_CmdUI* cmdUI, bool menu) const
{
    if (!cmdUI)
        return;
    bool const document = m_host.HasDocument();
    cmdUI->SetEnabled(document);
    if (!document)
        return;
    cmdUI->SetCheck(m_autoLightTable && !menu, false);
    cmdUI->SetText(TurnText(m_autoLightTable, "&Auto LightTable"));
}

void ZVS_OnionSkinCommands::ToggleOption(Option option)
{
    bool* value = OptionMember(option);
    *value = !*value;
    // The staging commands read the snap setting from the stored settings: it is stored at once, so that
    // the next key frame made snaps (or stops snapping) without a restart.
    if (option == eSnapLastKeyFrame)
        PR_Preferences::StoreUserPref(UT_String("Scene"), UT_String("ShouldSnapLastFrame"), *value ? 1 : 0);
    if (option == eOutlineOnOnionSkin && m_host.HasDocument())
        m_host.RedrawViews(false);
}

void ZVS_OnionSkinCommands::UpdateOption(GUT_CmdUI* cmdUI, Option option) const
{
    if (!cmdUI)
        return;
    bool const document = m_host.HasDocument();
    cmdUI->SetEnabled(document);
    if (document)
        cmdUI->SetCheck(*OptionMember(option), true);
}
