#include "ZVSEditorEnvironment.h"

#include "CCanvasView.h"
#include "DT_DrawingToolManager.h"
#include "DT_ToolManager.h"
#include "VL_View.h"

#include <QCoreApplication>

ZVSEditorEnvironment::ZVSEditorEnvironment(QString const& name, SmPtr<DT_DrawingToolManager> drawingTools,
                                           SmPtr<DT_ToolManager> sceneTools,
                                           std::unique_ptr<VL_View> viewParameters,
                                           std::unique_ptr<CCanvasView> canvasView)
    : m_drawingTools(drawingTools), m_sceneTools(sceneTools), m_view(std::move(viewParameters)),
      m_canvasView(std::move(canvasView)), m_name(name)
{
    if (m_canvasView)
        m_canvasView->SetEnvironment(this);
}

ZVSEditorEnvironment::~ZVSEditorEnvironment()
{
    m_canvasView.reset();
    m_view.reset();
}

QString ZVSEditorEnvironment::DrawingViewName()
{
    return QCoreApplication::translate("ZVSEditorEnvironment", "Drawing View");
}

QString ZVSEditorEnvironment::CameraViewName()
{
    return QCoreApplication::translate("ZVSEditorEnvironment", "Camera View");
}

QString ZVSEditorEnvironment::TopViewName()
{
    return QCoreApplication::translate("ZVSEditorEnvironment", "Top View");
}

QString ZVSEditorEnvironment::SideViewName()
{
    return QCoreApplication::translate("ZVSEditorEnvironment", "Side View");
}
