// The preferences dialog loaded from its real form under the offscreen platform, over a scratch preferences
// object, a small action registry and a background folder of its own: what each page shows of the stored
// values and writes back on OK (and not on Cancel), the scene-planning validation, the background choice by
// exact file name, what the texture slider releases, the once-a-run restart notice, the folder chooser, and
// the Shortcuts page's refusals, conflicts, override, removal and reset.
#include "PR_PreferencesDlg.h"
#include "BM_PixelMap.h"

#include "GUT_Action.h"
#include "PR_Preferences.h"
#include "PR_PrefsGUI.h"
#include "RM_CoreResource.h"
#include "ScopedTempRoot.h"
#include "UI_ColorLabel.h"
#include "UI_HotKeyButton.h"
#include "UI_OKCancelButtons.h"
#include "UT_Cache.h"
#include "UT_MessageHandler.h"
#include "VS_CanvasObjManager.h"
#include "VS_Shader.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace PR_PreferencesDlgTest
{

struct Message
{
    QString title;
    QString text;
};

class MessageRecorder : public UT_MessageHandler
{
public:
    int HandleMessage(MessageType, UT_String const& title, UT_String const& text, UT_String const&,
                      UT_String const&, UT_String const&) override
    {
        messages.push_back({title.ToQString(), text.ToQString()});
        return 1;
    }
    std::vector<Message> messages;
};

// A canvas object that counts the times its textures are released.
class CountingShader : public VS_Shader
{
public:
    void Draw(CGraphicOps&, VS_ColorTransform*, bool, VS_Vector const&, VS_Vector const&, unsigned) override
    {
    }
    int UsedMemory() const override { return 0; }
    void FlushTexture() override { ++flushes; }
    int flushes = 0;
};

QString s_backgrounds;
UT_String Backgrounds(UT_String const& name)
{
    return name == UT_String("backgrounds/") ? UT_String(s_backgrounds) : UT_String();
}

class PR_PreferencesDlgTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        QDir(m_root.path()).mkpath(QStringLiteral("backgrounds"));
        s_backgrounds = m_root.filePath(QStringLiteral("backgrounds/"));
        RM_CoreResource::SetResourceFolder(UT_String(ZVS_SOURCE_DIR "/Resources"));
        RM_CoreResource::SetSkinResourceResolver(&Backgrounds);
        m_gui = PR_PrefsGUI::GetInstance();
        m_savedGui = {m_gui->m_appBGColor, m_gui->m_useAppBGImage, m_gui->m_appBGImage};
        m_gui->m_useAppBGImage = false;
        m_gui->m_appBGColor = 0xFFFFFF;

        // Global commands in two categories, one with a mnemonic; one of the drawing mode.
        AddAction("fileOpen", "Open &File...", "Ctrl+O", UI_Accelerators::GlobalMode, "File",
                  "Opens a project");
        AddAction("fileSave", "&Save", "Ctrl+S", UI_Accelerators::GlobalMode, "File", "Saves the project");
        AddAction("aaaZoom", "Zoom", "Ctrl+J", UI_Accelerators::GlobalMode, "View", "");
        AddAction("bbbZoom", "Zoom More", "Ctrl+J", UI_Accelerators::GlobalMode, "View", "Zooms more");
        AddAction("brush", "Brush", "Ctrl+B", UI_Accelerators::DrawingMode, "Tools", "The brush");
    }
    void TearDown() override
    {
        m_dialog.reset();
        PR_PreferencesDlg::SetFolderChooser(nullptr);
        m_gui->m_appBGColor = m_savedGui.colour;
        m_gui->m_useAppBGImage = m_savedGui.usePicture;
        m_gui->m_appBGImage = m_savedGui.picture;
        RM_CoreResource::SetSkinResourceResolver(nullptr);
        RM_CoreResource::SetResourceFolder(UT_String());
    }

    void AddAction(char const* id, char const* text, char const* keys, UI_Accelerators::Mode mode,
                   char const* category, char const* description)
    {
        auto* const action = new GUT_Action(QString::fromLatin1(text),
                                            QKeySequence(QString::fromLatin1(keys)), &m_actionOwner, id);
        m_accelerators.Add(QString::fromLatin1(id), mode, QString::fromLatin1(category),
                           QString::fromLatin1(description), action);
    }

    void Open()
    {
        m_dialog =
            std::make_unique<PR_PreferencesDlg>(&m_preferences, &m_accelerators, nullptr, "preferences");
        ASSERT_NE(m_dialog->GetDialog(), nullptr);
    }

    template <class T> T* Find(char const* name) const
    {
        T* const found = m_dialog->GetDialog()->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    void PressOK() { Find<UI_OKCancelButtons>("m_OKCancelButtons")->getOKButton()->click(); }
    void PressCancel() { Find<UI_OKCancelButtons>("m_OKCancelButtons")->getCancelButton()->click(); }

    void Picture(char const* name) const
    {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(QDir(s_backgrounds).filePath(QString::fromLatin1(name)), "PNG"));
    }

    // Chooses a command of the Shortcuts page by its list text and types keys on the hot-key button.
    void Choose(char const* category, char const* command)
    {
        auto* const categories = Find<QComboBox>("m_categoryComboBox");
        categories->setCurrentText(QString::fromLatin1(category));
        emit categories->textActivated(categories->currentText());
        QList<QListWidgetItem*> const found =
            Find<QListWidget>("m_commandListBox")->findItems(QString::fromLatin1(command), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << command;
        Find<QListWidget>("m_commandListBox")->setCurrentItem(found.front());
    }
    void Type(int key, Qt::KeyboardModifiers modifiers)
    {
        auto* const button = Find<UI_HotKeyButton>("m_newShortcutButton");
        button->setChecked(true);
        QTest::keyClick(button, static_cast<Qt::Key>(key), modifiers);
    }
    QString Assigned() { return Find<QTextEdit>("m_currentlyAssignedToTextEdit")->toPlainText(); }
    QKeySequence Keys(char const* id) const
    {
        return m_accelerators.GetAction(QString::fromLatin1(id))->accel();
    }

    QTemporaryDir m_root;
    PR_Preferences m_preferences;
    QObject m_actionOwner;
    UI_Accelerators m_accelerators;
    PR_PrefsGUI* m_gui = nullptr;
    struct
    {
        unsigned colour;
        bool usePicture;
        PL_FileSpec picture;
    } m_savedGui{};
    std::unique_ptr<PR_PreferencesDlg> m_dialog;
    MessageRecorder m_messages;
    UT_MsgHandlerSetter m_setter{&m_messages};
};

