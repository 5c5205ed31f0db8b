#include "GUT_ViewsInUse.h"

#include <QApplication>
#include <QCursor>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

namespace
{
struct Surface
{
    QPointer<QWidget> surface;
    QPointer<QObject> view;
};

std::vector<Surface>& Surfaces()
{
    static std::vector<Surface> surfaces;
    return surfaces;
}

QPointer<QObject>& Last()
{
    static QPointer<QObject> last;
    return last;
}

void Prune()
{
    std::erase_if(Surfaces(), [](Surface const& entry) { return !entry.surface || !entry.view; });
}

QWidget* SurfaceOf(QObject const* view)
{
    for (Surface const& entry : Surfaces())
        if (entry.view == view && entry.surface)
            return entry.surface;
    return nullptr;
}
} // namespace

void GUT_ViewsInUse::Register(QWidget* surface, QObject* view)
{
    if (!surface || !view)
        return;
    Prune();
    for (Surface& entry : Surfaces())
        if (entry.surface == surface)
        {
            entry.view = view;
            return;
        }
    Surfaces().push_back({surface, view});
}

void GUT_ViewsInUse::Unregister(QWidget* surface)
{
    std::erase_if(Surfaces(),
                  [surface](Surface const& entry) { return !entry.surface || entry.surface == surface; });
    Prune();
}

void GUT_ViewsInUse::MarkUsed(QObject* view)
{
    if (view)
        Last() = view;
}

QObject* GUT_ViewsInUse::UnderPointer()
{
    if (QApplication::activePopupWidget())
        return nullptr;
    // The widget the window system shows at the pointer: a window over the view hides it.
    for (QWidget* widget = QApplication::widgetAt(QCursor::pos()); widget; widget = widget->parentWidget())
    {
        for (Surface const& entry : Surfaces())
            if (entry.surface == widget && entry.view)
                return entry.view;
        if (widget->isWindow())
            break;
    }
    return nullptr;
}

QObject* GUT_ViewsInUse::LastUsed()
{
    QObject* const view = Last();
    QWidget* const surface = view ? SurfaceOf(view) : nullptr;
    if (surface && surface->isVisible())
        return view;
    // Before the user has worked in any view, the first one shown is the one in use.
    Prune();
    for (Surface const& entry : Surfaces())
        if (entry.surface->isVisible())
            return entry.view;
    return nullptr;
}

bool GUT_ViewsInUse::IsViewCommand(std::string const& slot)
{
    static constexpr std::array<std::string_view, 18> kCommands{"1OnCanvasZoomIn()",
                                                                "1OnCanvasZoomOut()",
                                                                "1OnResetCanvasZoom()",
                                                                "1OnCanvasRotateClockwise()",
                                                                "1OnCanvasRotateCounterClockwise()",
                                                                "1OnResetCanvasRotation()",
                                                                "1OnResetCanvasCenter()",
                                                                "1OnResetCanvasTransform()",
                                                                "1OnCenterOnMouse()",
                                                                "1OnShowHideGrid()",
                                                                "1OnShowHideGridMenu()",
                                                                "1OnNormalGrid()",
                                                                "1On12FieldGrid()",
                                                                "1On16FieldGrid()",
                                                                "1OnOverlayGrid()",
                                                                "1OnOverlayGridMenu()",
                                                                "1OnTVSafety()",
                                                                "1OnRatioField()"};
    return std::find(kCommands.begin(), kCommands.end(), std::string_view(slot)) != kCommands.end();
}
