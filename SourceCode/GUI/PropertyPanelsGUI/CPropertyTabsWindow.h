#pragma once
// The property tabs window: in floating workspaces one tool window, "Properties", holds the property panels
// as tabs and shows the set of tabs that fits the current selection of the exposure sheet. The pages are
// made once and only moved in and out of the tab widget.
#include "AS_CellIteratorObservable.h"

#include <QWidget>

class CPropertyBar;
class QTabWidget;
class WUI_DocumentInterface;

class CPropertyTabsWindow : public QWidget, public AS_CellIteratorObserverInterface
{
    Q_OBJECT
public:
    enum TabGroup : int
    {
        eBlankGroup = 0,
        eDrawingGroup = 1,
        eImageGroup = 2,
        ePegGroup = 3,
        eCameraGroup = 4,
        eMotionPointGroup = 5,
        eSoundGroup = 6,
        eMediaGroup = 7,
        eEffectGroup = 8,
        eDropShadowGroup = 9,
        eColorTransformGroup = 10,
        eParamGroupGroup = 11,
        eBoneGroup = 12,
        eSkeletonGroup = 13
    };

    CPropertyTabsWindow(QWidget* parent, char const* name);
    ~CPropertyTabsWindow() override;

    void SetWorkingDoc(WUI_DocumentInterface* doc);
    void OnUpdateCellIterator(AS_CellIteratorObserverData const& data) override;
    void DisplayTabGroup(int group);

    int GetDisplayedGroup() const { return m_displayed; }
    int GetSelectionGroup() const { return m_selection; }
    QTabWidget* GetTabWidget() const { return m_tabs; }
    QWidget* GetBlankPage() const { return m_blank; }
    QWidget* GetPenPage() const { return m_pen; }
    QWidget* GetPalettePage() const { return m_palette; }
    QWidget* GetCellsPage() const { return m_cells; }
    QWidget* GetTextPage() const { return m_text; }
    CPropertyBar* GetPropertyBar() const { return m_bar; }

private:
    QWidget* LoadPage(char const* form);
    void AddTab(QWidget* page, char const* label);

    QTabWidget* m_tabs = nullptr;
    QWidget* m_blank = nullptr;
    QWidget* m_pen = nullptr;
    QWidget* m_palette = nullptr;
    QWidget* m_cells = nullptr;
    QWidget* m_text = nullptr;
    CPropertyBar* m_bar = nullptr;
    int m_displayed = eBlankGroup;
    int m_selection = eBlankGroup;
};
