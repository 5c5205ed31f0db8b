#pragma once
// The Qt drag source: writes the drag payload under the program's own mime type and runs the Qt drag.

#include "DD_DragObject.h"

#include <QPointer>
#include <QWidget>

class QMimeData;

class DD_QtDragSource : public DD_NativeDragSource
{
public:
    DD_QtDragSource(DD_DragSource& source, QWidget* widget);
    ~DD_QtDragSource() override;

    DD_DropMode DoDragAndDrop(DD_DropMode const& mode, DD_DragObject const& object) override;

    // The mime data a drag of the object carries.
    QMimeData* CreateMimeData(DD_DropMode const& mode, DD_DragObject const& object) const;
    // The actions a drag offers: those whose flags the mode sets.
    static Qt::DropActions SupportedActions(DD_DropMode const& mode);
    // The drop mode a drag answers for the action a drop took (none for any other value).
    static DD_DropMode ModeOfAction(int action);
    // The payload's mime type, from the product's configuration.
    static QString MimeType();

    // The action the last successful drop in this process took: 0 none, 1 copy, 2 move, 4 link. It relies on
    // the drop running inside the drag's own event loop.
    static int m_actionTaken;

private:
    QPointer<QWidget> m_widget;
};
