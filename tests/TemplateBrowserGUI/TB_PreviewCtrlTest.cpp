// The preview over a real template of the project's media manager: its frame count, the play timer at the
// project's frame rate, the stop on the last frame and the restart from the first.

#include "TB_PreviewCtrl.h"
#include "AS_DopeSheetLevelObjFactory.h"
#include "AS_MediaLinkLevelObj.h"
#include "CDopeSheetObj.h"
#include "EventWait.h"
#include "TB_BrowserTestSupport.h"
#include "TB_CatalogRootNode.h"
#include "TB_ZorvaneTemplate.h"

#include <QImage>
#include <QSlider>
#include <QTest>
#include <QToolButton>

namespace tb_preview_test
{
using tb_gui_test::BrowserTest;

class PreviewTest : public BrowserTest
{
protected:
    void SetUp() override
    {
        BrowserTest::SetUp();
        m_root = NewLibrary(QStringLiteral("Root"));
        m_preview = std::make_unique<TB_PreviewCtrl>(m_items, nullptr);
        m_preview->resize(200, 180);
        m_preview->show();
        m_preview->SetAnimationSet(m_project.get());
    }
    void TearDown() override
    {
        m_preview.reset();
        BrowserTest::TearDown();
    }
    QToolButton* PlayStop() const { return m_preview->findChild<QToolButton*>(QStringLiteral("Play-Stop")); }
    QSlider* Slider() const { return m_preview->findChild<QSlider*>(QStringLiteral("frame slider")); }

    TB_ItemCol m_items;
    TB_CatalogRootNode* m_root = nullptr;
    std::unique_ptr<TB_PreviewCtrl> m_preview;
};

TEST_F(PreviewTest, PlaysATemplateToItsLastFrameAndStartsAgainFromTheFirst)
{
    m_project->SettingsChanged(24, m_project->GetCameraWidth(), m_project->GetCameraHeight());
    // The template's last exposed frame is 47.
    TB_ZorvaneTemplate* const walk = AddTemplate(m_root, QStringLiteral("Walk"), 48);
    TB_ItemId const id = m_items.Add(TB_ItemElem(walk));
    m_preview->SelectItem(id);
    EXPECT_EQ(m_preview->GetSelectedItemId(), id);
    EXPECT_EQ(m_preview->FrameCount(), 48);
    ASSERT_NE(PlayStop(), nullptr);
    ASSERT_NE(Slider(), nullptr);
    EXPECT_TRUE(PlayStop()->isEnabled());
    EXPECT_EQ(Slider()->maximum(), 47);

    PlayStop()->click();
    EXPECT_TRUE(m_preview->IsPlaying());
    EXPECT_EQ(m_preview->TimerInterval(), 1000 / 24) << "41 ms a frame at 24 frames a second";
    Slider()->setValue(45);
    ASSERT_TRUE(test_support::WaitUntil([&] { return !m_preview->IsPlaying(); }));
    EXPECT_EQ(m_preview->CurrentFrame(), 47) << "play stops on the last frame";
    EXPECT_FALSE(PlayStop()->isChecked());

    PlayStop()->click();
    EXPECT_TRUE(m_preview->IsPlaying());
    EXPECT_EQ(m_preview->CurrentFrame(), 0) << "playing from the last frame starts again from the first";
    PlayStop()->click();
    EXPECT_FALSE(m_preview->IsPlaying());
}

// A template its library saved, read back from its file, draws in the colours it was made with: previewed
// alone, and as a media-link level of a project scene, which draws it through the scene's renderer.
TEST_F(PreviewTest, ATemplateDrawsInItsOwnColoursAloneAndLinkedInAScene)
{
    QColor const fill(40, 90, 200);
    TB_ZorvaneTemplate* const made = AddTemplate(m_root, QStringLiteral("Leaf"), 2, fill);
    ASSERT_TRUE(Save());
    TB_ZorvaneTemplate* const leaf = ReadBack(AddCatalog(m_root, QStringLiteral("Read")), *made);
    ASSERT_NE(leaf, nullptr);
    auto const centre = [this]
    {
        QImage const picture = m_preview->ShownPicture().toImage();
        return picture.isNull() ? QColor() : picture.pixelColor(picture.width() / 2, picture.height() / 2);
    };
    m_preview->SelectItem(m_items.Add(TB_ItemElem(leaf)));
    ASSERT_EQ(m_preview->FrameCount(), 2);
    EXPECT_TRUE(tb_gui_test::NearColour(centre(), fill));

    CDopeSheetObj* const scene = m_project->GetCurrentDopeSheet();
    ASSERT_NE(scene, nullptr);
    scene->AddDefaultLevels(m_project->GetCameraWidth(), m_project->GetCameraHeight());
    auto* const link = dynamic_cast<AS_MediaLinkLevelObj*>(AS_DopeSheetLevelObjFactory::_instance.CreateLevel(
        AS_DopeSheetLevelType(AS_DopeSheetLevelType::eMedia), UT_String("Clip"), scene->GetNextLevelId()));
    ASSERT_NE(link, nullptr);
    ASSERT_TRUE(scene->AddLevel(link, false));
    link->SetMediaManager(m_project->GetMediaManager());
    unsigned int length = 0;
    ASSERT_TRUE(link->DropMedia(*leaf, 0, 1, length));
    m_preview->SelectItem(
        m_items.Add(TB_ItemElem(m_project.get(), scene->GetDopeSheetId(), AS_CommonLevelId())));
    ASSERT_EQ(m_preview->FrameCount(), 2);
    EXPECT_TRUE(tb_gui_test::NearColour(centre(), fill));
}

TEST_F(PreviewTest, ShowsNothingForRecordsItCannotPreviewAndForgetsThePreviousItem)
{
    TB_ZorvaneTemplate* const one = AddTemplate(m_root, QStringLiteral("One"), 1);
    TB_ItemId const single = m_items.Add(TB_ItemElem(one));
    m_preview->SelectItem(single);
    EXPECT_EQ(m_preview->FrameCount(), 1);
    EXPECT_FALSE(PlayStop()->isEnabled()) << "one frame does not play";
    m_preview->SelectItem(m_items.Add(TB_ItemElem(m_root)));
    EXPECT_EQ(m_preview->FrameCount(), 0);
    EXPECT_EQ(m_preview->GetSelectedItemId(), 0);
    m_preview->ClearSelection();
    EXPECT_EQ(m_preview->CachedFrames(), 0u);
    // A small control hides its controls and previews nothing.
    m_preview->resize(60, 50);
    QTest::qWait(10);
    m_preview->SelectItem(single);
    EXPECT_FALSE(PlayStop()->isVisible());
}

} // namespace tb_preview_test