TEST_F(PR_PreferencesDlgTest, AnOutOfRangeSceneValueKeepsTheDialogOpenOnTheScenePlanningPage)
{
    m_preferences.m_tension = 0.5f;
    Open();
    auto* const tabs = Find<QTabWidget>("m_tabWidget");
    EXPECT_EQ(tabs->currentIndex(), 0);
    auto* const tension = Find<QLineEdit>("m_defaultTensionEdit");
    EXPECT_EQ(tension->text(), QStringLiteral("0.50"));
    EXPECT_EQ(Find<QLineEdit>("m_defaultBiasEdit")->text(), QStringLiteral("0.00"));
    tension->setText(QStringLiteral("1.5"));
    PressOK();
    ASSERT_EQ(m_messages.messages.size(), 1u);
    EXPECT_EQ(m_messages.messages[0].title, QStringLiteral("Invalid input"));
    EXPECT_EQ(m_messages.messages[0].text,
              QStringLiteral("The value must remain between -1.0 and 1.0.\n[E1109]"));
    EXPECT_EQ(tension->text(), QStringLiteral("0.50"));
    EXPECT_EQ(tabs->currentWidget(), Find<QWidget>("m_scenePlanningPage"));
    EXPECT_NE(m_dialog->Result(), 1);

    // Leaving the page with an empty or unreadable field brings the page and the stored value back.
    for (char const* typed : {"", "abc", "-1.01"})
    {
        m_messages.messages.clear();
        Find<QLineEdit>("m_defaultBiasEdit")->setText(QString::fromLatin1(typed));
        tabs->setCurrentIndex(0);
        ASSERT_EQ(m_messages.messages.size(), 1u) << typed;
        EXPECT_EQ(tabs->currentWidget(), Find<QWidget>("m_scenePlanningPage"));
        EXPECT_EQ(Find<QLineEdit>("m_defaultBiasEdit")->text(), QStringLiteral("0.00"));
    }

    // Values at the ends of the range are accepted.
    m_messages.messages.clear();
    tension->setText(QStringLiteral("-1.0"));
    Find<QLineEdit>("m_defaultContinuityEdit")->setText(QStringLiteral("0.125"));
    PressOK();
    EXPECT_TRUE(m_messages.messages.empty());
    EXPECT_EQ(m_dialog->Result(), 1);
    EXPECT_FLOAT_EQ(m_preferences.m_tension, -1.0f);
    EXPECT_FLOAT_EQ(m_preferences.m_continuity, 0.125f);
}

