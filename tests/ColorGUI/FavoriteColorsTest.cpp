// The favourite colours panel built from its form: pots snapped onto the spectrum, spectrum drags with one
// undo step, pen colours chosen elsewhere, and the favourite colours file.

#include "CUI_ColorPreview.h"
#include "CUI_ColorSampling.h"
#include "CUI_FavoriteColorDlg.h"
#include "ColorGUIRegistration.h"
#include "ColorTestSupport.h"
#include "ScopedTempRoot.h"
#include "UT_Config.h"
#include "UT_ConfigCore.h"
#include "UT_SkinsManager.h"
#include "UT_UndoRedoManager.h"
#include "WUI_ConsumerDocument.h"
#include "ZVSCoreConfig.h"

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <zip.h>

namespace FavoriteColorsTest
{
// The document of a sibling product's project, as a host would hand it over.
class ConsumerDocument : public WUI_ConsumerDocument
{
public:
    explicit ConsumerDocument(WUI_PreviewPrjFile record) : m_record(std::move(record)) {}
    void InitDocument() override {}
    void InitDocument(PL_FileSpec const&) override {}
    CAnimationSetObj* GetAnimationSet() override { return &m_project.m_project; }
    CAnimationSetObj const* GetAnimationSet() const override { return &m_project.m_project; }
    SPO_SettingsMgr* GetSPOSettingMgr() override { return nullptr; }
    bool DoFileSave(bool, bool, bool) override { return true; }
    bool CanCloseDocument(bool) override { return true; }
    bool IsDocumentDirty() const override { return false; }
    WUI_PreviewPrjFile GetPrjFile() const override { return m_record; }

private:
    color_test::ProjectDocument m_project;
    WUI_PreviewPrjFile m_record;
};

class Favourites : public ::testing::Test
{
protected:
    Favourites()
    {
        // The skins' fallback folder comes from the core table.
        UT_Config<UT_ConfigCore>::Register(new ZVSCoreConfig());
        UT_SkinsManager::GetInstance()->Initialize();
        ColorGUIRegisterBuilders();
        CUI_MainColorPickerMgr::SetColorSink([this](CM_Rgba const& c) { m_drawingColours.push_back(c); });
        m_panel.reset(CUI_FavoriteColorDlg::loader(nullptr));
        if (m_panel)
            m_panel->Initialize(&m_doc);
    }
    ~Favourites() override
    {
        m_panel.reset();
        CUI_MainColorPickerMgr::SetColorSink(nullptr);
        CUI_ColorPickerCtrl::Destroy();
    }

    CUI_MainColorPickerMgrEx& Manager() { return *m_panel->Manager(); }
    CUI_ColorSampling& Sampler() { return *Manager().Sampler(); }
    void Send(QEvent::Type type, QPoint point)
    {
        Qt::MouseButtons const held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(point), Sampler().mapToGlobal(QPointF(point)),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(&Sampler(), &event);
    }

    color_test::ColorFixture m_fixture;
    color_test::ProjectDocument m_doc;
    std::vector<CM_Rgba> m_drawingColours;
    std::unique_ptr<CUI_FavoriteColorDlg> m_panel;
};

QRgb Rgb(CM_Rgba const& c)
{
    return qRgba(c.r, c.g, c.b, c.a);
}
} // namespace FavoriteColorsTest

using namespace FavoriteColorsTest;

TEST_F(Favourites, PotsSitOnTheSpectrumAndTheFirstIsCurrent)
{
    ASSERT_NE(m_panel, nullptr);
    ASSERT_EQ(Manager().Pots().size(), 12);
    for (CUI_FavoriteColor* pot : Manager().Pots())
    {
        UT_Point const at = pot->GetColorPos();
        ASSERT_GE(at.x, 0) << pot->objectName().toStdString();
        EXPECT_EQ(Rgb(pot->GetColor()), Sampler().GetColor(QPoint(at.x, at.y)))
            << pot->objectName().toStdString();
    }
    EXPECT_EQ(Manager().Current(), Manager().Pots().front());
    EXPECT_TRUE(Manager().Current()->isSelected());
    ASSERT_FALSE(m_drawingColours.empty());
    EXPECT_EQ(m_drawingColours.back(), Manager().Current()->GetColor());
}

