#include "GUT_ViewsInUse.h"

#include <QApplication>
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

// The view whose surface the pointer is over, as its enter and leave events tell.
QPointer<QObject>& Hovered()
{
    static QPointer<QObject> hovered;
    return hovered;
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

void GUT_ViewsInUse::PointerEntered(QObject* view)
{
    Hovered() = view;
}

void GUT_ViewsInUse::PointerLeft(QObject* view)
{
    if (Hovered() == view)
        Hovered() = nullptr;
}

QObject* GUT_ViewsInUse::UnderPointer()
{
    if (QApplication::activePopupWidget())
        return nullptr;
    QObject* const view = Hovered();
    QWidget* const surface = view ? SurfaceOf(view) : nullptr;
    return surface && surface->isVisible() ? view : nullptr;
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
    static constexpr std::array<std::string_view, 19> kCommands{"1OnCanvasZoomIn()",
                                                                "1OnCanvasZoomOut()",
                                                                "1OnResetCanvasZoom()",
                                                                "1OnCanvasRotateClockwise()",
                                                                "1OnCanvasRotateCounterClockwise()",
                                                                "1OnResetCanvasRotation()",
                                                                "1OnResetCanvasCenter()",
                                                                "1OnResetCanvasTransform()",
                                                                "1OnSceneSwitchviews()",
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
