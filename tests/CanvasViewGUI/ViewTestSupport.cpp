#include "ViewTestSupport.h"

#include "AS_DopeSheetNotif.h"
#include "CAnimationSetObj.h"
#include "CCanvasView.h"
#include "CDopeSheetObj.h"
#include "CDrawingView.h"
#include "CGraphicOps.h"
#include "CM_PaletteList.h"
#include "CSceneView.h"
#include "GR_GraphicOpsColorTransform.h"
#include "SPO_SettingsMgr.h"
#include "UT_Config.h"
#include "UT_ConfigCore.h"
#include "UT_Id.h"
#include "UT_String.h"
#include "VL_View.h"
#include "ZVSCoreConfig.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTabletEvent>
#include <QtTest/qtestspontaneevent.h>

namespace view_test
{
void Recording::Record(int kind, PL_Keyboard::Flags flags, UT_Point const* points, float* pressures,
                       int count)
{
    ToolMessage message;
    message.kind = kind;
    message.flags = flags.GetBits();
    message.heldNow = PL_Keyboard::Flags(true).GetBits();
    message.points.assign(points, points + count);
    message.pressures.assign(pressures, pressures + count);
    messages.push_back(message);
    calls.push_back("message " + std::to_string(kind));
}

std::vector<int> Recording::Kinds() const
{
    std::vector<int> kinds;
    for (ToolMessage const& message : messages)
        kinds.push_back(message.kind);
    return kinds;
}

bool RecordingDrawingTools::HandleToolMessage(DrawingViewToolMessage kind, PL_Keyboard::Flags flags,
                                              UT_Point const* points, float* pressures, int count,
                                              PL_Window const&)
{
    m_record.Record(kind, flags, points, pressures, count);
    return m_record.handle;
}

void RecordingDrawingTools::HandlerProximity(ProximityMessage proximity, PointerTypeMessage pointer)
{
    m_record.calls.push_back("proximity " + std::to_string(proximity) + " " + std::to_string(pointer));
}

void RecordingDrawingTools::OnKeyDown(PL_Keyboard::Key key, bool autoRepeat, UT_String const& text)
{
    m_record.calls.push_back("key down " + std::to_string(key.GetCode()) + (autoRepeat ? " repeat " : " ") +
                             text.ToQString().toStdString());
}

void RecordingDrawingTools::OnKeyUp(PL_Keyboard::Key key)
{
    m_record.calls.push_back("key up " + std::to_string(key.GetCode()));
}

bool RecordingDrawingTools::DrawCurrentDrawing(CGraphicOps& ops)
{
    auto const* wash = dynamic_cast<GR_GraphicOpsWashColorTransform const*>(ops.GetColorTransform());
    m_drawnWith = wash ? 2 : (ops.IsDefaultColorTransform() ? 1 : 3);
    return m_drawsCurrentDrawing;
}

void RecordingDrawingTools::OnColorChange(UT_Id const& colourId)
{
    m_record.calls.push_back("colour " + std::to_string(colourId.GetLowWord()));
}

bool RecordingSceneTools::HandleToolMessage(DrawingViewToolMessage kind, PL_Keyboard::Flags flags,
                                            UT_Point const* points, float* pressures, int count,
                                            PL_Window const&)
{
    m_record.Record(kind, flags, points, pressures, count);
    return m_record.handle;
}

namespace
{
QPointingDevice const* Pen(bool eraser)
{
    // Owned by the application, so that they go before it does.
    static QPointingDevice const* const pen = new QPointingDevice(
        QStringLiteral("test pen"), 1001, QInputDevice::DeviceType::Stylus, QPointingDevice::PointerType::Pen,
        QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1, 3, QString(),
        QPointingDeviceUniqueId::fromNumericId(1001), QCoreApplication::instance());
    static QPointingDevice const* const rubber = new QPointingDevice(
        QStringLiteral("test eraser"), 1002, QInputDevice::DeviceType::Stylus,
        QPointingDevice::PointerType::Eraser,
        QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1, 3, QString(),
        QPointingDeviceUniqueId::fromNumericId(1002), QCoreApplication::instance());
    return eraser ? rubber : pen;
}

std::unique_ptr<CAnimationSetObj> NewProject()
{
    auto project = std::make_unique<CAnimationSetObj>();
    auto* scene = new CDopeSheetObj();
    AS_DopeSheetId const id = project->GetNextDopeSheetId();
    scene->Initialize(id, UT_String("Scene"), project->GetMainPaletteList());
    project->AddDopeSheet(scene, -1);
    project->GetMainPaletteList()->AddNewScene(id);
    project->SetCurrentDopeSheet(project->GetDopeSheetOrder().front(), CAnimationSetObj::eScene);
    return project;
}
} // namespace

void RegisterProductSwitches()
{
    UT_Config<UT_ConfigCore>::Register(new ZVSCoreConfig());
}

ViewFixture::ViewFixture(ViewKind kind, int width, int height, bool openGL)
    : m_project(NewProject()), m_settings(std::make_unique<SPO_SettingsMgr>(m_project.get())),
      m_visual(static_cast<unsigned>(width), static_cast<unsigned>(height)),
      m_picking(static_cast<unsigned>(width), static_cast<unsigned>(height))
{
    RegisterProductSwitches();
    m_sceneTools = new RecordingSceneTools();
    m_sceneToolsOwner = SmPtr<DT_ToolManager>(m_sceneTools);
    m_drawingTools = new RecordingDrawingTools(m_project.get());
    m_drawingToolsOwner = SmPtr<DT_DrawingToolManager>(m_drawingTools);
    // The views' own redraws are what these tests count: the drawing tools, which repaint the drawing view
    // on scene changes themselves, are tested with the tools.
    if (AS_DopeSheetNotifProxy* const proxy = m_project->GetDopeSheetNotifProxy())
        proxy->RemoveObserver(m_drawingTools);
    m_drawingTools->SetTwinToolManager(m_sceneTools);
    m_sceneTools->SetTwinToolManager(m_drawingTools);
    m_drawingTools->SetCurrentToolManager(true);
    if (openGL)
        m_window = std::make_unique<CountingWindow>(nullptr, "EditorWindow");
    else
        m_window = std::make_unique<CountingWindow>(nullptr, "EditorWindow", &m_visual, &m_picking);
    m_widget = m_window->GetCanvasWidget();
    // The window is not shown: the canvas keeps exactly this size.
    m_widget->resize(width, height);

    std::unique_ptr<VL_View> parameters;
    std::unique_ptr<CCanvasView> view;
    QString name;
    switch (kind)
    {
    case ViewKind::Drawing:
        parameters = std::make_unique<VL_DrawingView>();
        name = ZVSEditorEnvironment::DrawingViewName();
        view = std::make_unique<CDrawingView>(m_project.get(), "DrawingView");
        break;
    case ViewKind::Camera:
        parameters = std::make_unique<VL_CameraView>();
        name = ZVSEditorEnvironment::CameraViewName();
        view = std::make_unique<CMainSceneView>(m_project.get(), m_settings.get(), true, "CameraView");
        break;
    case ViewKind::Top:
        parameters = std::make_unique<VL_TopView>();
        name = ZVSEditorEnvironment::TopViewName();
        view = std::make_unique<CSceneView>(m_project.get(), m_settings.get(), false, "TopView");
        break;
    case ViewKind::Side:
        parameters = std::make_unique<VL_SideView>();
        name = ZVSEditorEnvironment::SideViewName();
        view = std::make_unique<CSceneView>(m_project.get(), m_settings.get(), false, "SideView");
        break;
    }
    m_view = view.get();
    m_environment = std::make_unique<ZVSEditorEnvironment>(name, m_drawingToolsOwner, m_sceneToolsOwner,
                                                           std::move(parameters), std::move(view));
    m_window->SetEditorEnvironment(m_environment.get());
}

ViewFixture::~ViewFixture()
{
    m_window->SetEditorEnvironment(nullptr);
    m_environment.reset();
    m_window.reset();
}

void ViewFixture::Paint()
{
    m_view->HandlePaintEvent();
}

void ViewFixture::Mouse(QEvent::Type type, UT_Point const& point, Qt::MouseButton button,
                        Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    QPointF const local(point.x, point.y);
    QMouseEvent event(type, local, m_widget->mapToGlobal(local), button, buttons, modifiers);
    QSpontaneKeyEvent::setSpontaneous(&event);
    QApplication::instance()->notify(m_widget, &event);
}

void ViewFixture::Tablet(QEvent::Type type, UT_Point const& point, double pressure, bool eraser)
{
    QPointF const local(point.x, point.y);
    Qt::MouseButton const button = type == QEvent::TabletMove ? Qt::NoButton : Qt::LeftButton;
    Qt::MouseButtons const buttons = type == QEvent::TabletRelease ? Qt::NoButton : Qt::LeftButton;
    QTabletEvent event(type, Pen(eraser), local, m_widget->mapToGlobal(local), pressure, 0.0f, 0.0f, 0.0f,
                       0.0, 0.0f, Qt::NoModifier, button, buttons);
    QApplication::sendEvent(m_widget, &event);
}
} // namespace view_test
