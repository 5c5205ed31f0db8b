#include "RM_CursorManager.h"

#include "PL_Window.h"
#include "RM_IconResource.h"

#include <QWidget>

namespace
{
struct SystemCursor
{
    RM_CursorManagerInterface::Cursor kind;
    Qt::CursorShape shape;
};

using C = RM_CursorManagerInterface;

SystemCursor const kSystemCursors[] = {
    {C::eArrow, Qt::ArrowCursor},
    {C::eSizeFDiag, Qt::SizeFDiagCursor},
    {C::eSizeHor, Qt::SizeHorCursor},
    {C::eSizeBDiag, Qt::SizeBDiagCursor},
    {C::eSizeVer, Qt::SizeVerCursor},
    {C::eCross, Qt::CrossCursor},
    {C::ePointingHand, Qt::PointingHandCursor},
};

RM_CursorManager::ImageCursor const kImageCursors[] = {
    {C::eSelect, "select.png", 1, 1},
    {C::eDrag, "drag.png", 7, 7},
    {C::eDragCopy, "drag_copy.png", 7, 7},
    {C::eRotateCorner, "rotate_c.png", 4, 7},
    {C::eHandClose, "handclose.png", 7, 6},
    {C::eHandOpen, "handopen.png", 8, 8},
    {C::eRectangle, "rectangl.png", 6, 7},
    {C::eLine, "line.png", 7, 7},
    {C::eEllipse, "ellipse.png", 6, 6},
    {C::eCutter, "cutter.png", 1, 11},
    {C::eStroke, "stroke.png", 8, 7},
    {C::ePolyDrag, "poly_drag.png", 1, 1},
    {C::ePolyEnd, "poly_end.png", 4, 1},
    {C::ePolySnap, "poly_snap.png", 4, 1},
    {C::ePolyDel, "poly_del.png", 4, 1},
    {C::ePolyAdd, "poly_add.png", 4, 1},
    {C::ePoly, "poly.png", 4, 1},
    {C::ePickColor, "pick_col.png", 1, 14},
    {C::ePaintUnpainted, "paint_un.png", 3, 3},
    {C::ePerspective, "persp.png", 0, 0},
    {C::ePerspectiveReset, "pers_rst.png", 0, 0},
    {C::ePerspectiveAction, "pers_act.png", 2, 1},
    {C::ePerspectiveOn, "persp_on.png", 0, 0},
    {C::ePaint, "paint_cu.png", 12, 14},
    {C::eAutoPaint, "auto_paint.png", 11, 14},
    {C::eAutoUnpaint, "auto_unpaint.png", 12, 15},
    {C::eUnpaint, "unpaint.png", 12, 14},
    {C::eContour, "contour.png", 2, 1},
    {C::eContourAction, "contour_action.png", 2, 1},
    {C::eContourReset, "contour_reset.png", 2, 1},
    {C::eHandleClose, "handle_close.png", 2, 1},
    {C::eContourBreak, "contour_break.png", 2, 1},
    {C::eHandleOpen, "handle_open.png", 2, 1},
    {C::eContourPlus, "contour_plus.png", 2, 1},
    {C::eContourOn, "contour_on.png", 2, 1},
    {C::eZoomOut, "zoomout.png", 6, 6},
    {C::eZoomIn, "zoomin.png", 6, 6},
    {C::eRotate, "rotate.png", 7, 8},
    {C::eEraser, "eraser.png", 4, 14},
    {C::eInk, "ink_curs.png", 0, 0},
    {C::eSelectLasso, "select_lasso.png", 3, 14},
    {C::eAddKeyPoint, "AddKeyPoint.png", 8, 7},
    {C::eAddControlPoint, "add_control_point.png", 8, 7},
    {C::eResize0, "resize0.png", 8, 7},
    {C::eResize15, "resize15.png", 7, 7},
    {C::eResize30, "resize30.png", 8, 7},
    {C::eResize45, "resize45.png", 7, 7},
    {C::eResize60, "resize60.png", 8, 7},
    {C::eResize75, "resize75.png", 7, 7},
    {C::eResize90, "resize90.png", 7, 7},
    {C::eResizeM15, "resizem15.png", 8, 5},
    {C::eResizeM30, "resizem30.png", 8, 8},
    {C::eResizeM45, "resizem45.png", 7, 7},
    {C::eResizeM60, "resizem60.png", 8, 7},
    {C::eResizeM75, "resizem75.png", 7, 7},
    {C::eTimelineLeftRight, "tl_left_right.png", 9, 8},
    {C::eFunctionAddControlPoint, "fe_add_control_point.png", 0, 0},
    {C::eFunctionDeleteControlPoint, "fe_delete_control_point.png", 0, 0},
    {C::eTextAdd, "text_add.png", 8, 8},
    {C::eTextEdit, "text_edit.png", 8, 8},
};

} // namespace

RM_CursorManager::ImageCursor const* RM_CursorManager::ImageCursors(int& count)
{
    count = static_cast<int>(std::size(kImageCursors));
    return kImageCursors;
}

RM_CursorManager::RM_CursorManager()
{
    m_instance = this;
}

void RM_CursorManager::Install()
{
    static RM_CursorManager manager;
    m_instance = &manager;
}

RM_CursorManager::~RM_CursorManager()
{
    Clear();
    if (m_instance == this)
        m_instance = nullptr;
}

void RM_CursorManager::Clear()
{
    for (auto& entry : m_cursors)
        delete entry.second.cursor;
    m_cursors.clear();
}

void RM_CursorManager::BuildCursorMap()
{
    m_built = true;
    Clear();
    for (SystemCursor const& system : kSystemCursors)
        m_cursors[system.kind] = CursorDef{nullptr, -1, -1, new QCursor(system.shape)};
    for (ImageCursor const& image : kImageCursors)
        m_cursors[image.kind] = CursorDef{image.file, image.hotX, image.hotY, nullptr};
}

void RM_CursorManager::BuildCursorFromDef(CursorDef& def)
{
    if (def.cursor || !def.file)
        return;
    def.cursor = new QCursor(RM_IconResource::RM_LoadCursor(UT_String(def.file), def.hotX, def.hotY));
}

RM_CursorManager::CursorDef const* RM_CursorManager::Find(Cursor kind) const
{
    auto const found = m_cursors.find(kind);
    return found == m_cursors.end() ? nullptr : &found->second;
}

void RM_CursorManager::ChangeCursor(Cursor kind, QWidget* widget)
{
    if (!m_built)
        BuildCursorMap();
    if (kind == eNoCursor)
        return;
    auto const found = m_cursors.find(kind);
    if (found == m_cursors.end())
        return;
    BuildCursorFromDef(found->second);
    if (widget && found->second.cursor)
        widget->setCursor(*found->second.cursor);
}

void RM_CursorManager::ChangeCursor(Cursor kind, PL_Window const& window)
{
    if (!m_built)
        BuildCursorMap();
    if (kind == eNoCursor)
        return;
    ChangeCursor(kind, window.GetQWidget());
}

std::unique_ptr<GUT_WaitCursorInterface> RM_CursorManager::SetWaitCursor()
{
    return std::make_unique<GUT_WaitCursor>();
}
