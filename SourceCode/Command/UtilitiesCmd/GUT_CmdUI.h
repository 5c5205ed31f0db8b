#pragma once
// The record an update handler fills for one command: enabled, checked, checked
// in menus and a replacement text. A new record is disabled, unchecked and has
// no text.
#include "UT_String.h"

class GUT_CmdUI
{
public:
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    // Tool buttons show `check`; menus show it only when `inMenu` is set too.
    void SetCheck(bool check, bool inMenu)
    {
        m_check = check;
        m_menuCheck = check && inMenu;
    }
    void SetText(UT_String const& text) { m_text = text; }

    UT_String m_text;
    bool m_enabled = false;
    bool m_check = false;
    bool m_menuCheck = false;
};
