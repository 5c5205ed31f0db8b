// The peg page and the motion-path point page, filled from a fixture peg in the program's style with the
// DejaVu Sans font, look as their reference pictures.

#include "AS_CellIteratorObservable.h"
#include "AS_PegLevelObj.h"
#include "C3DFunction.h"
#include "CPegTabDlg.h"
#include "CSplineTabDlg.h"
#include "ScenePanelsTestSupport.h"
#include "UI_ZorvaneStyle.h"

#include <QApplication>
#include <QFont>
#include <memory>

namespace ScreenshotsTest
{
using namespace scene_panels_test;

class Screenshots : public SceneFixture
{
protected:
    Screenshots() : m_font(QApplication::font())
    {
        m_peg->SetPegStaticRotation(12.3456);
        m_peg->SetPegStaticSkewing(-4.5);
        m_peg->SetPegStaticScaleNS(1.25);
        m_peg->SetPegStaticScaleEW(0.8);
        C3DFunction* path = m_peg->GetPegMotionPath();
        short number = -1;
        for (double frame : {0.0, 8.0, 23.0})
            path->MakeKeyPoint(C3DPoint(frame * 10.0, frame * 2.0, 0.0), frame, number, true, false, 0.0);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(12);
        QApplication::setFont(font);
    }
    ~Screenshots() override { QApplication::setFont(m_font); }

    // The page of the form in the program's style, at a fixed size.
    template <class Page> std::unique_ptr<Page> Load(char const* form, QSize size)
    {
        std::unique_ptr<Page> page(qobject_cast<Page*>(LoadForm(form)));
        if (!page)
            return page;
        page->setStyle(&m_style);
        for (QWidget* child : page->template findChildren<QWidget*>())
            child->setStyle(&m_style);
        page->Initialize(&m_doc);
        page->resize(size);
        page->show();
        return page;
    }

    UI_ZorvaneStyle m_style;
    QFont m_font;
};

TEST_F(Screenshots, PegPageLooksAsItsReference)
{
    auto page = Load<CPegTabDlg>("forms/PegTabDlgForm.ui", QSize(240, 420));
    ASSERT_TRUE(page);
    Select(m_peg);
    EXPECT_TRUE(MatchesReference(page->grab().toImage(), "peg-page.png", 16, 0.03));
}

TEST_F(Screenshots, MotionPointPageLooksAsItsReference)
{
    auto page = Load<CSplineTabDlg>("forms/SplineTabDlgForm.ui", QSize(280, 460));
    ASSERT_TRUE(page);
    Select(m_peg);
    AS_GlobalCellIteratorObservable.SelectSplinePoint(m_peg, 1);
    AS_GlobalCellIteratorObservable.UpdateAllObserver(nullptr, AS_CellIteratorObserverData());
    EXPECT_TRUE(MatchesReference(page->grab().toImage(), "motion-point-page.png", 16, 0.03));
}
} // namespace ScreenshotsTest
