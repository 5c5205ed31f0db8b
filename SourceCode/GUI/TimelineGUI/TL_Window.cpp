#include "TL_Window.h"

TL_WindowImplementation::~TL_WindowImplementation() = default;

TL_Window::~TL_Window()
{
    delete m_implementation;
}

void TL_Window::SetImplementation(TL_WindowImplementation* implementation)
{
    if (implementation != m_implementation)
        delete m_implementation;
    m_implementation = implementation;
}

void TL_Window::Create()
{
    if (m_implementation != nullptr)
        m_implementation->CreateNativeWindow();
}

TL_BasicWindowImplementation::~TL_BasicWindowImplementation() = default;

TL_BasicWindow::~TL_BasicWindow()
{
    // The implementation outlives nothing of ours: it must not call back while the base deletes it.
    if (TL_BasicWindowImplementation* implementation = GetBasicImplementation())
        implementation->SetBasicWindow(nullptr);
}

void TL_BasicWindow::SetImplementation(TL_WindowImplementation* implementation)
{
    TL_Window::SetImplementation(implementation);
    if (auto* basic = dynamic_cast<TL_BasicWindowImplementation*>(implementation))
        basic->SetBasicWindow(this);
}

TL_BasicWindowImplementation* TL_BasicWindow::GetBasicImplementation() const
{
    return dynamic_cast<TL_BasicWindowImplementation*>(GetImplementation());
}

int TL_BasicWindow::GetWidth() const
{
    TL_BasicWindowImplementation* i = GetBasicImplementation();
    return i != nullptr ? i->GetWidth() : 0;
}

int TL_BasicWindow::GetHeight() const
{
    TL_BasicWindowImplementation* i = GetBasicImplementation();
    return i != nullptr ? i->GetHeight() : 0;
}

#define TL_FORWARD(call)                                                                                     \
    if (TL_BasicWindowImplementation* i = GetBasicImplementation())                                          \
    i->call

void TL_BasicWindow::SetRectangleMask(UT_Rect const& rect)
{
    TL_FORWARD(SetRectangleMask(rect));
}

UT_Rect TL_BasicWindow::GetRectangleMask() const
{
    TL_BasicWindowImplementation* i = GetBasicImplementation();
    return i != nullptr ? i->GetRectangleMask() : UT_Rect();
}

void TL_BasicWindow::StartTimer()
{
    TL_FORWARD(StartTimer());
}

void TL_BasicWindow::StopTimer()
{
    TL_FORWARD(StopTimer());
}

void TL_BasicWindow::Invalidate(UT_Rect const& rect)
{
    TL_FORWARD(Invalidate(rect));
}

void TL_BasicWindow::Invalidate()
{
    Invalidate(UT_Rect(0, 0, GetWidth(), GetHeight()));
}

void TL_BasicWindow::Update()
{
    TL_FORWARD(Update());
}

void TL_BasicWindow::ChangeCursor(TL_BasicWindowImplementation::Cursor cursor)
{
    TL_FORWARD(ChangeCursor(cursor));
}

TL_VisualControl* TL_BasicWindow::GetCaptureControl()
{
    TL_BasicWindowImplementation* i = GetBasicImplementation();
    return i != nullptr ? i->GetCaptureControl() : nullptr;
}

void TL_BasicWindow::StartMouseCapture()
{
    TL_FORWARD(StartMouseCapture());
}

void TL_BasicWindow::StartDrag(TL_DragObject* dragObject)
{
    TL_FORWARD(StartDrag(dragObject));
}

void TL_BasicWindow::SetDragObjectTypes(TL_DragObjectTypes& types)
{
    TL_FORWARD(SetDragObjectTypes(types));
}

void TL_BasicWindow::SetDragSupport(unsigned long support)
{
    TL_FORWARD(SetDragSupport(support));
}

TL_DragObject* TL_BasicWindow::GetDragObject()
{
    TL_BasicWindowImplementation* i = GetBasicImplementation();
    return i != nullptr ? i->GetDragObject() : nullptr;
}

DD_DropMode* TL_BasicWindow::GetDropMode()
{
    TL_BasicWindowImplementation* i = GetBasicImplementation();
    return i != nullptr ? i->GetDropMode() : nullptr;
}

void TL_BasicWindow::AddDragExcludeWindow(TL_BasicWindow* window)
{
    TL_FORWARD(AddDragExcludeWindow(window));
}

bool TL_BasicWindow::ShowIntegerInputDialog(UT_String const& caption, UT_String const& prompt, int minimum,
                                            int maximum, int& value)
{
    TL_BasicWindowImplementation* i = GetBasicImplementation();
    return i != nullptr && i->ShowIntegerInputDialog(caption, prompt, minimum, maximum, value);
}

void TL_BasicWindow::ShowToolTip(UT_String const* text)
{
    TL_FORWARD(ShowToolTip(text));
}

void TL_BasicWindow::ShowContextualMenu(int x, int y)
{
    TL_FORWARD(ShowContextualMenu(x, y));
}

TL_BitmapImplementation* TL_BasicWindow::CreateBitmapImplementation(TL_BitmapImplementation::Predefined id)
{
    TL_BasicWindowImplementation* i = GetBasicImplementation();
    return i != nullptr ? i->CreateBitmapImplementation(id) : nullptr;
}
