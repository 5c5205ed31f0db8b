// The action registry and the user's shortcuts kept between runs.
#include "GUT_Action.h"
#include "PR_Preferences.h"
#include "UI_Accelerators.h"

#include <QCoreApplication>
#include <QSettings>
#include <gtest/gtest.h>
#include <memory>

namespace shortcuts_test
{

namespace
{
class RegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ClearStored();
        Make("alpha", "Ctrl+K", UI_Accelerators::GlobalMode, "Edit");
        Make("beta", "Ctrl+K", UI_Accelerators::DrawingMode, "Tools");
        Make("gamma", "", UI_Accelerators::DrawingMode, "Tools");
    }
    void TearDown() override { ClearStored(); }

    static void ClearStored()
    {
        PR_Preferences::DeleteUserPref(UT_String("ShortcutBin"));
        PR_Preferences::DeleteUserPref(UT_String("Shortcut"));
    }

    void Make(char const* id, char const* accel, UI_Accelerators::Mode mode, char const* category)
    {
        auto* const action =
            new GUT_Action(QString::fromLatin1(id), QKeySequence(QString::fromLatin1(accel)), &m_owner, id);
        m_registry.Add(QString::fromLatin1(id), mode, QString::fromLatin1(category), QString(), action);
    }
    GUT_Action* Action(char const* id) { return m_registry.GetAction(QString::fromLatin1(id)); }

    QObject m_owner;
    UI_Accelerators m_registry;
};
} // namespace

TEST(UI_Accelerators, ReservedSequences)
{
    struct Case
    {
        QKeySequence sequence;
        bool prohibited;
    };
    Case const cases[] = {
        {QKeySequence(Qt::Key_Up), true},
        {QKeySequence(Qt::Key_Down), true},
        {QKeySequence(Qt::Key_Left), true},
        {QKeySequence(Qt::Key_Right), true},
        {QKeySequence(Qt::CTRL | Qt::Key_Q), true},
        {QKeySequence(Qt::CTRL | Qt::Key_Comma), true},
        {QKeySequence(Qt::SHIFT | Qt::Key_Up), false},
        {QKeySequence(Qt::Key_Q), false},
        {QKeySequence(QKeyCombination(Qt::CTRL | Qt::Key_Q), QKeyCombination(Qt::Key_A)), false},
    };
    for (Case const& c : cases)
        EXPECT_EQ(UI_Accelerators::IsProhibited(c.sequence), c.prohibited)
            << c.sequence.toString().toStdString();
}

TEST_F(RegistryTest, LooksUpByIdModeCategoryAndKey)
{
    // Two actions share a shortcut: the smaller id is found.
    ASSERT_NE(m_registry.GetActionInfo(QKeySequence(QStringLiteral("Ctrl+K"))), nullptr);
    EXPECT_EQ(m_registry.GetActionInfo(QKeySequence(QStringLiteral("Ctrl+K")))->action, Action("alpha"));
    EXPECT_EQ(m_registry.GetActionInfo(QKeySequence(QStringLiteral("Ctrl+J"))), nullptr);

    std::set<QString> categories;
    m_registry.GetCategories(UI_Accelerators::ScenePlanningMode, categories);
    EXPECT_TRUE(categories.empty());
    m_registry.GetCategories(UI_Accelerators::DrawingMode, categories);
    EXPECT_EQ(categories, std::set<QString>{QStringLiteral("Tools")});
    std::set<QString> ids;
    m_registry.GetActionIds(UI_Accelerators::DrawingMode, QStringLiteral("Tools"), ids);
    EXPECT_EQ(ids, (std::set<QString>{QStringLiteral("beta"), QStringLiteral("gamma")}));

    // Defaults keep entries of ids the registry does not know.
    UI_Accelerators::KeySequenceMap map;
    map[QStringLiteral("stranger")] = {QKeySequence(QStringLiteral("F5")), UI_Accelerators::OtherMode};
    Action("alpha")->setAccel(QKeySequence(QStringLiteral("F2")));
    m_registry.LoadFromDefaults(map);
    EXPECT_EQ(map.size(), 4u);
    EXPECT_EQ(map[QStringLiteral("alpha")].first, QKeySequence(QStringLiteral("Ctrl+K")));
    m_registry.LoadFromKeySequenceMap(map);
    EXPECT_EQ(Action("alpha")->accel(), QKeySequence(QStringLiteral("Ctrl+K")));
}

TEST_F(RegistryTest, RemovedShortcutStaysRemovedAfterARestart)
{
    Action("alpha")->setAccel(QKeySequence());
    Action("gamma")->setAccel(QKeySequence(QStringLiteral("Ctrl+Shift+G")));
    m_registry.SaveSettings();

    // The next run: actions made again from their defaults, then the settings.
    UI_Accelerators next;
    QObject owner;
    for (char const* id : {"alpha", "beta", "gamma"})
    {
        char const* const accel = QByteArray(id) == "gamma" ? "" : "Ctrl+K";
        next.Add(QString::fromLatin1(id), UI_Accelerators::GlobalMode, QString(), QString(),
                 new GUT_Action(QString(), QKeySequence(QString::fromLatin1(accel)), &owner, id));
    }
    next.LoadSettings();
    EXPECT_TRUE(next.GetAction(QStringLiteral("alpha"))->accel().isEmpty());
    EXPECT_EQ(next.GetAction(QStringLiteral("beta"))->accel(), QKeySequence(QStringLiteral("Ctrl+K")));
    EXPECT_EQ(next.GetAction(QStringLiteral("gamma"))->accel(), QKeySequence(QStringLiteral("Ctrl+Shift+G")));
}

TEST_F(RegistryTest, TextSectionIsTheFallbackAndTheBinaryOneWins)
{
    PR_Preferences::StoreUserPref(
        UT_String("Shortcut"), UT_String("alpha"),
        UT_String(QKeySequence(QStringLiteral("Ctrl+F7")).toString(QKeySequence::NativeText)));
    PR_Preferences::StoreUserPref(UT_String("Shortcut"), UT_String("beta"), UT_String("F8"));
    Action("beta")->setAccel(QKeySequence(QStringLiteral("F9")));
    m_registry.SaveSettings(); // binary values for all three
    PR_Preferences::DeleteUserPref(UT_String("ShortcutBin"), UT_String("alpha"));
    Action("alpha")->setAccel(QKeySequence(QStringLiteral("Ctrl+K")));
    Action("beta")->setAccel(QKeySequence(QStringLiteral("Ctrl+K")));

    m_registry.LoadSettings();
    EXPECT_EQ(Action("alpha")->accel(), QKeySequence(QStringLiteral("Ctrl+F7")));
    EXPECT_EQ(Action("beta")->accel(), QKeySequence(QStringLiteral("F9")));
}

TEST_F(RegistryTest, DamagedStoredShortcutKeepsTheCurrentOne)
{
    PR_Preferences::StoreUserBinaryPref(UT_String("ShortcutBin"), UT_String("alpha"),
                                        std::string("\x00\x00", 2));
    m_registry.LoadSettings();
    EXPECT_EQ(Action("alpha")->accel(), QKeySequence(QStringLiteral("Ctrl+K")));
}

} // namespace shortcuts_test
