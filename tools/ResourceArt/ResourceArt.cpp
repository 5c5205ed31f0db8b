// Draws the icons, cursors and style images of the resource folder.
//
// Each picture is a short list of drawing steps separated by ";":
//   c #rrggbb      pen and fill colour        w n          pen width
//   l x1 y1 x2 y2  line                       p x y x y..  open polyline
//   P x y x y ..   filled polygon             r x y w h    rectangle outline
//   R x y w h      filled rectangle           e cx cy rx ry ellipse outline
//   E cx cy rx ry  filled ellipse             a x y w h start span  arc (degrees)
//   t size text    centred bold text
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>
#include <QTextStream>
#include <cmath>
#include <cstdio>

namespace
{
struct Picture
{
    char const* name;
    bool toggle; // a tool or switch: gets on and off looks
    char const* steps;
};

// Tool-bar and palette icons, drawn on a 32 x 32 grid.
Picture const kIcons[] = {
    {"SwitchView", false, "c #2d5f9e;w 2;r 4 8 12 12;r 16 12 12 12;c #d0502a;p 10 4 22 4;P 22 1 26 4 22 7"},
    {"add", false, "c #2d7a3a;R 13 5 6 22;R 5 13 22 6"},
    {"DopeSheetLib/scene_list", false,
     "c #444444;w 2;r 4 5 24 22;R 8 10 4 3;R 14 10 10 3;R 8 15 4 3;R 14 15 10 3;R 8 20 4 3;R 14 20 10 3"},
    {"DopeSheetLib/menu_button", false, "c #444444;w 2;r 4 6 24 20;P 10 13 22 13 16 20"},
    {"context", false, "c #444444;E 8 16 3 3;E 16 16 3 3;E 24 16 3 3"},
    {"Show_Picker", false, "c #d03030;E 11 12 7 7;c #30a040;E 21 12 7 7;c #3050d0;E 16 21 7 7"},
    {"hide_color_text", false,
     "c #d04030;R 3 8 10 16;c #444444;w 1;r 3 8 10 16;R 16 10 13 2;R 16 15 10 2;R 16 20 12 2"},
    {"show_color_text", false, "c #d04030;R 3 8 10 16;c #444444;w 1;r 3 8 10 16;c #999999;w 2;l 16 16 28 16"},
    {"brush_penstyle", false, "c #5a3a1a;w 4;l 26 4 15 19;c #222222;P 15 19 20 23 12 30 3 30 6 22"},
    {"delete", false, "c #b03030;R 5 13 22 6"},
    {"eraser_penstyle", false,
     "c #c07080;P 3 20 18 5 29 16 14 30;c #444444;w 2;p 3 20 18 5 29 16 14 30 3 20"},
    {"FontUI/toggle_CenterAlign", true, "c #333333;R 4 6 24 3;R 9 12 14 3;R 4 18 24 3;R 9 24 14 3"},
    {"FontUI/toggle_JustifyAlign", true, "c #333333;R 4 6 24 3;R 4 12 24 3;R 4 18 24 3;R 4 24 24 3"},
    {"FontUI/toggle_RightAlign", true, "c #333333;R 4 6 24 3;R 12 12 16 3;R 4 18 24 3;R 12 24 16 3"},
    {"FontUI/toggle_leftAlign", true, "c #333333;R 4 6 24 3;R 4 12 16 3;R 4 18 24 3;R 4 24 16 3"},
    {"acquire", false, "c #444444;w 2;r 4 12 24 14;R 8 8 16 4;c #2d5f9e;E 16 19 5 5;c #ffffff;E 16 19 2 2"},
    {"bone_manipulator_tool", true,
     "c #7a5a2a;w 3;l 6 26 16 16;l 16 16 26 10;c #d0502a;E 16 16 3 3;E 6 26 3 3;E 26 10 3 3"},
    {"bone_tool", true, "c #7a5a2a;w 2;P 6 26 9 23 26 6 23 9;E 6 26 3 3;E 26 6 3 3"},
    {"brush_tool", true, "c #5a3a1a;w 3;l 22 4 14 18;c #222222;P 14 18 18 20 12 28 6 28 8 22"},
    {"contour_tool", true, "c #222222;w 2;a 4 6 24 20 200 220;c #2d5f9e;R 3 16 4 4;R 25 16 4 4;R 14 4 4 4"},
    {"copy", false, "c #444444;w 2;r 5 5 15 18;c #2d5f9e;r 12 10 15 18"},
    {"cut", false, "c #444444;w 2;e 10 24 4 4;e 22 24 4 4;l 12 20 22 4;l 20 20 10 4"},
    {"cutter_tool", true, "c #444444;w 2;P 6 24 20 8 24 12 10 28;c #d0502a;l 4 30 28 6"},
    {"dropper_tool", true, "c #444444;w 2;P 18 6 26 14 12 28 6 28 4 26 4 20;c #2d5f9e;R 22 2 8 8"},
    {"ellipse_tool", true, "c #222222;w 2;e 16 16 12 8"},
    {"eraser_tool", true,
     "c #c07080;P 6 20 18 8 26 16 14 28;c #444444;w 2;p 6 20 18 8 26 16 14 28 6 20;l 4 30 28 30"},
    {"export", false, "c #444444;w 2;r 4 10 16 18;c #2d5f9e;w 3;l 12 18 28 6;P 22 4 29 4 29 11"},
    {"file_new", false,
     "c #444444;w 2;p 7 3 19 3 25 9 25 29 7 29 7 3;p 19 3 19 9 25 9;c #2d5f9e;l 12 19 20 19;l 16 15 16 23"},
    {"file_open", false, "c #b08a30;P 3 10 12 10 14 7 28 7 28 27 3 27;c #e0b850;P 6 14 30 14 27 27 3 27"},
    {"file_save", false, "c #2d5f9e;R 5 5 22 22;c #ffffff;R 9 5 14 8;R 9 18 14 9;c #2d5f9e;R 18 6 3 5"},
    {"first_frame", false, "c #333333;R 6 8 3 16;P 26 8 26 24 12 16"},
    {"flip_loop", false, "c #2d5f9e;w 3;a 6 6 20 20 30 300;P 24 2 30 10 22 12"},
    {"full_screen", true, "c #333333;w 2;r 4 6 24 20;w 3;p 8 14 8 10 12 10;p 24 18 24 22 20 22"},
    {"grid", true,
     "c #666666;w 1;l 4 10 28 10;l 4 16 28 16;l 4 22 28 22;l 10 4 10 28;l 16 4 16 28;l 22 4 22 28;w 2;r 4 4 "
     "24 24"},
    {"hand_tool", true,
     "c #333333;w 2;p 10 28 6 18 8 16 11 20 11 6 14 6 14 15 14 4 17 4 17 15 17 5 20 5 20 16 20 8 23 8 23 22 "
     "20 28 10 28"},
    {"help", false, "c #2d5f9e;E 16 16 13 13;c #ffffff;t 18 ?"},
    {"ink_tool", true, "c #222222;P 14 4 18 4 20 20 12 20;R 13 20 6 6;c #2d5f9e;w 3;l 4 29 28 29"},
    {"ip_end", false, "c #2d7a3a;P 6 8 20 16 6 24;R 22 8 3 16"},
    {"ip_loop", true, "c #2d7a3a;w 3;a 6 8 20 16 40 280;P 24 4 30 10 22 14"},
    {"ip_next", false, "c #2d7a3a;P 10 8 22 16 10 24"},
    {"ip_play", false, "c #2d7a3a;P 9 6 26 16 9 26"},
    {"ip_prev", false, "c #2d7a3a;P 22 8 10 16 22 24"},
    {"ip_start", false, "c #2d7a3a;R 7 8 3 16;P 26 8 26 24 12 16"},
    {"ip_stop", false, "c #2d7a3a;R 8 8 16 16"},
    {"lasso_tool", true, "c #222222;w 2;e 17 12 11 8;p 9 18 8 24 12 28"},
    {"last_frame", false, "c #333333;P 6 8 20 16 6 24;R 23 8 3 16"},
    {"light_table", true,
     "c #e0b850;R 4 20 24 6;c #444444;w 2;r 4 20 24 6;c #e0b850;l 16 4 16 14;l 6 8 10 14;l 26 8 22 14"},
    {"line_tool", true, "c #222222;w 3;l 5 27 27 5"},
    {"movie", false,
     "c #333333;R 4 8 24 18;c #ffffff;R 6 10 3 3;R 6 19 3 3;R 23 10 3 3;R 23 19 3 3;c #2d7a3a;P 13 12 20 17 "
     "13 22"},
    {"next_frame", false, "c #333333;P 10 8 22 16 10 24"},
    {"onion_skin", true, "c #c07080;w 2;e 11 16 7 10;c #70a060;e 21 16 7 10;c #222222;E 16 16 5 8"},
    {"overlay_grid", true,
     "c #2d5f9e;R 8 8 16 16;c #666666;w 1;l 4 12 28 12;l 4 20 28 20;l 12 4 12 28;l 20 4 20 28"},
    {"paint_tool", true, "c #444444;w 2;P 6 14 16 4 26 14 16 24;c #2d5f9e;E 26 24 3 4"},
    {"paint_unpainted_tool", true,
     "c #444444;w 2;P 6 14 16 4 26 14 16 24;c #2d5f9e;E 26 24 3 4;c #d0502a;t 10 +"},
    {"paste", false, "c #b08a30;R 6 6 18 22;c #444444;R 11 3 8 5;c #ffffff;R 10 12 10 12"},
    {"pencil_tool", true, "c #e0b850;P 8 20 22 6 26 10 12 24;c #444444;P 8 20 12 24 5 27"},
    {"perspective_tool", true, "c #222222;w 2;P 10 6 22 6 28 26 4 26;c #2d5f9e;R 2 24 4 4;R 26 24 4 4"},
    {"play", false, "c #333333;P 9 6 26 16 9 26"},
    {"polyline_tool", true,
     "c #222222;w 2;p 4 24 12 8 20 22 28 6;c #2d5f9e;R 2 22 4 4;R 10 6 4 4;R 18 20 4 4;R 26 4 4 4"},
    {"preferences", false,
     "c #555555;E 16 16 11 11;c #ffffff;E 16 16 4 4;c #555555;R 14 1 4 5;R 14 26 4 5;R 1 14 5 4;R 26 14 5 4"},
    {"prev_frame", false, "c #333333;P 22 8 10 16 22 24"},
    {"print", false,
     "c #444444;R 4 12 24 10;c #ffffff;R 9 4 14 8;R 9 18 14 10;c #444444;w 1;r 9 18 14 10;r 9 4 14 8"},
    {"rectangle_tool", true, "c #222222;w 2;r 5 8 22 16"},
    {"redo", false, "c #2d5f9e;w 3;a 6 10 18 16 180 -200;P 22 4 28 12 20 14"},
    {"reposition_all_tool", true,
     "c #222222;w 2;r 9 9 14 14;c #2d5f9e;w 2;l 16 2 16 8;l 16 24 16 30;l 2 16 8 16;l 24 16 30 16;P 16 0 13 "
     "4 19 "
     "4;P 16 32 13 28 19 28;P 0 16 4 13 4 19;P 32 16 28 13 28 19"},
    {"reset_pan", false,
     "c #333333;w 2;l 16 4 16 28;l 4 16 28 16;P 16 2 12 7 20 7;P 16 30 12 25 20 25;P 2 16 7 12 7 20;P 30 16 "
     "25 12 25 20"},
    {"reset_rotation", false, "c #333333;w 2;a 5 5 22 22 90 270;P 16 1 21 5 16 9;c #d0502a;l 16 10 16 22"},
    {"reset_view", false, "c #333333;w 2;r 6 6 20 20;c #d0502a;e 16 16 4 4"},
    {"reset_zoom", false, "c #333333;w 2;e 13 13 8 8;w 3;l 19 19 27 27;t 9 1:1"},
    {"rotate_ccw", false, "c #2d5f9e;w 3;a 6 6 20 20 90 240;P 8 20 4 12 12 14"},
    {"rotate_cw", false, "c #2d5f9e;w 3;a 6 6 20 20 90 -240;P 24 20 28 12 20 14"},
    {"rotate_view_tool", true, "c #333333;w 2;r 9 9 14 14;c #2d5f9e;w 3;a 3 3 26 26 60 120;P 4 12 6 4 11 9"},
    {"scene_properties", false, "c #444444;w 2;r 4 6 24 20;c #2d5f9e;R 8 10 16 3;R 8 16 10 3;R 8 22 13 2"},
    {"select_tool", true, "c #222222;P 8 4 8 26 13 21 17 29 20 28 16 20 23 20"},
    {"skeleton_tool", true,
     "c #7a5a2a;w 2;l 16 8 16 20;l 16 12 8 16;l 16 12 24 16;l 16 20 10 28;l 16 20 22 28;E 16 6 3 3"},
    {"snapshot", false, "c #444444;R 4 10 24 16;R 11 7 10 4;c #ffffff;E 16 18 6 6;c #2d5f9e;E 16 18 3 3"},
    {"sp_camera_tool", true, "c #333333;R 3 10 18 14;P 21 14 29 9 29 25 21 20"},
    {"sp_motion_path_tool", true,
     "c #2d5f9e;w 2;a 4 8 24 20 0 180;c #d0502a;E 4 18 3 3;E 28 18 3 3;E 16 8 3 3"},
    {"sp_rotate_tool", true, "c #333333;w 2;r 10 10 12 12;c #2d5f9e;w 3;a 4 4 24 24 20 140;P 6 8 4 2 11 4"},
    {"sp_scale_tool", true, "c #333333;w 2;r 4 12 16 16;c #2d5f9e;r 4 4 24 24;P 28 4 22 4 28 10"},
    {"sp_skew_tool", true, "c #333333;w 2;P 10 6 28 6 22 26 4 26;c #2d5f9e;l 12 2 26 2"},
    {"sp_transform_tool", true,
     "c #333333;w 2;r 6 6 20 20;c #2d5f9e;R 3 3 6 6;R 23 3 6 6;R 3 23 6 6;R 23 23 6 6"},
    {"stop", false, "c #333333;R 8 8 16 16"},
    {"text_tool", true, "c #222222;t 24 T"},
    {"undo", false, "c #2d5f9e;w 3;a 8 10 18 16 0 200;P 10 4 4 12 12 14"},
    {"unpaint_tool", true, "c #444444;w 2;P 6 14 16 4 26 14 16 24;c #d0502a;w 3;l 20 22 30 30;l 30 22 20 30"},
    {"whats_this", false, "c #2d5f9e;P 6 4 6 22 10 18 13 25 16 24 13 17 19 17;t 16 ?"},
    {"zoom_in", false, "c #333333;w 2;e 13 13 9 9;w 3;l 20 20 28 28;w 2;l 9 13 17 13;l 13 9 13 17"},
    {"zoom_out", false, "c #333333;w 2;e 13 13 9 9;w 3;l 20 20 28 28;w 2;l 9 13 17 13"},
    {"zoom_tool", true, "c #333333;w 2;e 13 13 9 9;w 4;l 20 20 28 28"},
};

struct CursorPicture
{
    char const* file;
    int hotX, hotY;
    char const* steps; // on a 16 x 16 grid; drawn black over a white halo
};

// The image cursors; each hot spot is where the tool acts.
CursorPicture const kCursors[] = {
    {"select.png", 1, 1, "P 1 1 1 13 4 10 7 15 9 14 6 9 11 9"},
    {"drag.png", 7, 7,
     "w 1;l 7 1 7 13;l 1 7 13 7;P 7 0 5 3 9 3;P 7 14 5 11 9 11;P 0 7 3 5 3 9;P 14 7 11 5 11 9"},
    {"drag_copy.png", 7, 7,
     "w 1;l 7 1 7 13;l 1 7 13 7;P 7 0 5 3 9 3;P 0 7 3 5 3 9;l 11 13 15 13;l 13 11 13 15"},
    {"rotate_c.png", 4, 7, "w 2;a 3 3 10 10 90 -270;P 4 4 4 10 9 7"},
    {"handclose.png", 7, 6, "P 3 5 12 5 13 8 12 12 5 13 2 9"},
    {"handopen.png", 8, 8,
     "w 1;p 5 14 2 9 4 8 6 10 6 2 8 2 8 8 8 1 10 1 10 8 10 2 12 2 12 9 12 4 14 4 14 11 12 14 5 14"},
    {"rectangl.png", 6, 7, "w 1;l 6 3 6 11;l 2 7 10 7;r 9 10 6 5"},
    {"line.png", 7, 7, "w 1;l 7 3 7 11;l 3 7 11 7;l 10 14 15 9"},
    {"ellipse.png", 6, 6, "w 1;l 6 2 6 10;l 2 6 10 6;e 12 12 3 2"},
    {"cutter.png", 1, 11, "w 1;P 1 11 9 3 12 6 4 14;l 0 15 15 0"},
    {"stroke.png", 8, 7, "w 1;l 8 3 8 11;l 4 7 12 7;e 8 7 2 2"},
    {"poly_drag.png", 1, 1, "P 1 1 1 11 4 8 6 12 8 11 6 7 9 7;w 1;r 10 10 4 4"},
    {"poly_end.png", 4, 1, "P 4 1 4 11 6 9 8 13 10 12 8 8 11 8;w 1;e 13 13 2 2"},
    {"poly_snap.png", 4, 1, "P 4 1 4 11 6 9 8 13 10 12 8 8 11 8;w 1;r 11 11 4 4;l 13 9 13 15"},
    {"poly_del.png", 4, 1, "P 4 1 4 11 6 9 8 13 10 12 8 8 11 8;w 1;l 11 13 15 13"},
    {"poly_add.png", 4, 1, "P 4 1 4 11 6 9 8 13 10 12 8 8 11 8;w 1;l 11 13 15 13;l 13 11 13 15"},
    {"poly.png", 4, 1, "P 4 1 4 11 6 9 8 13 10 12 8 8 11 8"},
    {"pick_col.png", 1, 14, "P 1 14 2 10 9 3 12 6 5 13;R 10 1 5 5"},
    {"paint_un.png", 3, 3, "w 1;l 3 0 3 6;l 0 3 6 3;P 6 10 11 5 15 9 10 14;l 11 1 15 1"},
    {"persp.png", 0, 0, "P 0 0 0 10 3 7 5 11 7 10 5 6 8 6;w 1;p 9 15 11 9 14 9 15 15 9 15"},
    {"pers_rst.png", 0, 0, "P 0 0 0 10 3 7 5 11 7 10 5 6 8 6;w 1;a 9 9 6 6 0 270"},
    {"pers_act.png", 2, 1, "P 2 1 2 11 4 9 6 13 8 12 6 8 9 8;w 1;R 11 11 4 4"},
    {"persp_on.png", 0, 0, "P 0 0 0 10 3 7 5 11 7 10 5 6 8 6;w 1;r 10 10 5 5"},
    {"paint_cu.png", 12, 14, "P 2 7 8 1 14 7 8 13;w 1;E 12 14 1 1"},
    {"auto_paint.png", 11, 14, "P 2 7 8 1 14 7 8 13;w 1;l 11 11 11 15;l 9 13 13 13"},
    {"auto_unpaint.png", 12, 15, "w 1;p 2 7 8 1 14 7 8 13 2 7;l 10 12 14 15;l 14 12 10 15"},
    {"unpaint.png", 12, 14, "w 1;p 2 7 8 1 14 7 8 13 2 7;l 10 11 14 15;l 14 11 10 15"},
    {"contour.png", 2, 1, "P 2 1 2 11 4 9 6 13 8 12 6 8 9 8;w 1;a 9 9 6 6 180 180"},
    {"contour_action.png", 2, 1, "P 2 1 2 11 4 9 6 13 8 12 6 8 9 8;w 1;R 11 11 4 4"},
    {"contour_reset.png", 2, 1, "P 2 1 2 11 4 9 6 13 8 12 6 8 9 8;w 1;e 13 13 2 2"},
    {"handle_close.png", 2, 1, "P 2 1 2 11 4 9 6 13 8 12 6 8 9 8;w 1;l 10 13 15 13;E 12 13 1 1"},
    {"contour_break.png", 2, 1, "P 2 1 2 11 4 9 6 13 8 12 6 8 9 8;w 1;l 10 15 15 10"},
    {"handle_open.png", 2, 1, "P 2 1 2 11 4 9 6 13 8 12 6 8 9 8;w 1;l 10 13 15 13;e 13 13 1 1"},
    {"contour_plus.png", 2, 1, "P 2 1 2 11 4 9 6 13 8 12 6 8 9 8;w 1;l 10 13 15 13;l 13 10 13 15"},
    {"contour_on.png", 2, 1, "P 2 1 2 11 4 9 6 13 8 12 6 8 9 8;w 1;r 10 10 5 5"},
    {"zoomout.png", 6, 6, "w 1;e 6 6 5 5;l 3 6 9 6;w 2;l 10 10 15 15"},
    {"zoomin.png", 6, 6, "w 1;e 6 6 5 5;l 3 6 9 6;l 6 3 6 9;w 2;l 10 10 15 15"},
    {"rotate.png", 7, 8, "w 2;a 2 3 11 11 120 -300;P 2 2 2 7 7 5"},
    {"eraser.png", 4, 14, "P 1 11 10 2 15 7 6 15 4 15"},
    {"ink_curs.png", 0, 0, "P 0 0 6 2 12 8 8 12 2 6;w 1;l 10 14 15 14"},
    {"select_lasso.png", 3, 14, "w 1;e 9 6 6 4;p 4 9 3 14"},
    {"AddKeyPoint.png", 8, 7, "P 8 3 12 7 8 11 4 7;w 1;l 12 13 15 13;l 13 12 13 15"},
    {"add_control_point.png", 8, 7, "w 1;r 6 5 4 4;l 12 13 15 13;l 13 11 13 15"},
    {"tl_left_right.png", 9, 8, "w 1;l 9 2 9 14;l 2 8 16 8;P 1 8 5 5 5 11;P 16 8 12 5 12 11"},
    {"fe_add_control_point.png", 0, 0, "P 0 0 0 10 3 7 5 11 7 10 5 6 8 6;w 1;l 10 13 15 13;l 13 10 13 15"},
    {"fe_delete_control_point.png", 0, 0, "P 0 0 0 10 3 7 5 11 7 10 5 6 8 6;w 1;l 10 13 15 13"},
    {"text_add.png", 8, 8, "w 1;l 6 2 10 2;l 8 2 8 14;l 6 14 10 14;l 11 11 15 11;l 13 9 13 13"},
    {"text_edit.png", 8, 8, "w 1;l 6 2 10 2;l 8 2 8 14;l 6 14 10 14"},
};

// Hot spots of the twelve resize cursors, by file name, and the direction each shows.
struct ResizeCursor
{
    char const* file;
    int hotX, hotY;
    double degrees;
};
ResizeCursor const kResize[] = {
    {"resize0.png", 8, 7, 0},     {"resize15.png", 7, 7, 15},   {"resize30.png", 8, 7, 30},
    {"resize45.png", 7, 7, 45},   {"resize60.png", 8, 7, 60},   {"resize75.png", 7, 7, 75},
    {"resize90.png", 7, 7, 90},   {"resizem15.png", 8, 5, -15}, {"resizem30.png", 8, 8, -30},
    {"resizem45.png", 7, 7, -45}, {"resizem60.png", 8, 7, -60}, {"resizem75.png", 7, 7, -75},
};

void Run(QPainter& painter, QString const& steps, QColor const* forced, double extraWidth)
{
    QColor colour(Qt::black);
    double width = 2;
    for (QString step : steps.split(QLatin1Char(';'), Qt::SkipEmptyParts))
    {
        step = step.trimmed();
        QChar const op = step.at(0);
        QString const rest = step.mid(1).trimmed();
        QStringList const words = rest.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        std::vector<double> n;
        for (QString const& word : words)
            n.push_back(word.toDouble());
        if (op == QLatin1Char('c'))
        {
            colour = QColor(rest);
            continue;
        }
        if (op == QLatin1Char('w'))
        {
            width = n.at(0);
            continue;
        }
        QColor const use = forced ? *forced : colour;
        QPen pen(use, width + extraWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        auto const points = [&n](size_t from)
        {
            QPolygonF polygon;
            for (size_t i = from; i + 1 < n.size(); i += 2)
                polygon << QPointF(n[i], n[i + 1]);
            return polygon;
        };
        switch (op.toLatin1())
        {
        case 'l':
            painter.drawLine(QPointF(n[0], n[1]), QPointF(n[2], n[3]));
            break;
        case 'p':
            painter.drawPolyline(points(0));
            break;
        case 'P':
            painter.setBrush(use);
            if (extraWidth == 0)
                painter.setPen(QPen(use, 0.5));
            painter.drawPolygon(points(0));
            break;
        case 'r':
            painter.drawRect(QRectF(n[0], n[1], n[2], n[3]));
            break;
        case 'R':
            painter.setBrush(use);
            if (extraWidth == 0)
                painter.setPen(Qt::NoPen);
            painter.drawRect(QRectF(n[0], n[1], n[2], n[3]));
            break;
        case 'e':
            painter.drawEllipse(QPointF(n[0], n[1]), n[2], n[3]);
            break;
        case 'E':
            painter.setBrush(use);
            if (extraWidth == 0)
                painter.setPen(Qt::NoPen);
            painter.drawEllipse(QPointF(n[0], n[1]), n[2], n[3]);
            break;
        case 'a':
            painter.drawArc(QRectF(n[0], n[1], n[2], n[3]), int(n[4] * 16), int(n[5] * 16));
            break;
        case 't':
        {
            QFont font;
            font.setBold(true);
            font.setPixelSize(int(n[0]));
            painter.setFont(font);
            painter.drawText(painter.window(), Qt::AlignCenter, rest.section(QLatin1Char(' '), 1));
            break;
        }
        default:
            std::fprintf(stderr, "unknown step %s\n", qPrintable(step));
        }
    }
}

QImage Blank(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

enum class Look
{
    Plain,
    Hover,
    Disabled,
    Checked
};

QImage DrawIcon(Picture const& picture, Look look)
{
    QImage image = Blank(32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (look == Look::Hover)
    {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(120, 170, 230, 90));
        painter.drawRoundedRect(QRectF(0.5, 0.5, 31, 31), 5, 5);
    }
    if (look == Look::Checked)
    {
        painter.setPen(QPen(QColor(60, 60, 60, 160), 1));
        painter.setBrush(QColor(0, 0, 0, 55));
        painter.drawRoundedRect(QRectF(0.5, 0.5, 31, 31), 5, 5);
    }
    Run(painter, QString::fromLatin1(picture.steps), nullptr, 0);
    painter.end();
    if (look == Look::Disabled)
    {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
            {
                QRgb const p = image.pixel(x, y);
                int const grey = (qRed(p) + qGreen(p) + qBlue(p)) / 3;
                int const light = 128 + grey / 2;
                image.setPixel(x, y, qRgba(light, light, light, qAlpha(p) * 2 / 5));
            }
    }
    return image;
}

QImage Combine(QImage const& under, QImage const& over)
{
    QImage result = under;
    QPainter painter(&result);
    painter.drawImage(0, 0, over);
    return result;
}

// The folder written into, and the pictures asked for on the command line (all when none is named).
QString g_root;
QStringList g_only;

// A picture is named by its path in the folder without the extension ("icons/brush_tool"); the name takes
// its variants too ("icons/brush_tool_hover.png").
bool Wanted(QString const& path)
{
    if (g_only.isEmpty())
        return true;
    QString const relative = QDir(g_root).relativeFilePath(QFileInfo(path).absoluteFilePath());
    for (QString const& name : g_only)
        if (relative.startsWith(name) &&
            (relative.size() == name.size() || relative[name.size()] == '.' || relative[name.size()] == '_'))
            return true;
    return false;
}

// Qt's BMP writer leaves the padding at the end of each row as it finds it in memory, so that the same
// picture would give other bytes at every run; the padding is zero here.
void ClearBmpRowPadding(QByteArray& bytes)
{
    auto const read = [&bytes](int at, int size)
    {
        quint32 value = 0;
        for (int i = size - 1; i >= 0; --i)
            value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
        return value;
    };
    if (bytes.size() < 30)
        return;
    quint32 const offset = read(10, 4);
    quint32 const width = read(18, 4);
    quint32 const height = read(22, 4);
    quint32 const bits = read(28, 2);
    quint32 const used = (width * bits + 7) / 8;
    quint32 const stride = (width * bits + 31) / 32 * 4;
    for (quint32 row = 0; row < height; ++row)
        for (quint32 i = used; i < stride; ++i)
            if (offset + row * stride + i < static_cast<quint32>(bytes.size()))
                bytes[offset + row * stride + i] = 0;
}

bool Save(QImage const& image, QString const& path, char const* format = "PNG")
{
    if (!Wanted(path))
        return true;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QByteArray bytes;
    QBuffer buffer(&bytes);
    bool ok = buffer.open(QIODevice::WriteOnly) && image.save(&buffer, format);
    if (ok && qstrcmp(format, "BMP") == 0)
        ClearBmpRowPadding(bytes);
    QFile file(path);
    ok = ok && file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    if (!ok)
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return ok;
}

QImage DrawCursor(QString const& steps)
{
    QImage image = Blank(16);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor const white(Qt::white);
    QColor const black(Qt::black);
    // A white halo keeps the cursor visible on dark drawings.
    Run(painter, steps, &white, 2);
    Run(painter, steps, &black, 0);
    return image;
}

QString ResizeSteps(double degrees, int cx, int cy)
{
    double const r = degrees * M_PI / 180.0;
    double const dx = std::cos(r), dy = -std::sin(r);
    auto const at = [&](double along, double across)
    {
        return QString("%1 %2")
            .arg(cx + dx * along - dy * across, 0, 'f', 2)
            .arg(cy + dy * along + dx * across, 0, 'f', 2);
    };
    return QString("w 1.5;l %1 %2;P %3 %4 %5;P %6 %7 %8")
        .arg(at(-5, 0), at(5, 0), at(-7, 0), at(-4, -3), at(-4, 3), at(7, 0), at(4, -3), at(4, 3));
}
} // namespace

// Small marks of the exposure sheet's cells and headers, drawn on the 32 x 32 grid and reduced.
struct SmallPicture
{
    char const* path;
    int size;
    char const* steps;
};

SmallPicture const kSmallPictures[] = {
    {"icons/DopeSheetLib/cell_lock.png", 12,
     "c #555555;w 4;a 9 3 14 16 0 180;R 6 13 20 16;c #e0b850;R 14 18 4 7"},
    {"icons/cell_annot.png", 12,
     "c #e0b850;P 4 3 22 3 28 9 28 29 4 29;c #444444;w 2;l 8 12 24 12;l 8 18 24 18;l 8 24 18 24"},
    {"icons/element/anim_vector_element.png", 16,
     "c #2d5f9e;w 3;p 4 26 12 8 20 22 28 6;c #d0502a;E 12 8 3 3;E 20 22 3 3"},
    {"icons/element/image_element.png", 16,
     "c #2d7a3a;R 3 6 26 20;c #ffffff;P 6 23 13 13 19 20 22 16 26 23;E 22 11 3 3"},
    {"icons/element/sound_element.png", 16,
     "c #7a3a8a;w 3;l 4 16 4 16;l 9 10 9 22;l 14 4 14 28;l 19 9 19 23;l 24 12 24 20;l 28 15 28 17"},
    {"icons/element/media_element.png", 16,
     "c #444444;R 3 7 26 18;c #ffffff;R 5 9 3 3;R 5 20 3 3;R 24 9 3 3;R 24 20 3 3;c #d0502a;P 13 11 21 16 13 "
     "21"},
    {"icons/element/vector_note_element.png", 16,
     "c #e0b850;P 4 3 22 3 28 9 28 29 4 29;c #2d5f9e;w 3;p 8 24 13 12 18 20 24 10"},
    {"icons/element/vector_element.png", 16, "c #2d5f9e;w 3;p 4 26 12 8 20 22 28 6"},
    // The timeline's row images and header buttons.
    {"icons/element/anim_image_element.png", 16,
     "c #2d7a3a;R 3 6 26 20;c #ffffff;P 6 23 13 13 19 20 22 16 26 23;c #d0502a;E 24 9 3 3"},
    {"icons/element/peg_element.png", 16, "c #8a5a2a;R 14 4 4 24;R 6 24 20 4;c #d0a050;E 16 8 5 5"},
    {"icons/element/skeleton_element.png", 16,
     "c #555555;E 16 6 4 4;w 3;l 16 10 16 20;l 8 14 24 14;l 16 20 10 28;l 16 20 22 28"},
    {"icons/element/bone_element.png", 16, "c #777777;w 4;l 8 24 24 8;E 8 24 4 4;E 24 8 4 4"},
    {"icons/element/bone_group_element.png", 16, "c #bbbbbb;R 3 5 26 22;c #777777;w 3;l 9 22 23 10"},
    {"icons/element/skin_group_element.png", 16, "c #bbbbbb;R 3 5 26 22;c #d09070;E 16 16 8 7"},
    {"icons/element/effect_group_element.png", 16, "c #bbbbbb;R 3 5 26 22;c #6a3a9a;P 16 8 23 22 9 22"},
    {"icons/element/camera_element.png", 16,
     "c #333333;R 4 10 18 14;P 22 14 29 9 29 25 22 20;c #ffffff;E 13 17 3 3"},
    {"icons/element/effect_element.png", 16,
     "c #6a3a9a;P 16 3 20 12 29 12 22 18 25 28 16 22 7 28 10 18 3 12 12 12"},
    {"icons/TimelineLib/eye.png", 16, "c #333333;w 2;a 4 8 24 16 0 360;E 16 16 4 4"},
    {"icons/TimelineLib/eye_right.png", 16, "c #333333;w 2;a 8 8 20 16 0 360;E 20 16 4 4"},
    {"icons/TimelineLib/separate_view.png", 16, "c #444444;w 2;r 3 5 26 22;l 16 5 16 27"},
    {"icons/TimelineLib/add_peg.png", 16,
     "c #8a5a2a;R 10 8 4 18;R 4 24 16 4;c #2d7a3a;R 20 4 3 11;R 16 8 11 3"},
    {"icons/TimelineLib/add_peg_reparent.png", 16,
     "c #8a5a2a;R 10 8 4 18;R 4 24 16 4;c #2d5f9e;w 2;l 18 6 28 6;l 28 6 28 16;l 24 12 28 16"},
    {"icons/TimelineLib/add_drawing.png", 16,
     "c #2d5f9e;w 3;p 4 26 10 12 16 22 22 8;c #2d7a3a;R 21 18 3 11;R 17 22 11 3"},
    {"icons/TimelineLib/solo_off.png", 16, "c #777777;w 2;E 16 16 11 11;c #ffffff;E 16 16 8 8"},
    {"icons/TimelineLib/solo_on.png", 16, "c #d0a020;E 16 16 11 11;c #444444;E 16 16 4 4"},
    {"icons/magnifier.png", 14, "c #333333;w 3;a 5 5 16 16 0 360;w 4;l 19 19 28 28"},
    {"icons/scene.png", 16, "c #444444;R 3 7 26 18;c #ffffff;R 6 10 20 12;c #d0502a;P 6 22 14 14 20 22"},
    {"icons/DopeSheetLib/slt_overlay.png", 16, "c #bbbbbb;R 4 12 18 16;c #2d5f9e;R 12 4 18 16"},
    {"icons/DopeSheetLib/slt_underlay.png", 16, "c #2d5f9e;R 4 12 18 16;c #bbbbbb;R 12 4 18 16"},
};

QImage DrawSmall(SmallPicture const& picture)
{
    QImage big = Blank(32);
    {
        QPainter painter(&big);
        painter.setRenderHint(QPainter::Antialiasing);
        Run(painter, QString::fromLatin1(picture.steps), nullptr, 0);
    }
    return big.scaled(picture.size, picture.size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    if (argc < 2)
    {
        std::fprintf(stderr,
                     "usage: ResourceArt <Resources folder> [picture ...]\n"
                     "  a picture is its path in the folder without the extension, as icons/brush_tool;\n"
                     "  without one every picture is drawn\n");
        return 2;
    }
    QString const root = QString::fromLocal8Bit(argv[1]);
    g_root = QFileInfo(root).absoluteFilePath();
    for (int i = 2; i < argc; ++i)
        g_only << QString::fromLocal8Bit(argv[i]);
    bool ok = true;
    for (Picture const& picture : kIcons)
    {
        QString const base = root + "/icons/" + picture.name;
        QImage const plain = DrawIcon(picture, Look::Plain);
        QImage const hover = DrawIcon(picture, Look::Hover);
        QImage const disabled = DrawIcon(picture, Look::Disabled);
        if (!picture.toggle)
        {
            ok &= Save(plain, base + ".png");
            ok &= Save(hover, base + "_hover.png");
            ok &= Save(disabled, base + "_disabled.png");
            continue;
        }
        // A switch: the name itself is the checked look, "_off" the unchecked one.
        QImage const checked = DrawIcon(picture, Look::Checked);
        ok &= Save(checked, base + ".png");
        ok &= Save(plain, base + "_off.png");
        ok &= Save(Combine(checked, hover), base + "_hover_on.png");
        ok &= Save(hover, base + "_hover_off.png");
        ok &= Save(Combine(DrawIcon(picture, Look::Checked), disabled), base + "_disabled_on.png");
        ok &= Save(disabled, base + "_disabled_off.png");
    }
    for (CursorPicture const& cursor : kCursors)
        ok &= Save(DrawCursor(QString::fromLatin1(cursor.steps)), root + "/cursors/macos/" + cursor.file);
    for (ResizeCursor const& cursor : kResize)
        ok &= Save(DrawCursor(ResizeSteps(cursor.degrees, cursor.hotX, cursor.hotY)),
                   root + "/cursors/macos/" + cursor.file);

    // The background of a checked item in tool bars and palettes.
    QImage toggle = Blank(32);
    {
        QPainter painter(&toggle);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(70, 70, 70, 170), 1));
        painter.setBrush(QColor(0, 0, 0, 60));
        painter.drawRoundedRect(QRectF(0.5, 0.5, 31, 31), 5, 5);
    }
    ok &= Save(toggle, root + "/tools/toggleBG.png");

    // The tab bar of the main window's docked panels.
    QImage tabBar(8, 24, QImage::Format_ARGB32);
    for (int y = 0; y < tabBar.height(); ++y)
        for (int x = 0; x < tabBar.width(); ++x)
            tabBar.setPixel(x, y, qRgb(214 - y * 2, 214 - y * 2, 218 - y * 2));
    ok &= Save(tabBar, root + "/MacTabBarBG.png");

    for (SmallPicture const& picture : kSmallPictures)
        ok &= Save(DrawSmall(picture), root + "/" + picture.path);

    // The timeline's bitmaps with their one-bit masks: opaque pictures over white, the mask black where the
    // picture shows.
    SmallPicture const kMasked[] = {
        {"timeline/radio_down", 13, "c #333333;E 16 16 13 13;c #ffffff;E 16 16 6 6"},
        {"timeline/radio_up", 13, "c #999999;E 16 16 13 13;c #ffffff;E 16 16 10 10"},
        {"timeline/radio_semi_down", 13, "c #666666;E 16 16 13 13;c #ffffff;E 16 16 8 8"},
        {"timeline/addfx", 16, "c #6a3a9a;P 16 3 20 12 29 12 22 18 25 28 16 22 7 28 10 18 3 12 12 12"},
    };
    for (SmallPicture const& picture : kMasked)
    {
        QImage const drawn = DrawSmall(picture);
        QImage opaque(drawn.size(), QImage::Format_RGB32);
        opaque.fill(Qt::white);
        QImage mask(drawn.size(), QImage::Format_Mono);
        mask.fill(0);
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
            {
                QRgb const p = drawn.pixel(x, y);
                int const a = qAlpha(p);
                if (a == 0)
                    continue;
                opaque.setPixel(x, y,
                                qRgb((qRed(p) * a + 255 * (255 - a)) / 255,
                                     (qGreen(p) * a + 255 * (255 - a)) / 255,
                                     (qBlue(p) * a + 255 * (255 - a)) / 255));
                if (a >= 128)
                    mask.setPixel(x, y, 1);
            }
        QString const base = root + "/" + picture.path;
        ok &= Save(opaque, base + ".bmp", "BMP");
        ok &= Save(mask, base + "_mask.bmp", "BMP");
    }

    // The favourite-colour panel's spectrum, its selection indicator and the colour pots.
    QString const colourImages = root + "/Styles/Default_mac/colorPalette/";
    {
        // Hues across, from white through the full colour to black downwards; after a transparent gap,
        // which cannot be picked, a grey ramp.
        QImage spectrum(140, 64, QImage::Format_ARGB32);
        spectrum.fill(Qt::transparent);
        for (int x = 0; x < 128; ++x)
            for (int y = 0; y < 64; ++y)
            {
                QColor const hue = QColor::fromHsv(x * 359 / 127, 255, 255);
                double const t = y / 63.0;
                auto const mix = [t](int full, int light) {
                    return t < 0.5 ? int(light + (full - light) * t * 2.0 + 0.5)
                                   : int(full * (1.0 - t) * 2.0 + 0.5);
                };
                spectrum.setPixel(x, y,
                                  qRgb(mix(hue.red(), 255), mix(hue.green(), 255), mix(hue.blue(), 255)));
            }
        for (int x = 132; x < 140; ++x)
            for (int y = 0; y < 64; ++y)
            {
                int const grey = 255 - y * 255 / 63;
                spectrum.setPixel(x, y, qRgb(grey, grey, grey));
            }
        ok &= Save(spectrum, colourImages + "spectrum.png");
    }
    {
        QImage indicator = Blank(11);
        QPainter painter(&indicator);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::black, 1.5));
        painter.drawEllipse(QPointF(5.5, 5.5), 4.0, 4.0);
        painter.setPen(QPen(Qt::white, 1));
        painter.drawEllipse(QPointF(5.5, 5.5), 2.6, 2.6);
        painter.end();
        ok &= Save(indicator, colourImages + "ColorPickerSamplingIndicator.png");
    }
    auto const pot = [](int size, QColor const& rim, double rimWidth, bool maskOnly)
    {
        QImage image = Blank(size);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, !maskOnly);
        QRectF const body(2.5, 2.5, size - 5.0, size - 5.0);
        if (maskOnly)
        {
            painter.setPen(Qt::NoPen);
            painter.setBrush(Qt::black);
            painter.drawEllipse(body.adjusted(1, 1, -1, -1));
        }
        else
        {
            painter.setPen(QPen(rim, rimWidth));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(body);
            painter.setPen(QPen(QColor(255, 255, 255, 150), 1.5));
            painter.drawArc(body.adjusted(3, 3, -3, -3), 100 * 16, 70 * 16);
        }
        return image;
    };
    ok &= Save(pot(24, QColor(90, 90, 90), 1.5, false), colourImages + "pot.png");
    ok &= Save(pot(24, QColor(20, 90, 200), 3.0, false), colourImages + "potSelected.png");
    ok &= Save(pot(24, Qt::black, 0, true), colourImages + "potMask.png");
    ok &= Save(pot(32, QColor(90, 90, 90), 1.5, false), colourImages + "colorPreviewBackground.png");
    ok &= Save(pot(32, Qt::black, 0, true), colourImages + "colorPreviewMask.png");

    // Images of the default style sheet.
    QString const styleImages = root + "/Styles/Default_mac/images/";
    QImage panel(8, 32, QImage::Format_ARGB32);
    for (int y = 0; y < panel.height(); ++y)
        for (int x = 0; x < panel.width(); ++x)
            panel.setPixel(x, y, qRgb(236 - y, 236 - y, 238 - y));
    ok &= Save(panel, styleImages + "toolbar_bg.png");
    for (auto [name, steps] : {std::pair{"branch_closed.png", "c #555555;P 5 3 11 8 5 13"},
                               std::pair{"branch_open.png", "c #555555;P 3 5 13 5 8 11"},
                               std::pair{"combo_arrow.png", "c #333333;P 4 6 12 6 8 11"}})
    {
        QImage image = Blank(16);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        Run(painter, QString::fromLatin1(steps), nullptr, 0);
        painter.end();
        ok &= Save(image, styleImages + name);
    }
    return ok ? 0 : 1;
}
