#include "UI_WindowState.h"

#include "GUT_NullTarget.h"
#include "WUI_RecordReader.h"

#include <QDataStream>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QSplitter>
#include <QWidget>

#include <algorithm>
#include <memory>

namespace
{
// A child window's top must lie this far below its parent's top edge to count as on screen (room for a
// title bar).
constexpr int kChildMinimumTop = 22;

QWidget* MeasuredTarget(QWidget* widget)
{
    if (UI_WindowState::IsMDIWindow(widget))
        return widget->parentWidget();
    return widget;
}

std::vector<QSplitter*> SplittersOf(QWidget* widget)
{
    std::vector<QSplitter*> splitters;
    if (!widget)
        return splitters;
    for (QSplitter* const splitter : widget->findChildren<QSplitter*>())
    {
        if (!splitter)
            break;
        splitters.push_back(splitter);
    }
    return splitters;
}

bool OnSomeScreen(QPoint const& point)
{
    for (QScreen* const screen : QGuiApplication::screens())
        if (screen->geometry().contains(point))
            return true;
    return false;
}
} // namespace

UI_WindowState* UI_WindowState::Get()
{
    static std::unique_ptr<UI_WindowState> const s_instance(new UI_WindowState());
    return s_instance.get();
}

bool UI_WindowState::IsMDIWindow(QWidget const* widget)
{
    if (!widget)
        return false;
    auto const* const frame = qobject_cast<QMdiSubWindow const*>(widget->parentWidget());
    return frame && frame->mdiArea();
}

QRect UI_WindowState::ReferenceArea(QWidget const* widget)
{
    if (!widget)
        return QRect();
    if (IsMDIWindow(widget))
    {
        QMdiArea const* const area = qobject_cast<QMdiSubWindow const*>(widget->parentWidget())->mdiArea();
        return QRect(QPoint(0, 0), area->viewport()->size());
    }
    if (widget->isWindow() || !widget->parentWidget())
    {
        QScreen* const screen = QGuiApplication::primaryScreen();
        return screen ? screen->availableGeometry() : QRect();
    }
    return QRect(QPoint(0, 0), widget->parentWidget()->size());
}

void UI_WindowState::RelativePosFromAbsolutePos(int& x, int& y, int& width, int& height,
                                                QRect const& reference)
{
    int const w = reference.right() - reference.left() + 1;
    int const h = reference.bottom() - reference.top() + 1;
    if (w <= 0 || h <= 0)
        return;
    x = (x - reference.left()) * 100 / w;
    y = (y - reference.top()) * 100 / h;
    width = width * 100 / w;
    height = height * 100 / h;
}

void UI_WindowState::AbsolutePosFromRelativePos(int& x, int& y, int& width, int& height,
                                                QRect const& reference)
{
    int const w = reference.right() - reference.left() + 1;
    int const h = reference.bottom() - reference.top() + 1;
    x = w * x / 100 + reference.left();
    y = h * y / 100 + reference.top();
    width = w * width / 100;
    height = h * height / 100;
}

void UI_WindowState::SaveState(WindowInfo_t& info, QWidget* widget, bool relative)
{
    if (!widget)
        return;
    if (GUT_NullTarget::RespondsToSlot(widget, SLOT(SaveState())))
        GUT_NullTarget::PerformSlot(widget, SLOT(SaveState()));
    QWidget* const target = MeasuredTarget(widget);
    bool const maximized = widget->isMaximized();
    if (maximized)
        widget->showNormal();

    int x = target->frameGeometry().left();
    int y = target->frameGeometry().top();
    int width = target->width();
    int height = target->height();
    if (relative)
        RelativePosFromAbsolutePos(x, y, width, height, ReferenceArea(widget));
    info.relative = relative;
    info.rect = QRect(QPoint(x, y), QPoint(x + width - 1, y + height - 1));

    if (!widget->isVisible())
        info.visibility = kHidden;
    else if (widget->isMinimized())
        info.visibility = kMinimized;
    else if (maximized)
        info.visibility = kMaximized;
    else
        info.visibility = kNormal;

    if (maximized)
        widget->showMaximized();
}

void UI_WindowState::LoadGeometry(WindowInfo_t const& info, QWidget* widget, int defaultX, int defaultY,
                                  int defaultWidth, int defaultHeight, bool /*useGiven*/)
{
    if (!widget)
        return;
    QWidget* const target = MeasuredTarget(widget);
    int x = info.rect.left();
    int y = info.rect.top();
    int width = info.rect.right() - info.rect.left() + 1;
    int height = info.rect.bottom() - info.rect.top() + 1;
    QRect const reference = ReferenceArea(widget);
    if (info.relative)
        AbsolutePosFromRelativePos(x, y, width, height, reference);
    AbsolutePosFromRelativePos(defaultX, defaultY, defaultWidth, defaultHeight, reference);
    EnsureWidgetIsVisible(target, x, y, width, height, defaultX, defaultY, defaultWidth, defaultHeight);

    if (widget->isWindow())
    {
        // Moving a shown window a long way makes it jump on screen; it is placed while hidden.
        widget->hide();
        widget->resize(1, 1);
        widget->move(-1000, -1000);
        widget->hide();
    }
    target->move(0, 0);
    target->resize(width, height);
    target->move(x, y);
    if (IsMDIWindow(widget))
        widget->hide();
}

