#include "ZVSEditorEnvironment.h"

#include "VL_View.h"

#include <QCoreApplication>

ZVSEditorEnvironment::ZVSEditorEnvironment(QString const& name, DT_DrawingToolManager* drawingTools,
                                           DT_ToolManager* sceneTools,
                                           std::unique_ptr<VL_View> viewParameters)
    : m_name(name), m_drawingTools(drawingTools), m_sceneTools(sceneTools), m_view(std::move(viewParameters))
{
}

ZVSEditorEnvironment::~ZVSEditorEnvironment() = default;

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