TEST_F(PR_PreferencesDlgTest, StoredValuesOutsideTheListsShowTheFirstChoiceAndOKStoresIt)
{
    m_preferences.SetPreferredStartup(7);
    m_preferences.m_coordinateUnit = 2;
    m_preferences.SetRendererType(15);
    m_preferences.m_showUnits = false;
    Open();
    auto* const startup = Find<QComboBox>("m_atStartupCombo");
    ASSERT_EQ(startup->count(), 5);
    EXPECT_EQ(startup->currentText(), QStringLiteral("Show Start Page"));
    EXPECT_EQ(Find<QComboBox>("m_coordinateUnitsComboBox")->currentText(), QStringLiteral("centimeters"));
    // Units other than fields are always shown.
    EXPECT_FALSE(Find<QCheckBox>("m_showUnitsCheckBox")->isEnabled());
    EXPECT_TRUE(Find<QCheckBox>("m_showUnitsCheckBox")->isChecked());
    EXPECT_EQ(Find<QComboBox>("rendererType")->currentText(), QStringLiteral("OpenGL"));
    // One renderer leaves nothing to choose.
    EXPECT_TRUE(Find<QComboBox>("rendererType")->isHidden());
    PressOK();
    EXPECT_EQ(m_preferences.PreferredStartup(), 0);
    EXPECT_EQ(m_preferences.m_coordinateUnit, 0);
    EXPECT_EQ(m_preferences.RendererType(), 14);
    EXPECT_TRUE(m_preferences.m_showUnits);
}

TEST_F(PR_PreferencesDlgTest, PagesWriteBackOnOKOnly)
{
    m_preferences.m_templateAuthorName = UT_String("Ann");
    m_preferences.m_oldTimelineSelection = false;
    m_preferences.m_timeMeasurementUnit = 2;
    m_preferences.m_enableOSShade = true;
    m_preferences.m_useStencilForPencils = true;
    m_preferences.m_coordinateUnit = 3;
    for (bool ok : {false, true})
    {
        Open();
        EXPECT_EQ(Find<QLineEdit>("m_userNameEdit")->text(), QStringLiteral("Ann"));
        EXPECT_TRUE(Find<QCheckBox>("m_singleCellSelectionCheckBox")->isChecked());
        EXPECT_EQ(Find<QComboBox>("m_timeMeasurementComboBox")->currentText(),
                  QStringLiteral("Feet and Frames"));
        EXPECT_FALSE(Find<QCheckBox>("_useStencilForPencils")->isChecked());
        EXPECT_TRUE(Find<QCheckBox>("m_showUnitsCheckBox")->isEnabled());
        Find<QLineEdit>("m_userNameEdit")->setText(QStringLiteral("Bob"));
        Find<QCheckBox>("m_singleCellSelectionCheckBox")->setChecked(false);
        Find<QComboBox>("m_atStartupCombo")->setCurrentIndex(2);
        Find<QComboBox>("m_timeMeasurementComboBox")->setCurrentIndex(0);
        Find<QCheckBox>("m_enableColorShadingCheckBox")->setChecked(false);
        Find<QCheckBox>("_useStencilForPencils")->setChecked(true);
        Find<UI_ColorLabel>("m_bonesPixmap")->SetColor(QColor(1, 2, 3));
        if (!ok)
        {
            PressCancel();
            EXPECT_EQ(m_preferences.m_templateAuthorName, UT_String("Ann"));
            EXPECT_FALSE(m_preferences.m_oldTimelineSelection);
            EXPECT_EQ(m_preferences.m_timeMeasurementUnit, 2);
            EXPECT_TRUE(m_preferences.m_enableOSShade);
            continue;
        }
        PressOK();
        EXPECT_EQ(m_preferences.m_templateAuthorName, UT_String("Bob"));
        EXPECT_TRUE(m_preferences.m_oldTimelineSelection);
        EXPECT_EQ(m_preferences.PreferredStartup(), 2);
        EXPECT_EQ(m_preferences.m_timeMeasurementUnit, 1);
        EXPECT_FALSE(m_preferences.m_enableOSShade);
        EXPECT_FALSE(m_preferences.m_useStencilForPencils);
        // The bone colour is the skeletons' colour too; red is kept in the low byte.
        EXPECT_EQ(m_preferences.GetLevelTypeColor(AS_DopeSheetLevelType::eBone), 0x030201u);
        EXPECT_EQ(m_preferences.GetLevelTypeColor(AS_DopeSheetLevelType::eSkeleton), 0x030201u);
    }
}

