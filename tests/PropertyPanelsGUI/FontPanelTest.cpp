// The text panel and the font-property subject: the faces a family has decide bold and italic, changes go
// to every other observer once, and a tool's report is shown without being sent back.
#include "FUI_FontPropObservable.h"
#include "FUI_FontTabDlg.h"
#include "FontManager.h"
#include "PanelTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

using namespace panel_test;

namespace
{
class ToolObserver : public FUI_FontPropObserverInterface
{
public:
    ToolObserver() { FUI_GlobalFontPropObservable.AddObserver(this); }
    ~ToolObserver() override { FUI_GlobalFontPropObservable.RemoveObserver(this); }
    void OnUpdateFontProperties(OB_FontPropUpdateData const& data) override
    {
        m_kinds.push_back(data.m_kind);
        EXPECT_TRUE(data.m_fromPanel);
    }
    std::vector<int> m_kinds;
};

// Families of made-up names stand for the face sets the tests need; the font engine substitutes DejaVu.
unsigned int Family(char const* name, unsigned int mask)
{
    UT_String const wanted(name);
    for (unsigned int i = 0; i < FontManager::getFontCount(); ++i)
    {
        UT_String existing;
        if (FontManager::getFontName(i, existing) == FontManager::kNoError && existing == wanted)
            return i;
    }
    return FontManager::addFont(wanted, mask);
}

class TextPanel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_noBold = Family("Zvs Test Light", FontManager::eRegular | FontManager::eItalic);
        m_boldItalicOnly = Family("Zvs Test Display", FontManager::eBold | FontManager::eItalic);
        m_full = Family("Zvs Test Full", FontManager::eRegular | FontManager::eBold | FontManager::eItalic |
                                             FontManager::eBoldItalic);
        m_noBoldItalic =
            Family("Zvs Test Pair", FontManager::eRegular | FontManager::eBold | FontManager::eItalic);
        m_panel = LoadPanel<FUI_FontTabDlg>("forms/FUI_FontDlgForm.ui");
        ASSERT_TRUE(m_panel);
        m_panel->show();
        m_bold = m_panel->findChild<QAbstractButton*>(QStringLiteral("m_boldB"));
        m_italic = m_panel->findChild<QAbstractButton*>(QStringLiteral("m_italicB"));
        ASSERT_TRUE(m_bold && m_italic);
    }
    void Choose(unsigned int font)
    {
        m_tool.m_kinds.clear();
        m_panel->OnFontSelChanged(static_cast<int>(font));
    }
    OB_FontProperties& Subject() { return FUI_GlobalFontPropObservable.Properties(); }

    PanelFixture m_fixture;
    ToolObserver m_tool;
    std::unique_ptr<FUI_FontTabDlg> m_panel;
    QAbstractButton* m_bold = nullptr;
    QAbstractButton* m_italic = nullptr;
    unsigned int m_noBold = 0, m_boldItalicOnly = 0, m_full = 0, m_noBoldItalic = 0;
};
} // namespace

TEST_F(TextPanel, StartsWithTheFirstFontLeftAlignedAndAutoKerning)
{
    EXPECT_EQ(m_panel->objectName(), QStringLiteral("FUI_FontDlgForm"));
    auto* fonts = m_panel->findChild<QComboBox*>(QStringLiteral("m_fontCombo"));
    EXPECT_EQ(fonts->count(), static_cast<int>(FontManager::getFontCount()));
    EXPECT_EQ(fonts->currentIndex(), 0);
    EXPECT_TRUE(m_panel->findChild<QAbstractButton*>(QStringLiteral("m_leftB"))->isChecked());
    EXPECT_TRUE(m_panel->findChild<QCheckBox*>(QStringLiteral("m_autoKernCB"))->isChecked());
    EXPECT_TRUE(Subject().m_autoKerning);
    EXPECT_EQ(Subject().m_size, 36);
    EXPECT_FALSE(m_panel->findChild<QWidget*>(QStringLiteral("m_leftMarginSpin"))->isVisible());
    EXPECT_FALSE(m_panel->findChild<QWidget*>(QStringLiteral("m_subscriptCombo"))->isVisible());
}

TEST_F(TextPanel, FamilyWithoutBoldUnchecksAndDisablesBold)
{
    Choose(m_full);
    m_bold->click();
    ASSERT_TRUE(m_bold->isChecked());
    Choose(m_noBold);
    EXPECT_FALSE(m_bold->isChecked());
    EXPECT_FALSE(m_bold->isEnabled());
    EXPECT_FALSE(Subject().m_bold);
    EXPECT_EQ(m_tool.m_kinds, (std::vector<int>{OB_FontPropUpdateData::eBold, OB_FontPropUpdateData::eFont}));
    EXPECT_EQ(Subject().m_fontIndex, m_noBold);
}

