// What a payload dragged over the grid may do where the pointer is, the marker of where it would land, and
// the hand-over of the drop to the controller, which performs it.
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "DD_CellItrDragAdapter.h"
#include "DD_DragFileDescriptor.h"
#include "DD_DragLevelDescriptor.h"
#include "DD_DragUtil.h"
#include "DD_FileDragAdapter.h"
#include "DS_DopeSheetConfig.h"
#include "DS_DopeSheetGrid.h"
#include "PL_Keyboard.h"

#include <QPainter>
#include <QTimer>

namespace
{

constexpr auto kGroup = AS_COVisIdx::eExposureGroup;

QRect const kNoMarker(QPoint(-1, -1), QPoint(-3, -3));

} // namespace

void DS_DopeSheetGrid::InitDrops()
{
    AddSupportedObject(*DD_DragLevelDescriptorList::s_pObjectType);
    AddSupportedObject(*DD_DragFileDescriptor::s_pObjectType);
    AddSupportedObject(*DD_DragExternalFileDescriptor::s_pObjectType);
    ConnectTo(DD_QtComponent(viewport()));
}

void DS_DopeSheetGrid::ResetDropMarker()
{
    m_drop.previousMarker = QRect(QPoint(-1, m_drop.marker.top()), QPoint(-1, m_drop.marker.bottom()));
    m_drop.marker.setLeft(-1);
    m_drop.marker.setRight(-1);
    m_drop.markerShown = false;
}

void DS_DopeSheetGrid::PaintDropMarker(QPainter& painter) const
{
    if (!m_drop.markerShown || m_drop.marker.left() < 0 || m_drop.marker.right() < m_drop.marker.left())
        return;
    QRect const shown(ContentsToViewport(m_drop.marker.topLeft()), m_drop.marker.size());
    painter.drawRect(shown);
}

void DS_DopeSheetGrid::DrawFocusRect()
{
    if (m_drop.marker.right() < m_drop.marker.left())
        return;
    RepaintContentsRect(m_drop.marker);
}

void DS_DopeSheetGrid::SetAndDrawFocusRect(QRect const& rect)
{
    DrawFocusRect();
    m_drop.previousMarker = m_drop.marker;
    if (m_vertical)
    {
        int const left = rect.x() + rect.width();
        m_drop.marker =
            QRect(QPoint(left, contentsY()), QPoint(left + 2, contentsY() + viewport()->height()));
    }
    else
    {
        int const top = rect.y() + rect.height();
        m_drop.marker = QRect(QPoint(contentsX(), top), QPoint(contentsX() + viewport()->width(), top + 2));
    }
    DrawFocusRect();
}

DD_DropMode DS_DopeSheetGrid::DragEnter(DD_DragMessage const& message,
                                        DD_DragObjectDescriptor const& descriptor)
{
    m_rowScroll = m_columnScroll = true;
    StartAutoScroll();
    m_drop.markerShown = true;
    m_drop.hasLevels = false;

    DD_DragLevelDescriptorList* levels = nullptr;
    DD_DragExternalFileDescriptor* externalFiles = nullptr;
    DD_DragFileDescriptor* file = nullptr;
    DD_DragUtil::GetDragDescriptorInfo(const_cast<DD_DragObjectDescriptor*>(&descriptor), levels,
                                       externalFiles, file);
    m_drop.hasFile = file != nullptr;
    m_drop.hasLevels = levels != nullptr;
    m_drop.hasExternalFiles = externalFiles != nullptr;
    bool const haveScene = AS_GlobalCellIteratorObservable.GetDopeSheet() != nullptr;
    auto const targets = [haveScene]()
    {
        return haveScene ? DD_CellItrDragAdapter::CreateCellItrCompareInfo(AS_GlobalCellIteratorObservable)
                         : std::string();
    };
    if (file)
    {
        m_drop.fileCodes = file->GetDragCompareInfo();
        m_drop.targetCodes = targets();
        m_drop.grabbedOffset = 0;
        m_drop.draggedWidth = 1;
    }
    if (externalFiles)
    {
        m_drop.externalCodes = externalFiles->GetDragCompareInfo();
        m_drop.targetCodes = targets();
        m_drop.grabbedOffset = 0;
        m_drop.draggedWidth = 1;
    }
    if (levels)
    {
        m_drop.levelCodes = levels->GetDragCompareInfo();
        m_drop.targetCodes = targets();
        int const left = AS_GlobalCellIteratorObservable.GetLeftIdx().m_index;
        m_drop.grabbedOffset = AS_GlobalCellIteratorObservable.GetCurrentLevelIdx(kGroup).m_index - left;
        m_drop.draggedWidth = AS_GlobalCellIteratorObservable.GetRightIdx().m_index - left + 1;
    }
    return CanDrop(message, descriptor);
}

