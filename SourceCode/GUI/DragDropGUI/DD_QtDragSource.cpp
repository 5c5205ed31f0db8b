#include "DD_QtDragSource.h"

#include "DD_DragPayload.h"
#include "UT_Config.h"
#include "UT_ConfigCore.h"

#include <QDrag>
#include <QMimeData>

int DD_QtDragSource::m_actionTaken = 0;

DD_QtDragSource::DD_QtDragSource(DD_DragSource& source, QWidget* widget)
    : DD_NativeDragSource(source), m_widget(widget)
{
}

DD_QtDragSource::~DD_QtDragSource() = default;

QString DD_QtDragSource::MimeType()
{
    return UT_Config<UT_ConfigCore>::GetConfig(UT_ConfigCore::DragDropMimeType).ToQString();
}

Qt::DropActions DD_QtDragSource::SupportedActions(DD_DropMode const& mode)
{
    Qt::DropActions actions = Qt::IgnoreAction;
    if (mode.m_copy)
        actions |= Qt::CopyAction;
    if (mode.m_move)
        actions |= Qt::MoveAction;
    if (mode.m_link)
        actions |= Qt::LinkAction;
    return actions;
}

DD_DropMode DD_QtDragSource::ModeOfAction(int action)
{
    DD_DropMode mode;
    mode.m_move = action == Qt::MoveAction;
    mode.m_link = action == Qt::LinkAction;
    mode.m_copy = action == Qt::CopyAction;
    return mode;
}

QMimeData* DD_QtDragSource::CreateMimeData(DD_DropMode const& mode, DD_DragObject const& object) const
{
    auto* data = new QMimeData;
    data->setData(MimeType(),
                  DD_DragPayload::Write(mode, object, GetPreviewMin(), GetPreviewMax(), GetGUID()));
    return data;
}

DD_DropMode DD_QtDragSource::DoDragAndDrop(DD_DropMode const& mode, DD_DragObject const& object)
{
    if (!m_widget)
        return DD_DropMode();
    auto* drag = new QDrag(m_widget);
    drag->setMimeData(CreateMimeData(mode, object));
    drag->setPixmap(GetPixmap());
    m_actionTaken = 0;
    drag->exec(SupportedActions(mode));
    // Drops into other processes report no action: only a drop in this process records one.
    return ModeOfAction(m_actionTaken);
}