TEST_F(TextPanel, FamilyWithoutBoldItalicKeepsBoldOnly)
{
    Choose(m_full);
    m_bold->click();
    m_italic->click();
    ASSERT_TRUE(m_bold->isChecked() && m_italic->isChecked());
    Choose(m_noBoldItalic);
    EXPECT_TRUE(m_bold->isChecked());
    EXPECT_FALSE(m_italic->isChecked());
    EXPECT_TRUE(Subject().m_bold);
    EXPECT_FALSE(Subject().m_italic);
}

TEST_F(TextPanel, BoldOffOnAFamilyWithoutRegularTurnsItalicOn)
{
    Choose(m_boldItalicOnly);
    // Without a regular face the panel shows a style the family has.
    EXPECT_TRUE(m_bold->isChecked() || m_italic->isChecked());
    if (m_italic->isChecked())
        m_italic->click(); // italic off on such a family turns bold on
    ASSERT_TRUE(m_bold->isChecked());
    ASSERT_FALSE(m_italic->isChecked());
    m_tool.m_kinds.clear();
    m_bold->click();
    EXPECT_FALSE(m_bold->isChecked());
    EXPECT_TRUE(m_italic->isChecked());
    EXPECT_TRUE(Subject().m_italic);
    EXPECT_FALSE(Subject().m_bold);
    EXPECT_EQ(m_tool.m_kinds,
              (std::vector<int>{OB_FontPropUpdateData::eItalic, OB_FontPropUpdateData::eBold}));
}

TEST_F(TextPanel, TypedSizeIsSentOnce)
{
    auto* size = m_panel->findChild<QSpinBox*>(QStringLiteral("m_sizeSpin"));
    m_tool.m_kinds.clear();
    size->setValue(48);
    emit size->editingFinished();
    EXPECT_EQ(Subject().m_size, 48);
    EXPECT_EQ(m_tool.m_kinds, std::vector<int>{OB_FontPropUpdateData::eSize});

    // Typed as a user types it: the shown value selected, digits, Return, and then leaving the field.
    auto const leave = [size]
    {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(size, &out);
    };
    m_tool.m_kinds.clear();
    size->selectAll();
    QTest::keyClicks(size, QStringLiteral("60"));
    QTest::keyClick(size, Qt::Key_Return);
    leave();
    EXPECT_EQ(size->value(), 60);
    EXPECT_EQ(Subject().m_size, 60);
    EXPECT_EQ(m_tool.m_kinds, std::vector<int>{OB_FontPropUpdateData::eSize});

    // A size shown from a tool's report, and leaving the field untouched, send nothing.
    m_tool.m_kinds.clear();
    Subject().m_size = 24;
    FUI_GlobalFontPropObservable.UpdateAllObserver(
        &m_tool, OB_FontPropUpdateData(OB_FontPropUpdateData::eSize, false));
    leave();
    EXPECT_EQ(size->value(), 24);
    EXPECT_TRUE(m_tool.m_kinds.empty());
}

TEST_F(TextPanel, ChangesReachTheOtherObserversByKind)
{
    struct Case
    {
        char const* control;
        int kind;
    };
    Case const cases[] = {{"m_centerB", OB_FontPropUpdateData::eAlignment},
                          {"m_justifyB", OB_FontPropUpdateData::eAlignment},
                          {"m_autoKernCB", OB_FontPropUpdateData::eAutoKerning}};
    for (Case const& c : cases)
    {
        m_tool.m_kinds.clear();
        m_panel->findChild<QAbstractButton*>(QLatin1String(c.control))->click();
        EXPECT_EQ(m_tool.m_kinds, std::vector<int>{c.kind}) << c.control;
    }
    EXPECT_EQ(Subject().m_alignment, 3);
    EXPECT_FALSE(m_panel->findChild<QAbstractButton*>(QStringLiteral("m_centerB"))->isChecked());
    EXPECT_FALSE(Subject().m_autoKerning);
}

TEST_F(TextPanel, ToolReportIsShownWithoutBeingSentBack)
{
    Choose(m_full);
    m_tool.m_kinds.clear();
    Subject().m_fontIndex = m_full;
    Subject().m_size = 72;
    Subject().m_bold = true;
    Subject().m_italic = true;
    Subject().m_alignment = 2;
    Subject().m_indent = 12;
    Subject().m_autoKerning = false;
    FUI_GlobalFontPropObservable.UpdateAllObserver(&m_tool,
                                                   OB_FontPropUpdateData(OB_FontPropUpdateData::eAll, false));
    EXPECT_TRUE(m_tool.m_kinds.empty());
    EXPECT_EQ(m_panel->findChild<QSpinBox*>(QStringLiteral("m_sizeSpin"))->value(), 72);
    EXPECT_EQ(m_panel->findChild<QSpinBox*>(QStringLiteral("m_indentSpin"))->value(), 12);
    EXPECT_TRUE(m_bold->isChecked());
    EXPECT_TRUE(m_italic->isChecked());
    EXPECT_TRUE(m_panel->findChild<QAbstractButton*>(QStringLiteral("m_rightB"))->isChecked());
    EXPECT_FALSE(m_panel->findChild<QCheckBox*>(QStringLiteral("m_autoKernCB"))->isChecked());
}
