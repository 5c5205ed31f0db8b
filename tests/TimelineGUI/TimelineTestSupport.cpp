#include "TimelineTestSupport.h"

#include "TL_GraphicToolbox.h"

#include <QApplication>
#include <QMouseEvent>

#include <cstdlib>

namespace timeline_test
{

TestWindow::TestWindow(int width, int height) : m_parent(std::make_unique<QWidget>())
{
    m_parent->resize(width, height);
    auto* implementation = new TL_BasicWindowQT();
    SetImplementation(implementation);
    implementation->CreateQTWindow(m_parent.get(), 0);
    implementation->GetWidget()->resize(width, height);
}

TestWindow::~TestWindow()
{
    // The widget goes with its parent; the implementation with this window.
    m_parent.reset();
}

TL_BasicWindowQT* TestWindow::Qt() const
{
    return static_cast<TL_BasicWindowQT*>(GetImplementation());
}

void TestWindow::OnPaint(TL_GraphicToolbox* toolbox, UT_Rect const& area)
{
    m_paints.push_back(area);
    if (m_root != nullptr)
        m_root->Draw(toolbox, 0, 0, 0, 0, GetWidth(), GetHeight());
}

TL_VisualControl* TestWindow::OnLeftButtonDown(int x, int y, PL_Keyboard::Flags flags)
{
    m_log.push_back("down " + std::to_string(x) + " " + std::to_string(y));
    if (m_root != nullptr)
        return m_root->OnLeftButtonDown(x - m_root->GetPositionX(), y - m_root->GetPositionY(), flags);
    return m_captureAnswer;
}

void TestWindow::OnRightButtonDown(int x, int y, PL_Keyboard::Flags)
{
    m_log.push_back("right " + std::to_string(x) + " " + std::to_string(y));
}

void TestWindow::OnLeftButtonUp(int x, int y, PL_Keyboard::Flags flags, TL_VisualControl* capture)
{
    m_log.push_back("up " + std::to_string(x) + " " + std::to_string(y));
    m_seenCaptures.push_back(capture);
    if (m_root != nullptr)
        m_root->OnLeftButtonUp(x - m_root->GetPositionX(), y - m_root->GetPositionY(), flags, capture);
}

void TestWindow::OnMouseMove(int x, int y, PL_Keyboard::Flags flags, TL_VisualControl* capture)
{
    m_log.push_back("move " + std::to_string(x) + " " + std::to_string(y));
    m_seenCaptures.push_back(capture);
    if (m_root != nullptr)
        m_root->OnMouseMove(x - m_root->GetPositionX(), y - m_root->GetPositionY(), flags, capture);
}

void TestWindow::OnMouseTimer(int x, int y, PL_Keyboard::Flags flags, TL_VisualControl* capture)
{
    m_log.push_back("timer");
    if (m_root != nullptr)
        m_root->OnMouseTimer(x - m_root->GetPositionX(), y - m_root->GetPositionY(), flags, capture);
}

void TestWindow::OnMouseWheel(int, int, int delta, int orientation, PL_Keyboard::Flags)
{
    m_log.push_back("wheel " + std::to_string(delta) + " " + std::to_string(orientation));
}

void TestWindow::FillMenu(TL_Menu& menu, int x, int y)
{
    m_log.push_back("menu " + std::to_string(x) + " " + std::to_string(y));
    if (m_root != nullptr)
        m_root->FillMenu(menu, x, y);
}

void SendMouse(QWidget* widget, QEvent::Type type, QPoint point, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(point), QPointF(widget->mapToGlobal(point)), button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

double DifferingShare(QImage const& a, QImage const& b)
{
    if (a.size() != b.size() || a.isNull())
        return 1.0;
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
        {
            QRgb const p = a.pixel(x, y);
            QRgb const q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > 24 || std::abs(qGreen(p) - qGreen(q)) > 24 ||
                std::abs(qBlue(p) - qBlue(q)) > 24)
                ++differing;
        }
    return double(differing) / double(a.width() * a.height());
}

double CompareWithReference(QImage const& shot, char const* name)
{
    QString const reference = QStringLiteral(ZVS_TIMELINEGUI_DATA "/") + QString::fromUtf8(name);
    QImage const converted = shot.convertToFormat(QImage::Format_RGB32);
    if (qEnvironmentVariableIsSet("ZVS_UPDATE_REFERENCE_IMAGES"))
        converted.save(reference);
    QImage const expected = QImage(reference).convertToFormat(QImage::Format_RGB32);
    return DifferingShare(converted, expected);
}

} // namespace timeline_test