TEST_F(Favourites, ASpectrumDragIsOneEditStepThatUndoesToThePotBefore)
{
    ASSERT_NE(m_panel, nullptr);
    CUI_FavoriteColor* third = Manager().Pots()[2];
    third->click();
    CM_Rgba const before = third->GetColor();
    Send(QEvent::MouseButtonPress, QPoint(10, 20));
    Send(QEvent::MouseMove, QPoint(40, 30));
    EXPECT_EQ(Rgb(third->GetColor()), Sampler().GetColor(QPoint(40, 30))) << "the pot follows the drag";
    Send(QEvent::MouseButtonRelease, QPoint(60, 40));
    UT_UndoRedoManager& undo = *m_doc.m_project.GetUndoRedoManager();
    EXPECT_EQ(undo.GetUndoCount(), 1u);
    EXPECT_EQ(undo.GetUndoLabel().ToQString(), QStringLiteral("Edit Colour"));
    EXPECT_EQ(Rgb(third->GetColor()), Sampler().GetColor(QPoint(60, 40)));
    EXPECT_EQ(m_drawingColours.back(), third->GetColor());

    Manager().Pots()[5]->click();
    undo.Undo();
    EXPECT_EQ(third->GetColor(), before);
    EXPECT_EQ(Manager().Current(), third);
}

TEST_F(Favourites, AFileWithACommentFirstShiftsTheColoursByOnePot)
{
    ASSERT_NE(m_panel, nullptr);
    QTemporaryDir folder;
    QString const path = folder.filePath(QStringLiteral("colors"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        "<colors><!-- mine --><color r=\"1\" g=\"2\" b=\"3\" a=\"255\"/>"
        "<color r=\"4\" g=\"\" b=\"6\" a=\"255\"/><color r=\"7\" g=\"8\" b=\"9\" a=\"128\"/></colors>");
    file.close();
    CM_Rgba const first = Manager().Pots()[0]->GetColor();
    CM_Rgba const third = Manager().Pots()[2]->GetColor();
    Manager().Load(UT_String(path));
    EXPECT_EQ(Manager().Pots()[0]->GetColor(), first);
    EXPECT_EQ(Manager().Pots()[1]->GetColor(), CM_Rgba(1, 2, 3, 255));
    EXPECT_EQ(Manager().Pots()[2]->GetColor(), third) << "an incomplete element leaves its pot";
    EXPECT_EQ(Manager().Pots()[3]->GetColor(), CM_Rgba(7, 8, 9, 128));
    // A missing file changes nothing.
    Manager().Load(UT_String(folder.filePath(QStringLiteral("none"))));
    EXPECT_EQ(Manager().Pots()[1]->GetColor(), CM_Rgba(1, 2, 3, 255));
}

// A consumer product's project hands the panel the favourite colours it carries in its container.
TEST_F(Favourites, AConsumerProjectBringsItsFavouriteColours)
{
    ASSERT_NE(m_panel, nullptr);
    test_support::ScopedTempRoot temp;
    QTemporaryDir folder;
    QString const container = folder.filePath(QStringLiteral("story.drv1"));
    int error = 0;
    zip_t* const zip = zip_open(QFile::encodeName(container).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(zip, nullptr);
    static char const kColours[] = "<colors><color r=\"11\" g=\"22\" b=\"33\" a=\"255\"/></colors>";
    zip_file_add(zip, "AddedFiles/colors.xml", zip_source_buffer(zip, kColours, sizeof kColours - 1, 0),
                 ZIP_FL_ENC_UTF_8);
    ASSERT_EQ(zip_close(zip), 0);

    CM_Rgba const second = Manager().Pots()[1]->GetColor();
    ConsumerDocument consumer(
        WUI_PreviewPrjFile(UT_String(container), {{UT_String("colors"), UT_String("colors.xml")}}));
    m_panel->SetWorkingDoc(&consumer);
    EXPECT_EQ(Manager().Pots()[0]->GetColor(), CM_Rgba(11, 22, 33, 255));
    EXPECT_EQ(Manager().Pots()[1]->GetColor(), second);

    // A project of this program carries none: the pots stay.
    m_panel->SetWorkingDoc(&m_doc);
    EXPECT_EQ(Manager().Pots()[0]->GetColor(), CM_Rgba(11, 22, 33, 255));
    m_panel->SetWorkingDoc(nullptr);
}