TEST_F(PR_PreferencesDlgTest, TheStoredPictureIsFoundByItsExactName)
{
    Picture("bg(1).png");
    Picture("plain.png");
    Picture("Zeta.png");
    {
        QFile broken(QDir(s_backgrounds).filePath(QStringLiteral("broken.png")));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("no picture");
    }
    struct Case
    {
        char const* stored;
        int selected;
    };
    // Listed without case: bg(1).png, plain.png, Zeta.png, then the white colour; broken.png is not offered.
    Case const cases[] = {{"bg(1).png", 0}, {"plain.png", 1}, {"Zeta.png", 2}, {".", 0}, {"bg.1..png", 0}};
    for (Case const& c : cases)
    {
        m_gui->m_useAppBGImage = true;
        m_gui->m_appBGImage =
            PL_FileSpec(UT_String(QDir(s_backgrounds).filePath(QString::fromLatin1(c.stored))));
        Open();
        auto* const list = Find<QComboBox>("_backgroundCombo");
        ASSERT_EQ(list->count(), 4);
        EXPECT_EQ(list->currentIndex(), c.selected) << c.stored;
        m_dialog.reset();
    }

    // A colour other than white selects nothing: the first picture stays current, and OK takes it.
    m_gui->m_useAppBGImage = false;
    m_gui->m_appBGColor = 0x123456;
    Open();
    EXPECT_EQ(Find<QComboBox>("_backgroundCombo")->currentIndex(), 0);
    PressOK();
    EXPECT_TRUE(m_gui->m_useAppBGImage);
    EXPECT_EQ(m_gui->m_appBGImage.GetFilePath().ToQString(),
              QDir(s_backgrounds).absoluteFilePath(QStringLiteral("bg(1).png")));

    // The white colour item.
    m_gui->m_appBGColor = 0xFFFFFF;
    m_gui->m_useAppBGImage = false;
    Open();
    EXPECT_EQ(Find<QComboBox>("_backgroundCombo")->currentIndex(), 3);
    Find<QComboBox>("_backgroundCombo")->setCurrentIndex(3);
    m_gui->m_appBGColor = 0;
    PressOK();
    EXPECT_FALSE(m_gui->m_useAppBGImage);
    EXPECT_EQ(m_gui->m_appBGColor, 0xFFFFFFu);
}

TEST_F(PR_PreferencesDlgTest, TexturesAreReleasedOnlyWhenTheResolutionChanged)
{
    auto* const shader = new CountingShader;
    SmPtr<VS_Shader> const held(shader);
    VS_CanvasObjId const id = VS_CanvasObjIdFriend::GetUniqueId();
    ASSERT_TRUE(VS_CanvasObjManager::Instance()->AddCanvasObj(id, held, 1.0f));
    m_preferences.m_bitmapResolutionSliderValue = 1;
    struct Case
    {
        std::vector<int> moves;
        int flushes;
        char const* label;
    };
    Case const cases[] = {{{3, 1}, 0, "(400x400)"}, {{3}, 1, "(600x600)"}};
    // The cache's folders go below a private temporary folder.
    test_support::ScopedTempRoot const temporary;
    for (Case const& c : cases)
    {
        m_preferences.m_bitmapResolutionSliderValue = 1;
        shader->flushes = 0;
        // The bitmaps' shared cache file, holding one buffer.
        BM_PixelMap<BM_PixelRgba32> bitmap(4, 4, BM_Bitmap::OwnerPersData(0x001));
        UT_Cache::Instance()->WriteUsingSingleFileInCacheWithoutFreeing(&bitmap.GetPixelBuffer());
        UT_Cache::UT_CachedObjInfo const* const record =
            UT_Cache::Instance()->FindRecord(&bitmap.GetPixelBuffer());
        ASSERT_NE(record, nullptr);
        QString const shared = record->currentPath.ToQString();
        ASSERT_TRUE(QFileInfo::exists(shared));
        Open();
        auto* const slider = Find<QSlider>("m_texturesImagesSlider");
        EXPECT_EQ(Find<QLabel>("_maxResolutionLabel")->text(), QStringLiteral("(400x400)"));
        for (int const position : c.moves)
            slider->setValue(position);
        EXPECT_EQ(Find<QLabel>("_maxResolutionLabel")->text(), QString::fromLatin1(c.label));
        PressOK();
        EXPECT_EQ(shader->flushes, c.flushes);
        EXPECT_EQ(QFileInfo::exists(shared), c.flushes == 0)
            << "the shared cache file goes with the textures";
        EXPECT_EQ(m_preferences.m_bitmapResolutionSliderValue, c.moves.back());
    }
    VS_CanvasObjManager::Instance()->RemoveCanvasObj(id);
}

