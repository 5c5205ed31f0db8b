#pragma once
// Icon sets and cursor images from the image files of the resource folder,
// found by base name. Variant files insert a suffix before the last "." of the
// name ("pen.png" has the hover variant "pen_hover.png"); a missing variant is
// left out, and Qt renders that look from the others.
#include "UT_String.h"

#include <QCursor>
#include <QIcon>

class RM_IconResource
{
public:
    static QIcon RM_LoadIconSet(UT_String const& name);
    // Checked look: the name itself; unchecked: the name with "_off".
    static QIcon RM_LoadToggleIconSet(UT_String const& name);
    static QIcon RM_LoadToggleIconSet(UT_String const& offName, UT_String const& onName);
    static QIcon RM_LoadFadeWhiteIconSet(UT_String const& name, unsigned int const& fade);
    static QIcon RM_LoadFadeToggleWhiteIconSet(UT_String const& name, unsigned int const& fade);
    static QIcon RM_LoadFadeToggleWhiteIconSet(UT_String const& offName, UT_String const& onName,
                                               unsigned int const& fade);
    // "cursors/macos/" + name with its hot spot.
    static QCursor RM_LoadCursor(UT_String const& name, int hotX, int hotY);

    // The name with the suffix put before its last "."; at the end for a name
    // without one.
    static UT_String VariantName(UT_String const& name, char const* suffix);

private:
    static void AddToIconSet_priv(QIcon& icon, UT_String const& name, QIcon::Mode mode, QIcon::State state);
};