void UI_WindowState::EnsureWidgetIsVisible(QWidget* target, int& x, int& y, int& width, int& height,
                                           int defaultX, int defaultY, int defaultWidth, int defaultHeight)
{
    if (!target)
        return;
    if (target->isWindow())
    {
        if (!OnSomeScreen(QPoint(x, y)))
        {
            x = defaultX;
            y = defaultY;
        }
        if (OnSomeScreen(QPoint(x + width, y + height)))
            return;
        width = defaultWidth;
        height = defaultHeight;
        if (OnSomeScreen(QPoint(x + defaultWidth, y + defaultHeight)))
            return;
        x = defaultX;
        y = defaultY;
        return;
    }
    QWidget const* const parent = target->parentWidget();
    if (!parent)
        return;
    int const parentWidth = parent->width();
    int const parentHeight = parent->height();
    if (x < 0 || y < kChildMinimumTop || x > parentWidth || y > parentHeight)
    {
        x = defaultX;
        y = defaultY;
    }
    if (x + width <= parentWidth && y + height <= parentHeight)
        return;
    width = defaultWidth;
    height = defaultHeight;
    if (x + defaultWidth <= parentWidth && y + defaultHeight <= parentHeight)
        return;
    x = defaultX;
    y = defaultY;
}

void UI_WindowState::LoadVisibility(WindowInfo_t const& info, QWidget* widget, Visibility_t given,
                                    bool useGiven)
{
    if (!widget)
        return;
    switch (useGiven ? static_cast<int>(given) : info.visibility)
    {
    case kHidden:
        widget->hide();
        break;
    case kMinimized:
        widget->showMinimized();
        break;
    case kNormal:
        widget->showNormal();
        break;
    case kMaximized:
        widget->showMaximized();
        break;
    default:
        break;
    }
}

void UI_WindowState::LoadState(WindowInfo_t const& info, QWidget* widget, int defaultX, int defaultY,
                               int defaultWidth, int defaultHeight, Visibility_t given, bool useGiven)
{
    LoadGeometry(info, widget, defaultX, defaultY, defaultWidth, defaultHeight, useGiven);
    LoadVisibility(info, widget, given, useGiven);
    if (widget && GUT_NullTarget::RespondsToSlot(widget, SLOT(RestoreState(bool))))
        GUT_NullTarget::PerformSlotWithArg(widget, SLOT(RestoreState(bool)), useGiven);
}

void UI_WindowState::SaveSplitterSizes(WindowInfo_t& info, QWidget* widget)
{
    std::size_t i = 0;
    for (QSplitter* const splitter : SplittersOf(widget))
        for (int const size : splitter->sizes())
        {
            // The vector keeps its length: panes beyond it are not stored.
            if (i < info.splitterSizes.size())
                info.splitterSizes[i] = size;
            ++i;
        }
}

void UI_WindowState::LoadSplitterSizes(WindowInfo_t const& info, QWidget* widget,
                                       std::vector<int> const& defaults, bool useDefaults)
{
    std::size_t i = 0;
    for (QSplitter* const splitter : SplittersOf(widget))
    {
        QList<int> sizes;
        int const panes = splitter->count();
        for (int pane = 0; pane < panes; ++pane, ++i)
        {
            if (!useDefaults && i < info.splitterSizes.size())
                sizes.append(info.splitterSizes[i]);
            else if (i < defaults.size())
                sizes.append(defaults[i]);
        }
        if (sizes.isEmpty())
            continue;
        // Sizes read back from the preferences may be anything: a pane is at most this wide, and no
        // narrower than nothing, the placeholder aside.
        constexpr int kLargestPane = 1 << 16;
        for (int& size : sizes)
            if (size != -1)
                size = std::clamp(size, 0, kLargestPane);
        if (sizes.last() == -1)
        {
            // "-1 last" asks for the splitter's whole extent in the first placeholder.
            int const extent =
                splitter->orientation() == Qt::Horizontal ? splitter->width() : splitter->height();
            sizes[sizes.indexOf(-1)] = extent;
        }
        splitter->setSizes(sizes);
    }
}

QDataStream& operator<<(QDataStream& stream, UI_WindowState::WindowInfo_t const& info)
{
    stream << qint32(info.windowID) << info.rect << info.relative << qint32(info.visibility)
           << qint32(info.splitterSizes.size());
    for (int const size : info.splitterSizes)
        stream << qint32(size);
    return stream;
}

QDataStream& operator>>(QDataStream& stream, UI_WindowState::WindowInfo_t& info)
{
    qint32 id = 0;
    qint32 left = 0;
    qint32 top = 0;
    qint32 right = 0;
    qint32 bottom = 0;
    qint32 visibility = 0;
    stream >> id >> left >> top >> right >> bottom >> info.relative >> visibility;
    info.windowID = id;
    info.rect = QRect(QPoint(left, top), QPoint(right, bottom));
    info.visibility = visibility;
    int const count = WUI_RecordReader::ReadCount(stream, 4);
    info.splitterSizes.assign(static_cast<std::size_t>(count), 0);
    for (int& size : info.splitterSizes)
    {
        qint32 value = 0;
        stream >> value;
        size = value;
    }
    return stream;
}