TEST_F(PR_PreferencesDlgTest, TheMemoryPercentageChangesAtOnceAndTheRestartNoticeComesOnce)
{
    m_preferences.SetMaximumBitmapMemoryPercent(20);
    Open();
    EXPECT_TRUE(Find<QLabel>("_memUsageLabel")->text().startsWith(QStringLiteral("(~ ")));
    Find<QSlider>("m_bitmapMemoryUsageSlider")->setValue(35);
    EXPECT_EQ(Find<QLabel>("_memUsageLabel")->text(),
              QStringLiteral("(~%1 MB)").arg(PR_Preferences::GetMaximumBitmapMemory(35) / 1000000));
    PressCancel();
    EXPECT_EQ(m_preferences.GetMaximumBitmapMemoryPercent(), 35);

    // Once in the run, whatever the dialog.
    for (int run = 0; run < 2; ++run)
    {
        Open();
        Find<QCheckBox>("m_useFSAACheckBox")->click();
        Find<QCheckBox>("m_useFSAACheckBox")->click();
        PressCancel();
    }
    int notices = 0;
    for (Message const& message : m_messages.messages)
        notices +=
            message.text == QStringLiteral("This change only takes effect after restarting the application.");
    EXPECT_EQ(notices, 1);
}

TEST_F(PR_PreferencesDlgTest, TheLibraryFolderChangesOnOKOnlyAndACancelledChooserChangesNothing)
{
    QString const before = m_root.filePath(QStringLiteral("before"));
    QString const after = m_root.filePath(QStringLiteral("after"));
    m_preferences.m_globalTemplatePath = PL_FileSpec(UT_String(before));
    QString offered;
    QString answer;
    PR_PreferencesDlg::SetFolderChooser(
        [&](QWidget*, QString const& start)
        {
            offered = start;
            return answer;
        });
    Open();
    QString const shown = Find<QLineEdit>("m_globalLibraryEdit")->text();
    Find<QPushButton>("m_globalLibraryBrowseButton")->click();
    EXPECT_EQ(offered, before);
    EXPECT_EQ(Find<QLineEdit>("m_globalLibraryEdit")->text(), shown);
    EXPECT_TRUE(m_messages.messages.empty());

    answer = after;
    Find<QPushButton>("m_globalLibraryBrowseButton")->click();
    EXPECT_NE(Find<QLineEdit>("m_globalLibraryEdit")->text(), shown);
    ASSERT_EQ(m_messages.messages.size(), 1u);
    EXPECT_EQ(m_messages.messages[0].title, QStringLiteral("Zorvane Studio"));
    EXPECT_EQ(m_messages.messages[0].text,
              QStringLiteral("This change will be applied to all new animation sets."));
    EXPECT_EQ(m_preferences.m_globalTemplatePath.GetFilePath().ToQString(), before);
    PressOK();
    EXPECT_EQ(m_preferences.m_globalTemplatePath.GetFilePath().ToQString(), after);
}

