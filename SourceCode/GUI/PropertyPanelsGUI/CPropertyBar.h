#pragma once
// The properties bar: one panel holding the property pages of scene objects in a stack, showing the page
// that fits the current selection (element, peg, camera, motion-path point, colour transform, drop shadow,
// bone, skeleton) and a blank page otherwise. A page whose form cannot be built shows the blank page.
#include "GUT_PropertyPanel.h"

#include <array>

class FX_Base;
class QStackedWidget;

class CPropertyBar : public GUT_PropertyPanel
{
    Q_OBJECT
public:
    enum PanelType : int
    {
        eBlankPanel = 0,
        eElementPanel = 1,
        ePegPanel = 2,
        eCameraPanel = 3,
        eSplinePanel = 4,
        eColorTransformPanel = 5,
        eDropShadowPanel = 6,
        eBonePanel = 7,
        eSkeletonPanel = 8
    };

    CPropertyBar(QWidget* parent, char const* name);
    ~CPropertyBar() override;

    // The pages follow the selection themselves; the bar only chooses which one shows.
    void Refresh() override {}
    void SetWorkingDoc(WUI_DocumentInterface* doc) override;
    void OnUpdateCellIterator(AS_CellIteratorObserverData const& data) override;

    void DisplayPanel(int type);

    int GetDisplayedPanel() const { return m_displayed; }
    int GetWantedPanel() const { return m_wanted; }
    QStackedWidget* GetStack() const { return m_stack; }
    QWidget* GetBlankPage() const { return m_blank; }
    // The page of a panel type 1-8; null when its form could not be built.
    QWidget* GetPage(int type) const;

    // The effect of the global current cell's level when it is an effect level; null otherwise.
    static FX_Base* CurrentEffect();

private:
    QWidget* LoadPage(char const* form);

    QStackedWidget* m_stack = nullptr;
    QWidget* m_blank = nullptr;
    // Indexed by panel type; entry 0 unused.
    std::array<QWidget*, 9> m_pages{};
    int m_wanted = eBlankPanel;
    int m_displayed = eBlankPanel;
};