DD_DropMode DS_DopeSheetGrid::DragOver(DD_DragMessage const& message,
                                       DD_DragObjectDescriptor const& descriptor)
{
    return CanDrop(message, descriptor);
}

DD_DropMode DS_DopeSheetGrid::CanDrop(DD_DragMessage const& message, DD_DragObjectDescriptor const&)
{
    DD_DropMode mode;
    if (message.m_senderMerges ||
        (PL_Keyboard::Flags(true).IsAlternatePressed() && !DS_Config::Gui(DS_Config::kAltKeyDrops)))
        return mode;
    QPoint const contents = ViewportToContents(QPoint(message.m_x, message.m_y));
    int const cx = contents.x();
    int const cy = contents.y();
    m_drop.insert = DS_Config::Gui(DS_Config::kDropsInsert) || message.m_shift;

    int const frames = numFrames();
    m_drop.frame = frameAt(cx, cy);
    if (m_drop.frame == -1)
        m_drop.frame = frames;
    int const pointed = levelAt(cx, cy);
    m_drop.level = pointed - m_drop.grabbedOffset;
    int const targetColumns = int(m_drop.targetCodes.size() / 3);

    // A frame past the last one lies under the last row, one row further per frame.
    auto const geometry = [this, frames](int frame, int level)
    {
        if (frames <= 0)
            return QRect();
        if (frame < frames)
            return frameCellGeometry(frame, level);
        QRect last = frameCellGeometry(frames - 1, level);
        int const steps = frame - frames + 1;
        return m_vertical ? last.translated(0, last.height() * steps)
                          : last.translated(last.width() * steps, 0);
    };

    if (pointed == -1)
    {
        QRect const reference = geometry(m_drop.frame, numLevels() - 1);
        m_drop.newLevel = !DS_Config::Core(DS_Config::kNoDropFocusRect);
        SetAndDrawFocusRect(reference);
        AS_SPCompositionOrder const* const order = AS_GlobalCellIteratorObservable.GetCompOrder();
        m_drop.level = order ? order->GetVisibleSize(kGroup) : 0;
    }
    else
    {
        QRect const first = geometry(m_drop.frame, m_drop.level);
        int farEdge = first.x() + first.width();
        if (m_drop.level + m_drop.draggedWidth - 1 < targetColumns)
        {
            QRect const last = geometry(m_drop.frame, m_drop.level + m_drop.draggedWidth - 1);
            farEdge = last.x() + last.width();
        }
        QRect const under = geometry(m_drop.frame, pointed);
        if (m_vertical && cx < under.left() + m_autoScrollMargin)
        {
            m_drop.level = pointed;
            m_drop.newLevel = !DS_Config::Core(DS_Config::kNoDropFocusRect);
            SetAndDrawFocusRect(under);
        }
        else
        {
            m_drop.newLevel = false;
            if (m_drop.ownDrag)
                DrawFocusRect();
            m_drop.previousMarker = m_drop.marker;
            if (m_vertical)
                m_drop.marker =
                    QRect(QPoint(first.left(), first.top() - 2), QPoint(farEdge, first.top() + 2));
            else
            {
                int const bottom = m_showThumbnail ? first.top() + m_thumbnailRowHeight : first.bottom();
                if (!m_drop.insert)
                    m_drop.marker = QRect(QPoint(first.left(), first.top()), QPoint(farEdge, bottom));
                else if (m_drop.frame >= frames)
                {
                    QRect const last = geometry(frames - 1, m_drop.level);
                    int const edge = last.x() + last.width();
                    m_drop.marker = QRect(QPoint(edge - 1, first.top()), QPoint(edge, bottom));
                }
                else
                    m_drop.marker =
                        QRect(QPoint(first.left() - 1, first.top()), QPoint(first.left(), bottom));
            }
            if (m_drop.ownDrag)
                DrawFocusRect();
        }
    }

    // Cells dropped back onto their own selection would change nothing.
    AS_CellIterator const& selection = AS_GlobalCellIteratorObservable;
    bool const onOwnSelection =
        m_drop.ownDrag && !m_drop.newLevel && m_drop.frame >= selection.GetTopFrame() &&
        m_drop.frame <= selection.GetBottomFrame() && m_drop.level >= selection.GetLeftIdx().m_index &&
        m_drop.level <= selection.GetRightIdx().m_index;
    if (!onOwnSelection && (m_drop.hasLevels || m_drop.hasFile || m_drop.hasExternalFiles))
    {
        if (message.m_linkKey)
            mode.m_link = m_drop.hasFile;
        else if (m_drop.ownDrag && !message.m_copyKey)
            mode.m_move = true;
        else
            mode.m_copy = true;

        if (m_drop.newLevel)
        {
            if (DS_Config::Gui(DS_Config::kNewLevelDrops))
                mode.m_writeMode = DD_DropMode::eInsert;
            else
            {
                m_drop.newLevel = false;
                mode = DD_DropMode();
            }
        }
        else
        {
            if (!m_drop.insert)
            {
                mode.m_writeMode = DD_DropMode::eOverwrite;
                mode.m_reverseMode = 1;
            }
            else
            {
                mode.m_writeMode = DD_DropMode::eInsert;
                mode.m_reverseMode = m_drop.ownDrag && m_drop.level == selection.GetLeftIdx().m_index ? 0 : 1;
            }
            AS_COVisIdx const column(kGroup, m_drop.level);
            if (m_drop.hasLevels)
                mode = DD_CellItrDragAdapter::CanDrop(mode, m_drop.levelCodes, m_drop.targetCodes, column);
            if (m_drop.hasExternalFiles)
                mode = DD_FileDragAdapter::CanDrop(mode, m_drop.externalCodes, m_drop.targetCodes, column);
            if (m_drop.hasFile && !mode.m_copy && !mode.m_link)
                mode = DD_FileDragAdapter::CanDrop(mode, m_drop.fileCodes, m_drop.targetCodes, column);
        }
    }
    else
        mode = DD_DropMode();

    if (mode.m_link && !m_mediaLinkEnabled)
        mode = DD_DropMode();
    if (!DS_Config::Gui(DS_Config::kCopyDrops))
        mode.m_copy = false;
    return mode;
}

void DS_DopeSheetGrid::DragLeave()
{
    m_autoScrollTimer->stop();
    DrawFocusRect();
    ResetDropMarker();
}

bool DS_DopeSheetGrid::DropObject(DD_DropMode const& mode, DD_DragObject& object)
{
    bool passed = false;
    if ((m_drop.hasLevels || m_drop.hasFile || m_drop.hasExternalFiles) && mode.IsDrop())
    {
        m_drop.frame = std::max(m_drop.frame, 0);
        VMDropDrag(nullptr, &object, mode, m_drop.newLevel, m_drop.insert, AS_COVisIdx(kGroup, m_drop.level),
                   m_drop.frame);
        passed = true;
    }
    m_autoScrollTimer->stop();
    DrawFocusRect();
    ResetDropMarker();
    return passed;
}