TEST_F(PR_PreferencesDlgTest, TheShortcutsPageListsGlobalCommandsByCategoryWithoutMnemonics)
{
    Open();
    auto* const categories = Find<QComboBox>("m_categoryComboBox");
    ASSERT_EQ(categories->count(), 2);
    EXPECT_EQ(categories->itemText(0), QStringLiteral("File"));
    EXPECT_EQ(categories->itemText(1), QStringLiteral("View"));
    auto* const commands = Find<QListWidget>("m_commandListBox");
    ASSERT_EQ(commands->count(), 2);
    EXPECT_EQ(commands->item(0)->text(), QStringLiteral("Open File..."));
    EXPECT_EQ(commands->item(1)->text(), QStringLiteral("Save"));
    EXPECT_EQ(commands->currentRow(), 0);
    EXPECT_EQ(Find<QLabel>("m_descriptionLabel")->text(), QStringLiteral("Opens a project"));
    EXPECT_EQ(Find<QLabel>("m_currentKeyLabel")->text(),
              QKeySequence(QStringLiteral("Ctrl+O")).toString(QKeySequence::NativeText));
    EXPECT_FALSE(Find<QPushButton>("m_shortcutOverrideButton")->isEnabled());
}

TEST_F(PR_PreferencesDlgTest, ProhibitedKeysAreRefusedAndChangeNothing)
{
    Open();
    Choose("File", "Save");
    struct Case
    {
        int key;
        Qt::KeyboardModifiers modifiers;
    };
    for (Case const c : {Case{Qt::Key_Q, Qt::ControlModifier}, Case{Qt::Key_Comma, Qt::ControlModifier},
                         Case{Qt::Key_Left, Qt::NoModifier}, Case{Qt::Key_Down, Qt::NoModifier}})
    {
        Type(c.key, c.modifiers);
        EXPECT_EQ(Assigned(), QStringLiteral("Cant map to this key")) << c.key;
        EXPECT_EQ(m_dialog->EditedKeySequences().at(QStringLiteral("fileSave")).first,
                  QKeySequence(QStringLiteral("Ctrl+S")));
    }
    PressOK();
    EXPECT_EQ(Keys("fileSave"), QKeySequence(QStringLiteral("Ctrl+S")));
}

