#pragma once
// A small project's palettes for the colour command tests, with an observer recording the notifications, and
// a text describing a palette list completely (palettes, styles, colours with their values in every style,
// corrections, the scenes' styles) so that a restored state can be compared with the one recorded.

#include "CM_Color.h"
#include "CM_PaletteList.h"
#include "ColorTestSupport.h"

#include <string>

namespace color_cmd_test
{

extern CM_Rgba const kRed;
extern CM_Rgba const kBlue;
extern CM_Rgba const kGreen;
extern AS_DopeSheetId const kSceneA;
extern AS_DopeSheetId const kSceneB;

using color_test::AddSolid;

std::string Describe(CM_PaletteList const& list);

// "Skin" with the styles "Day" and "Night": face (red by day, blue by night, id 100), a linear gradient
// hair (101), a corrected colour of face at half alpha (102, registered in face's table) and a texture
// without image (103). "Plants" with one style and leaf (green, 200). Scene A shows the day, scene B the
// night. The recorder observes the list.
struct Project
{
    Project();
    ~Project();
    Project(Project const&) = delete;
    Project& operator=(Project const&) = delete;

    CM_PaletteList list;
    CM_Palette* skin;
    CM_Palette* plants;
    CM_Color* face;
    CM_StyleId day;
    CM_StyleId night;
    color_test::NotificationRecorder recorder;
};

} // namespace color_cmd_test