TEST_F(PR_PreferencesDlgTest, OfTwoHoldersTheFirstByIdIsNamedAndLosesTheKeysOnOverride)
{
    Open();
    Choose("File", "Save");
    // Its own keys: no conflict.
    Type(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(Assigned().isEmpty());
    EXPECT_FALSE(Find<QPushButton>("m_shortcutOverrideButton")->isEnabled());

    Type(Qt::Key_J, Qt::ControlModifier);
    // "aaaZoom" has no description: its text names it.
    EXPECT_EQ(Assigned(), QStringLiteral("Zoom"));
    EXPECT_EQ(m_dialog->ConflictingCommand(), QStringLiteral("aaaZoom"));
    EXPECT_TRUE(Find<QPushButton>("m_shortcutOverrideButton")->isEnabled());
    EXPECT_EQ(m_dialog->EditedKeySequences().at(QStringLiteral("fileSave")).first,
              QKeySequence(QStringLiteral("Ctrl+S")));
    Find<QPushButton>("m_shortcutOverrideButton")->click();
    EXPECT_FALSE(Find<QPushButton>("m_shortcutOverrideButton")->isEnabled());
    EXPECT_TRUE(m_dialog->ConflictingCommand().isEmpty());

    // A command of another mode holding the keys conflicts with a global one too.
    Type(Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(Assigned(), QStringLiteral("The brush"));
    Choose("File", "Save");
    EXPECT_TRUE(Assigned().isEmpty());

    PressOK();
    EXPECT_EQ(Keys("fileSave"), QKeySequence(QStringLiteral("Ctrl+J")));
    EXPECT_TRUE(Keys("aaaZoom").isEmpty());
    EXPECT_EQ(Keys("bbbZoom"), QKeySequence(QStringLiteral("Ctrl+J")));
    EXPECT_EQ(Keys("brush"), QKeySequence(QStringLiteral("Ctrl+B")));
}

TEST_F(PR_PreferencesDlgTest, ResetAllThenCancelChangesNoActionAndRemoveThenOKClearsTheShortcut)
{
    m_accelerators.GetAction(QStringLiteral("fileOpen"))
        ->setAccel(QKeySequence(QStringLiteral("Ctrl+Shift+O")));
    Open();
    Find<QPushButton>("m_resetAllButton")->click();
    EXPECT_EQ(m_dialog->EditedKeySequences().at(QStringLiteral("fileOpen")).first,
              QKeySequence(QStringLiteral("Ctrl+O")));
    EXPECT_EQ(Find<QLabel>("m_currentKeyLabel")->text(),
              QKeySequence(QStringLiteral("Ctrl+O")).toString(QKeySequence::NativeText));
    PressCancel();
    EXPECT_EQ(Keys("fileOpen"), QKeySequence(QStringLiteral("Ctrl+Shift+O")));

    Open();
    Choose("File", "Save");
    Find<QPushButton>("m_removeButton")->click();
    EXPECT_EQ(Find<QLabel>("m_currentKeyLabel")->text(), QStringLiteral("None"));
    PressOK();
    EXPECT_TRUE(Keys("fileSave").isEmpty());
    EXPECT_EQ(Keys("fileOpen"), QKeySequence(QStringLiteral("Ctrl+Shift+O")));
}

// Each page as the user sees it, against checked-in pictures, with DejaVu fonts. Regenerate them after an
// intended change with ZVS_WRITE_SCREENSHOT_REFERENCES=1 and --gtest_filter=*PagesLookAsTheReferences*.
TEST_F(PR_PreferencesDlgTest, PagesLookAsTheReferences)
{
    QFont const previous = QApplication::font();
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    // What a first start shows, but for a library folder that does not depend on the test's home folder.
    m_preferences.ResetToDefaults();
    m_preferences.SetMaximumBitmapMemoryPercent(20);
    m_preferences.m_globalTemplatePath = PL_FileSpec(UT_String("/Users/Shared/Zorvane Studio/Libraries"));
    AddAction("editUndo", "&Undo", "Ctrl+Z", UI_Accelerators::GlobalMode, "Edit", "Undoes the last change");
    Open();
    QDialog* const dialog = m_dialog->GetDialog();
    dialog->resize(560, 520);
    dialog->show();
    auto* const tabs = Find<QTabWidget>("m_tabWidget");
    bool const write = qEnvironmentVariableIsSet("ZVS_WRITE_SCREENSHOT_REFERENCES");
    for (int page = 0; page < tabs->count(); ++page)
    {
        tabs->setCurrentIndex(page);
        // A loaded machine can show the page before its layout has settled: take the picture once two grabs
        // in a row agree.
        QImage actual;
        for (int attempt = 0; attempt < 50; ++attempt)
        {
            QApplication::processEvents();
            QImage const grabbed = dialog->grab().toImage().convertToFormat(QImage::Format_ARGB32);
            if (grabbed == actual)
                break;
            actual = grabbed;
            QTest::qWait(20);
        }
        QString const name = QStringLiteral("preferences_%1.png").arg(tabs->widget(page)->objectName());
        QString const reference = QStringLiteral(ZVS_TEST_DATA_DIR "/") + name;
        if (write)
        {
            actual.save(reference);
            continue;
        }
        QImage const expected = QImage(reference).convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(expected.size(), actual.size()) << name.toStdString();
        long differing = 0;
        QImage difference(actual.size(), QImage::Format_RGB32);
        difference.fill(Qt::black);
        for (int y = 0; y < actual.height(); ++y)
            for (int x = 0; x < actual.width(); ++x)
            {
                QRgb const a = actual.pixel(x, y);
                QRgb const e = expected.pixel(x, y);
                int const d = std::max({std::abs(qRed(a) - qRed(e)), std::abs(qGreen(a) - qGreen(e)),
                                        std::abs(qBlue(a) - qBlue(e)), std::abs(qAlpha(a) - qAlpha(e))});
                if (d > 8)
                {
                    ++differing;
                    difference.setPixel(x, y, qRgb(255, 0, 0));
                }
            }
        if (differing > actual.width() * actual.height() / 200)
        {
            actual.save(QDir::current().filePath(name + QStringLiteral("-actual.png")));
            difference.save(QDir::current().filePath(name + QStringLiteral("-difference.png")));
            ADD_FAILURE() << differing << " pixels differ from " << name.toStdString();
        }
    }
    dialog->hide();
    QApplication::setFont(previous);
}

} // namespace PR_PreferencesDlgTest
