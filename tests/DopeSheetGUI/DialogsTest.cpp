// The exposure sheet's dialogs on their real forms: every named object is found, typed names are checked as
// the user types and on OK, the counts of the advanced cycle, the keying passes, the vectoriser's settings,
// the template-update choices and the lip-sync mapping.
#include "AS_CellIteratorObservable.h"
#include "AS_DrawingLevelObj.h"
#include "BM_Bitmap.h"
#include "CAddLevelDlg.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CLipSyncProgress.h"
#include "DD_DrawingUpdateInfo.h"
#include "DS_AdvancedColumnateDlg.h"
#include "DS_ImportKeyingDlg.h"
#include "DS_ImportVectorizeDlg.h"
#include "DS_SmallDialogs.h"
#include "DS_ValidateDrawingsDlg.h"
#include "LipSyncMappingDlg.h"
#include "PL_FileSpec.h"
#include "RM_CoreResource.h"
#include "SheetFixture.h"
#include "UI_OKCancelButtons.h"
#include "UT_ImageServices.h"
#include "UT_MessageHandler.h"
#include "UT_UndoRedoManager.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGraphicsView>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace dialogs_test
{

using sheet_test::Sheet;

// Records every message box and answers it with its default button.
class Messages : public UT_MessageHandler
{
public:
    int HandleMessage(MessageType type, UT_String const& title, UT_String const& text, UT_String const&,
                      UT_String const&, UT_String const&) override
    {
        m_types.push_back(type);
        m_titles.push_back(title.ToQString());
        m_texts.push_back(text.ToQString());
        return 1;
    }
    QString Last() const { return m_texts.empty() ? QString() : m_texts.back(); }
    std::vector<MessageType> m_types;
    std::vector<QString> m_titles;
    std::vector<QString> m_texts;
};

class DialogTest : public ::testing::Test
{
protected:
    DialogTest()
    {
        RM_CoreResource::SetResourceFolder(UT_String(QStringLiteral(ZVS_SOURCE_DIR "/Resources")));
    }
    ~DialogTest() override { RM_CoreResource::SetResourceFolder(UT_String()); }
    Messages messages;
    UT_MsgHandlerSetter setter{&messages};
};

template <typename T> T* Child(UI_DialogController& dialog, char const* name)
{
    return dialog.GetDialog() ? dialog.GetDialog()->findChild<T*>(QString::fromLatin1(name)) : nullptr;
}

// A form of the exposure sheet and the objects its dialog looks up, by name and class.
struct FormCase
{
    char const* form;
    std::vector<std::pair<char const*, char const*>> objects;
};

std::vector<FormCase> const kForms = {
    {"forms/DS_ExposureDlg.ui", {{"m_framesEdit", "QSpinBox"}, {"m_OKCancelButtons", "UI_OKCancelButtons"}}},
    {"forms/DS_CreateCellDlg.ui",
     {{"m_numberEdit", "QSpinBox"},
      {"m_namedCheckBox", "QCheckBox"},
      {"m_inAllElementsCheckBox", "QCheckBox"},
      {"m_beforeButton", "QRadioButton"},
      {"m_afterButton", "QRadioButton"},
      {"m_buttonGroup1", "QGroupBox"},
      {"m_OKCancelButtons", "UI_OKCancelButtons"}}},
    {"forms/DS_CreateCycleDlg.ui",
     {{"m_cycleEdit", "QSpinBox"}, {"m_OKCancelButtons", "UI_OKCancelButtons"}}},
    {"forms/DS_ExtendExposureDlg.ui",
     {{"m_frameEdit", "QSpinBox"}, {"m_OKCancelButtons", "UI_OKCancelButtons"}}},
    {"forms/DS_AnnotationDlg.ui",
     {{"m_annotationEdit", "QTextEdit"}, {"m_OKCancelButtons", "UI_OKCancelButtons"}}},
    {"forms/DS_RenameCellDlg.ui",
     {{"m_nameLabel", "QLabel"}, {"m_nameEdit", "QLineEdit"}, {"m_OKCancelButtons", "UI_OKCancelButtons"}}},
    {"forms/DS_RenameDlg.ui", {{"m_nameEdit", "QLineEdit"}, {"m_OKCancelButtons", "UI_OKCancelButtons"}}},
    {"forms/DS_AddLevelDlg.ui",
     {{"m_typeComboBox", "QComboBox"},
      {"m_nameEdit", "QLineEdit"},
      {"m_numberEdit", "QSpinBox"},
      {"m_OKCancelButtons", "UI_OKCancelButtons"}}},
    {"forms/DS_AdvancedColumnateDlg.ui",
     {{"m_fromPreviewLabel", "QLabel"},
      {"m_fromSlider", "QSlider"},
      {"m_fromMediaLabel", "QLabel"},
      {"m_fromNameEdit", "QLineEdit"},
      {"m_toPreviewLabel", "QLabel"},
      {"m_toSlider", "QSlider"},
      {"m_toMediaLabel", "QLabel"},
      {"m_toNameEdit", "QLineEdit"},
      {"m_exposeEachEdit", "QLineEdit"},
      {"m_exposeLastEdit", "QLineEdit"},
      {"m_loopsButtonGroup", "QGroupBox"},
      {"m_noneRadioButton", "QRadioButton"},
      {"m_continuousRadioButton", "QRadioButton"},
      {"m_forwardBackwardRadioButton", "QRadioButton"},
      {"m_loopCountEdit", "QLineEdit"},
      {"m_frameCountEdit", "QLineEdit"},
      {"m_whereButtonGroup", "QGroupBox"},
      {"m_overwriteRadioButton", "QRadioButton"},
      {"m_insertRadioButton", "QRadioButton"},
      {"m_OKCancelButtons", "UI_OKCancelButtons"}}},
    {"forms/DS_ImportKeyingDlg.ui",
     {{"_previewGV", "QGraphicsView"},
      {"_zoomInBtn", "QPushButton"},
      {"_zoomOutBtn", "QPushButton"},
      {"_filesTxt", "QLineEdit"},
      {"_browseBtn", "QPushButton"},
      {"_pickColourToolButton", "QToolButton"},
      {"_pickedColour", "UI_ColorLabel"},
      {"_keyingTypeComboBox", "QComboBox"},
      {"_effectComboBox", "QComboBox"},
      {"_matteCheckBox", "QCheckBox"},
      {"_lumaCorrection", "QCheckBox"},
      {"_damier", "QCheckBox"},
      {"_lblMinimum", "QLabel"},
      {"_lblIntensity", "QLabel"},
      {"_lblMaximum", "QLabel"},
      {"_effectFilterIntensityCB", "QComboBox"},
      {"_minimumSlider", "QSlider"},
      {"_maximumSlider", "QSlider"},
      {"_previousImageButton", "QPushButton"},
      {"_nextImageButton", "QPushButton"},
      {"_applyAllButton", "QPushButton"},
      {"_lblCurrentImage", "QLabel"},
      {"_lblImageTitle", "QLabel"},
      {"m_OKCancelButtons", "UI_OKCancelButtons"}}},
    {"forms/DS_ImportVectorizeDlg.ui",
     {{"m_filtersGroup", "QGroupBox"},
      {"m_noFilterButton", "QRadioButton"},
      {"m_mean5Button", "QRadioButton"},
      {"m_mean9Button", "QRadioButton"},
      {"m_highpassButton", "QRadioButton"},
      {"m_sharpeningButton", "QRadioButton"},
      {"m_thresholdEdit", "QSpinBox"},
      {"_vectTypeGroup", "QGroupBox"},
      {"_blackNWhiteRBtn", "QRadioButton"},
      {"_withTextureRBtn", "QRadioButton"},
      {"_filesSelectionGroup", "QGroupBox"},
      {"_filesTxt", "QLineEdit"},
      {"_browseBtn", "QPushButton"},
      {"_previewGV", "QGraphicsView"},
      {"_previewBtn", "QPushButton"},
      {"_zoomInBtn", "QPushButton"},
      {"_zoomOutBtn", "QPushButton"},
      {"m_OKCancelButtons", "UI_OKCancelButtons"}}},
    {"forms/DS_ValidateDrawingDlg.ui",
     {{"m_listView", "QTreeWidget"},
      {"m_clearAllButton", "QPushButton"},
      {"m_selectAllButton", "QPushButton"},
      {"m_updateColorsCheckBox", "QCheckBox"},
      {"m_OKCancelButtons", "UI_OKCancelButtons"}}},
    {"forms/LS_MappingDlg.ui",
     {{"m_soundPixmapLabel", "QLabel"},
      {"m_soundEdit", "QLineEdit"},
      {"m_destinationPixmapLabel", "QLabel"},
      {"m_destinationComboBox", "QComboBox"},
      {"m_aPixmapLabel", "QLabel"},
      {"m_aEdit", "QLineEdit"},
      {"m_bPixmapLabel", "QLabel"},
      {"m_bEdit", "QLineEdit"},
      {"m_cPixmapLabel", "QLabel"},
      {"m_cEdit", "QLineEdit"},
      {"m_dPixmapLabel", "QLabel"},
      {"m_dEdit", "QLineEdit"},
      {"m_ePixmapLabel", "QLabel"},
      {"m_eEdit", "QLineEdit"},
      {"m_fPixmapLabel", "QLabel"},
      {"m_fEdit", "QLineEdit"},
      {"m_gPixmapLabel", "QLabel"},
      {"m_gEdit", "QLineEdit"},
      {"m_xPixmapLabel", "QLabel"},
      {"m_xEdit", "QLineEdit"},
      {"m_OKCancelButtons", "UI_OKCancelButtons"}}},
};

TEST_F(DialogTest, EveryFormLoadsAsADialogWithEveryObjectItsDialogLooksUp)
{
    for (FormCase const& form : kForms)
    {
        UI_DialogController controller(nullptr, "form");
        controller.LoadDialog(form.form, nullptr, true);
        ASSERT_NE(controller.GetDialog(), nullptr) << form.form;
        for (auto const& [name, className] : form.objects)
        {
            QObject* const object = controller.GetDialog()->findChild<QObject*>(QString::fromLatin1(name));
            ASSERT_NE(object, nullptr) << form.form << " " << name;
            EXPECT_TRUE(object->inherits(className))
                << form.form << " " << name << " is " << object->metaObject()->className();
        }
    }
    EXPECT_TRUE(messages.m_texts.empty()) << messages.Last().toStdString();
}

TEST_F(DialogTest, TheNameValidatorLetsThroughWhatCanStillBecomeANameOfTwoToTwentyCharacters)
{
    std::unique_ptr<QValidator> const validator(DS_MakeNameValidator(nullptr));
    struct Case
    {
        QString text;
        QValidator::State state;
    };
    Case const cases[] = {
        {QStringLiteral("Peg"), QValidator::Acceptable},
        {QStringLiteral("a b"), QValidator::Acceptable},
        {QString(20, QLatin1Char('x')), QValidator::Acceptable},
        {QStringLiteral("a"), QValidator::Intermediate},
        {QStringLiteral("ab "), QValidator::Intermediate},
        {QString(21, QLatin1Char('x')), QValidator::Invalid},
        {QStringLiteral(" a"), QValidator::Invalid},
        {QStringLiteral("a.b"), QValidator::Invalid},
        {QStringLiteral("a|b"), QValidator::Invalid},
        {QStringLiteral("a\"b"), QValidator::Invalid},
        {QStringLiteral("a\\b"), QValidator::Invalid},
    };
    for (Case const& c : cases)
    {
        QString text = c.text;
        int position = 0;
        EXPECT_EQ(validator->validate(text, position), c.state) << c.text.toStdString();
    }
}

TEST_F(DialogTest, ACellNameOfTwentyOneCharactersCannotBeTypedAndOneCharacterIsAcceptedOnOK)
{
    CRenameCellDlg dialog(true, nullptr);
    auto* const edit = Child<QLineEdit>(dialog, "m_nameEdit");
    ASSERT_NE(edit, nullptr);
    dialog.SetName(UT_String());
    QTest::keyClicks(edit, QString(21, QLatin1Char('k')));
    EXPECT_EQ(edit->text(), QString(20, QLatin1Char('k')));

    dialog.SetName(UT_String("q"));
    dialog.Accept();
    EXPECT_EQ(dialog.Result(), 1);
    EXPECT_TRUE(messages.m_texts.empty());
}

TEST_F(DialogTest, CellAndElementNamesAreTrimmedAndRefusedWithTheirOwnMessages)
{
    Sheet sheet(0);
    sheet.AddLevel("Peg");
    sheet.AddLevel("Rain");

    struct Case
    {
        bool element;
        char const* current;
        char const* typed;
        char const* message; // null: accepted
        char const* left;    // the edit's text afterwards
    };
    Case const cases[] = {
        {false, "d1", "   ", "The name of the cell cannot be empty.\n[E1074]", ""},
        {false, "d1", " a*b ", "Invalid character : \\ / : * ? lt; > \" | .\n[E1073]", "a*b"},
        {false, "d1", " d2 ", nullptr, "d2"},
        {true, "Peg", "PEG", nullptr, "PEG"},
        {true, "Peg", "rain", "The new element name already exists.\n[E1075]", "rain"},
        {true, "Peg", "  ", "The name of the cell cannot be empty.\n[E1077]", ""},
        {true, "Peg", "a:b", "Invalid character : \\ / : * ? lt; > \" | .\n[E1076]", "a:b"},
        {true, "Peg", " Snow ", nullptr, "Snow"},
    };
    for (Case const& c : cases)
    {
        messages.m_texts.clear();
        messages.m_titles.clear();
        std::unique_ptr<UI_DialogController> dialog;
        if (c.element)
        {
            auto rename = std::make_unique<CRenameDlg>(UT_String("Rename Element"), nullptr);
            rename->Attach(sheet.scene);
            rename->SetName(UT_String(c.current));
            dialog = std::move(rename);
        }
        else
        {
            auto rename = std::make_unique<CRenameCellDlg>(true, nullptr);
            rename->SetName(UT_String(c.current));
            dialog = std::move(rename);
        }
        auto* const edit = Child<QLineEdit>(*dialog, "m_nameEdit");
        ASSERT_NE(edit, nullptr);
        // Typed past the validator, as a paste of refused text would be checked on OK.
        edit->setValidator(nullptr);
        edit->setText(QString::fromLatin1(c.typed));
        dialog->SetResult(-1);
        QMetaObject::invokeMethod(dialog.get(), "Accept");
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.left)) << c.typed;
        if (c.message)
        {
            EXPECT_EQ(dialog->Result(), -1) << c.typed;
            ASSERT_EQ(messages.m_texts.size(), 1u) << c.typed;
            EXPECT_EQ(messages.m_texts[0], QString::fromLatin1(c.message));
            EXPECT_EQ(messages.m_titles[0], QStringLiteral("Error"));
        }
        else
        {
            EXPECT_EQ(dialog->Result(), 1) << c.typed;
            EXPECT_TRUE(messages.m_texts.empty()) << c.typed << ": " << messages.Last().toStdString();
        }
    }
}

TEST_F(DialogTest, TheRenameCellDialogSpeaksOfImagesWithoutDrawingNames)
{
    CRenameCellDlg images(false, nullptr);
    EXPECT_EQ(images.GetDialog()->windowTitle(), QStringLiteral("Rename Image"));
    EXPECT_EQ(Child<QLabel>(images, "m_nameLabel")->text(), QStringLiteral("Image Name:"));
    CRenameCellDlg drawings(true, nullptr);
    EXPECT_NE(drawings.GetDialog()->windowTitle(), QStringLiteral("Rename Image"));
    CRenameDlg element(UT_String("Rename Element"), nullptr);
    EXPECT_EQ(element.GetDialog()->windowTitle(), QStringLiteral("Rename Element"));
}

TEST_F(DialogTest, TheExtendExposureDialogAcceptsFramesAfterTheFirstAndBoundsItsMaximum)
{
    DS_ExtendExposureDlg dialog(9, nullptr);
    DS_ExtendExposureDlgInterface& asked = dialog;
    asked.SetFrame(9);
    dialog.SetResult(-1);
    dialog.Accept();
    EXPECT_EQ(dialog.Result(), -1);
    ASSERT_EQ(messages.m_texts.size(), 1u);
    EXPECT_EQ(messages.m_texts[0], QStringLiteral("Frame number must be greater or equal to 10.\n[E1070]"));
    EXPECT_EQ(messages.m_types[0], UT_MessageHandler::eWarning);
    asked.SetFrame(10);
    dialog.Accept();
    EXPECT_EQ(asked.Result(), 1);
    EXPECT_EQ(asked.GetFrame(), 10);

    auto* const box = Child<QSpinBox>(dialog, "m_frameEdit");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->maximum(), 16000);
    dialog.setMaxValue(0);
    EXPECT_EQ(box->maximum(), 1);
    dialog.setMaxValue(20000);
    EXPECT_EQ(box->maximum(), 16000);
    dialog.setMaxValue(250);
    EXPECT_EQ(box->maximum(), 250);
    asked.setFirstFrame(0);
    EXPECT_EQ(dialog.GetLowestFrame(), 1);
}

TEST_F(DialogTest, TheNumberDialogsHoldTheirRanges)
{
    CExposureDialog exposure(nullptr);
    exposure.SetFrames(1500);
    EXPECT_EQ(exposure.GetFrames(), 999);
    exposure.SetFrames(0);
    EXPECT_EQ(exposure.GetFrames(), 1);
    DS_CreateCycleDlg cycle(nullptr);
    EXPECT_EQ(cycle.GetCycle(), 2);
    auto* const cycles = Child<QSpinBox>(cycle, "m_cycleEdit");
    cycles->setValue(500);
    EXPECT_EQ(cycle.GetCycle(), 100);
    CCreateCellDialog cells(true, nullptr);
    EXPECT_EQ(cells.GetNumber(), 1);
    EXPECT_TRUE(cells.GetBefore());
    cells.SetBefore(false);
    EXPECT_FALSE(cells.GetBefore());
    EXPECT_TRUE(Child<QRadioButton>(cells, "m_afterButton")->isChecked());
}

TEST_F(DialogTest, AThreeLineAnnotationComesBackAsOneLine)
{
    DS_AnnotationDlg dialog(nullptr);
    dialog.SetAnnotation(UT_String("  first line\nsecond\t\tline \n\n third  "));
    EXPECT_EQ(dialog.GetAnnotation().ToQString(), QStringLiteral("first line second line third"));
}

TEST_F(DialogTest, InsertingInAllElementsNeverMakesNamedCellsAndGivesTheChoiceBack)
{
    CCreateCellDialog allowed(true, nullptr);
    auto* const named = Child<QCheckBox>(allowed, "m_namedCheckBox");
    auto* const all = Child<QCheckBox>(allowed, "m_inAllElementsCheckBox");
    ASSERT_TRUE(named && all);
    EXPECT_TRUE(named->isChecked());
    EXPECT_TRUE(named->isEnabled());
    all->setChecked(true);
    EXPECT_FALSE(named->isChecked());
    EXPECT_FALSE(named->isEnabled());
    EXPECT_TRUE(allowed.GetInAllElements());
    all->setChecked(false);
    EXPECT_TRUE(named->isChecked());
    EXPECT_TRUE(named->isEnabled());

    CCreateCellDialog refused(false, nullptr);
    auto* const refusedNamed = Child<QCheckBox>(refused, "m_namedCheckBox");
    auto* const refusedAll = Child<QCheckBox>(refused, "m_inAllElementsCheckBox");
    for (bool on : {true, false, true})
    {
        refusedAll->setChecked(on);
        EXPECT_FALSE(refusedNamed->isChecked());
        EXPECT_FALSE(refusedNamed->isEnabled());
    }
}

TEST_F(DialogTest, TheAddElementDialogChecksTheNumberFirstThenTheName)
{
    Sheet sheet(0);
    sheet.AddLevel("Rain");
    CAddLevelDlg dialog(nullptr);
    dialog.Attach(sheet.scene);
    struct Case
    {
        int number;
        char const* name;
        char const* message;
        char const* left;
    };
    Case const cases[] = {
        {99, "Snow", nullptr, "Snow"},
        {100, "", "Maximum amount is 99.\n[E1054]", ""},
        {1, "  ", "The name of the element cannot be empty.\n[E1055]", ""},
        {1, "a/b", "Invalid character : \\ / : * ? lt; > \" | .\n[E1056]", "a/b"},
        {1, " RAIN ", "The new element name already exists.\n[E1057]", "RAIN"},
    };
    auto* const edit = Child<QLineEdit>(dialog, "m_nameEdit");
    ASSERT_NE(edit, nullptr);
    edit->setValidator(nullptr);
    for (Case const& c : cases)
    {
        messages.m_texts.clear();
        dialog.SetResult(-1);
        dialog.SetNumber(c.number);
        dialog.SetName(UT_String(c.name));
        dialog.Accept();
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.left));
        if (c.message)
        {
            EXPECT_EQ(dialog.Result(), -1) << c.name;
            ASSERT_EQ(messages.m_texts.size(), 1u) << c.name;
            EXPECT_EQ(messages.m_texts[0], QString::fromLatin1(c.message));
        }
        else
        {
            EXPECT_EQ(dialog.Result(), 1);
            EXPECT_TRUE(messages.m_texts.empty());
        }
    }

    CAddLevelDlg unattached(nullptr);
    unattached.SetName(UT_String("Rain"));
    unattached.Accept();
    EXPECT_EQ(unattached.Result(), 1);
}

TEST_F(DialogTest, TheKindListGivesKindCodesInItsOwnOrderAndMarksTheAnnotation)
{
    CAddLevelDlg dialog(nullptr);
    auto* const kinds = Child<QComboBox>(dialog, "m_typeComboBox");
    ASSERT_NE(kinds, nullptr);
    ASSERT_EQ(kinds->count(), 13);
    int const codes[] = {0, 1, 2, 3, 4, 5, 11, 10, 6, 7, 8};
    for (int index = 0; index < 11; ++index)
    {
        dialog.SetType(index);
        EXPECT_EQ(dialog.GetType(), codes[index]) << index;
        EXPECT_FALSE(dialog.GetIsNoteLevel()) << index;
    }
    EXPECT_EQ(kinds->itemText(6), QStringLiteral("Bone"));
    EXPECT_EQ(kinds->itemText(11), QString());
    dialog.SetType(12);
    EXPECT_EQ(kinds->currentText(), QStringLiteral("Annotation"));
    EXPECT_EQ(dialog.GetType(), 0);
    EXPECT_TRUE(dialog.GetIsNoteLevel());
}

// A drawing level of three drawings, current in the global cell.
struct CycleScene
{
    CycleScene() : sheet(1)
    {
        Sheet::SetCells(*sheet.levels[0], "d1 d2 d3");
        sheet.Select(0, 0, 0);
    }
    Sheet sheet;
};

void Type(QLineEdit* edit, char const* text)
{
    edit->setText(QString::fromLatin1(text));
    emit edit->editingFinished();
}

TEST_F(DialogTest, TheAdvancedCycleCountsPassesLoopsAndFrames)
{
    CycleScene scene;
    DS_AdvancedColumnateDlg dialog(AS_GlobalCellIteratorObservable, scene.sheet.project.get(), nullptr);
    ASSERT_EQ(dialog.CountNames(), 3);
    auto* const to = Child<QSlider>(dialog, "m_toSlider");
    auto* const frames = Child<QLineEdit>(dialog, "m_frameCountEdit");
    auto* const loops = Child<QLineEdit>(dialog, "m_loopCountEdit");
    auto* const continuous = Child<QRadioButton>(dialog, "m_continuousRadioButton");
    auto* const backAndForth = Child<QRadioButton>(dialog, "m_forwardBackwardRadioButton");
    ASSERT_TRUE(to && frames && loops && continuous && backAndForth);
    EXPECT_FALSE(frames->isEnabled());

    to->setValue(2);
    EXPECT_EQ(Child<QLineEdit>(dialog, "m_toNameEdit")->text(), QStringLiteral("d3"));
    Type(Child<QLineEdit>(dialog, "m_exposeEachEdit"), "2");
    Type(Child<QLineEdit>(dialog, "m_exposeLastEdit"), "1");
    continuous->click();
    EXPECT_TRUE(frames->isEnabled());
    Type(loops, "4");
    EXPECT_EQ(frames->text(), QStringLiteral("20"));
    EXPECT_EQ(loops->text(), QStringLiteral("4"));

    backAndForth->click();
    EXPECT_EQ(frames->text(), QStringLiteral("30"));
    EXPECT_EQ(loops->text(), QStringLiteral("4"));

    // A frame count under one pass is raised to it, one more going back and forth.
    Type(frames, "3");
    EXPECT_EQ(frames->text(), QStringLiteral("8"));
    EXPECT_EQ(loops->text(), QStringLiteral("1"));
    Type(frames, "0");
    EXPECT_EQ(loops->text(), QString());

    // The same range chosen backwards counts the same.
    Child<QSlider>(dialog, "m_fromSlider")->setValue(2);
    to->setValue(0);
    EXPECT_EQ(dialog.GetDrawingRange(), 3);

    Type(Child<QLineEdit>(dialog, "m_exposeEachEdit"), "0");
    EXPECT_EQ(Child<QLineEdit>(dialog, "m_exposeEachEdit")->text(), QStringLiteral("1"));
}

TEST_F(DialogTest, ASinglePassOfNoFramesMakesNoLoop)
{
    Sheet sheet(1);
    Sheet::SetCells(*sheet.levels[0], "d1");
    sheet.Select(0, 0, 0);
    DS_AdvancedColumnateDlg dialog(AS_GlobalCellIteratorObservable, sheet.project.get(), nullptr);
    Child<QRadioButton>(dialog, "m_forwardBackwardRadioButton")->click();
    Type(Child<QLineEdit>(dialog, "m_exposeLastEdit"), "0");
    Type(Child<QLineEdit>(dialog, "m_frameCountEdit"), "12");
    EXPECT_EQ(Child<QLineEdit>(dialog, "m_loopCountEdit")->text(), QStringLiteral("0"));
}

TEST_F(DialogTest, ATypedDrawingNameMovesTheSliderOrIsReportedMissing)
{
    CycleScene scene;
    DS_AdvancedColumnateDlg dialog(AS_GlobalCellIteratorObservable, scene.sheet.project.get(), nullptr);
    auto* const from = Child<QSlider>(dialog, "m_fromSlider");
    auto* const name = Child<QLineEdit>(dialog, "m_fromNameEdit");
    Type(name, "D2");
    EXPECT_EQ(from->value(), 1);
    EXPECT_EQ(name->text(), QStringLiteral("d2"));
    EXPECT_TRUE(messages.m_texts.empty());
    Type(name, "d9");
    EXPECT_EQ(from->value(), 1);
    ASSERT_EQ(messages.m_texts.size(), 1u);
    EXPECT_EQ(messages.m_texts[0], QStringLiteral("Drawing not found.\n[E1060]"));
}

TEST_F(DialogTest, AcceptingTheAdvancedCycleRunsItAsOneUndoEntry)
{
    CycleScene scene;
    AS_DrawingLevelObj& level = *scene.sheet.levels[0];
    DS_AdvancedColumnateDlg dialog(AS_GlobalCellIteratorObservable, scene.sheet.project.get(), nullptr);
    Child<QSlider>(dialog, "m_toSlider")->setValue(2);
    Type(Child<QLineEdit>(dialog, "m_exposeEachEdit"), "2");
    Child<QRadioButton>(dialog, "m_continuousRadioButton")->click();
    Type(Child<QLineEdit>(dialog, "m_loopCountEdit"), "2");
    ASSERT_EQ(dialog.GetFrameCount(), 10);
    dialog.Accept();
    EXPECT_EQ(dialog.Result(), 1);
    UT_UndoRedoManager& undo = *scene.sheet.project->GetUndoRedoManager();
    EXPECT_EQ(undo.GetUndoCount(), 1u);
    EXPECT_EQ(undo.GetUndoLabel().ToQString(), QStringLiteral("Advanced Cycle"));
    EXPECT_GE(level.GetCellCount(), 10);
}

TEST_F(DialogTest, AnElementWithoutDrawingsDisablesTheAdvancedCycle)
{
    Sheet sheet(1);
    sheet.Select(0, 0, 0);
    DS_AdvancedColumnateDlg dialog(AS_GlobalCellIteratorObservable, sheet.project.get(), nullptr);
    EXPECT_FALSE(Child<QSlider>(dialog, "m_fromSlider")->isEnabled());
    EXPECT_FALSE(Child<UI_OKCancelButtons>(dialog, "m_OKCancelButtons")->getOKButton()->isEnabled());
    dialog.Accept();
    EXPECT_EQ(dialog.Result(), 1);
    EXPECT_EQ(sheet.project->GetUndoRedoManager()->GetUndoCount(), 0u);
}

// Keys by adding the pass's minimum to the red channel of every pixel, so each pass leaves its mark.
class FakeKeying : public UT_KeyingFilter
{
public:
    FakeKeying() { _instance = this; }
    ~FakeKeying() override { _instance = nullptr; }
    void FilterKeying(int type, QColor const&, int minimum, int, int, double, bool, bool, QImage const& in,
                      QImage& out, QImage const&, bool, UT_Progress*) override
    {
        m_types.push_back(type);
        out = in.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x)
            {
                QColor c = out.pixelColor(x, y);
                c.setRed(std::min(255, c.red() + minimum));
                out.setPixelColor(x, y, c);
            }
    }
    QImage CreateDamier(int width, int height) override
    {
        QImage image(width, height, QImage::Format_ARGB32);
        image.fill(Qt::lightGray);
        return image;
    }
    std::vector<int> m_types;
};

struct PictureFiles
{
    PictureFiles()
    {
        for (char const* name : {"one.png", "broken.png", "two.png"})
        {
            QString const path = folder.filePath(QString::fromLatin1(name));
            if (QLatin1String(name) == QLatin1String("broken.png"))
            {
                QFile file(path);
                file.open(QIODevice::WriteOnly);
                file.write("not a picture");
            }
            else
            {
                QImage image(8, 6, QImage::Format_ARGB32);
                image.fill(QColor(10, 20, 30));
                image.save(path);
            }
            files.push_back(PL_FileSpec(UT_String(path)));
        }
    }
    QTemporaryDir folder;
    std::vector<PL_FileSpec> files;
};

TEST_F(DialogTest, KeyingBrowsesNumbersTheLoadedFilesAndReportsTheOthers)
{
    FakeKeying keying;
    PictureFiles pictures;
    DS_ImportKeyingDlg dialog(nullptr);
    dialog.TakeFiles(pictures.files);
    ASSERT_EQ(dialog.GetImages().size(), 2u);
    EXPECT_EQ(dialog.GetImages()[0].m_number, 0);
    EXPECT_EQ(dialog.GetImages()[1].m_number, 1);
    EXPECT_EQ(dialog.GetImages()[1].m_file.GetName(true).ToQString(), QStringLiteral("two.png"));
    ASSERT_FALSE(messages.m_texts.empty());
    EXPECT_TRUE(messages.m_texts.back().contains(QStringLiteral("broken.png")))
        << messages.Last().toStdString();
    EXPECT_EQ(Child<QLabel>(dialog, "_lblCurrentImage")->text(), QStringLiteral("1/2"));
    EXPECT_EQ(Child<QLineEdit>(dialog, "_filesTxt")->text(), QStringLiteral("one.png, two.png, "));
    EXPECT_FALSE(Child<QPushButton>(dialog, "_previousImageButton")->isEnabled());
    EXPECT_TRUE(Child<QPushButton>(dialog, "_nextImageButton")->isEnabled());

    // A cancelled browse keeps the images.
    dialog.TakeFiles({});
    EXPECT_EQ(dialog.GetImages().size(), 2u);
}

TEST_F(DialogTest, ApplyAllStacksPassesEachOnTheResultOfTheOneBefore)
{
    FakeKeying keying;
    PictureFiles pictures;
    DS_ImportKeyingDlg dialog(nullptr);
    dialog.TakeFiles(pictures.files);
    auto* const kinds = Child<QComboBox>(dialog, "_keyingTypeComboBox");
    ASSERT_TRUE(kinds->isEnabled());
    kinds->setCurrentIndex(2);
    dialog.OnKeyingTypeChanged(false);
    dialog.OnSaveKeyingParameters();
    EXPECT_EQ(kinds->currentIndex(), 0);
    kinds->setCurrentIndex(1);
    dialog.OnKeyingTypeChanged(false);
    dialog.OnSaveKeyingParameters();
    ASSERT_EQ(dialog.GetStackedPasses().size(), 2u);
    // Two passes of minimum 5 on red 10.
    EXPECT_EQ(dialog.GetSourceImage().pixelColor(0, 0).red(), 20);

    std::vector<DS_ImportKeyingDlg::PixmapInfo> images;
    std::list<DS_ImportKeyingDlg::KeyingParameters> passes;
    dialog.GetPixmapInfoAndKeyingParameters(images, passes);
    EXPECT_EQ(passes.size(), 2u);
    EXPECT_EQ(passes.front().m_keyingType, 2);
    EXPECT_EQ(passes.back().m_keyingType, 1);

    // With a live type the caller gets it as the last pass.
    kinds->setCurrentIndex(3);
    dialog.OnKeyingTypeChanged(false);
    dialog.GetPixmapInfoAndKeyingParameters(images, passes);
    ASSERT_EQ(passes.size(), 3u);
    EXPECT_EQ(passes.back().m_keyingType, 3);
    QImage const imported =
        DS_ImportKeyingDlg::ApplyPasses(QImage(2, 2, QImage::Format_ARGB32), passes, nullptr);
    EXPECT_FALSE(imported.isNull());
}

TEST_F(DialogTest, TheKeyingThresholdsStayApartAndTheIntensityNeedsAKeying)
{
    FakeKeying keying;
    PictureFiles pictures;
    DS_ImportKeyingDlg dialog(nullptr);
    dialog.TakeFiles(pictures.files);
    auto* const minimum = Child<QSlider>(dialog, "_minimumSlider");
    auto* const maximum = Child<QSlider>(dialog, "_maximumSlider");
    maximum->setValue(3);
    EXPECT_EQ(maximum->value(), 6);
    EXPECT_EQ(dialog.GetMaximum(), 6);
    minimum->setValue(200);
    EXPECT_EQ(minimum->value(), 5);
    EXPECT_EQ(dialog.GetMinimum(), 5);

    auto* const effects = Child<QComboBox>(dialog, "_effectComboBox");
    auto* const intensity = Child<QComboBox>(dialog, "_effectFilterIntensityCB");
    effects->setCurrentIndex(2);
    dialog.OnEffectChange(false);
    EXPECT_FALSE(intensity->isEnabled());
    Child<QComboBox>(dialog, "_keyingTypeComboBox")->setCurrentIndex(1);
    dialog.OnKeyingTypeChanged(false);
    EXPECT_TRUE(intensity->isEnabled());
    EXPECT_TRUE(Child<QToolButton>(dialog, "_pickColourToolButton")->isEnabled());
    EXPECT_FALSE(Child<QCheckBox>(dialog, "_lumaCorrection")->isEnabled());
}

TEST_F(DialogTest, TheVectoriserThresholdIsAGreyLevelTruncatedFromThePercentage)
{
    DS_ImportVectorizeDlg dialog(nullptr, false, nullptr);
    auto* const threshold = Child<QSpinBox>(dialog, "m_thresholdEdit");
    ASSERT_NE(threshold, nullptr);
    std::pair<int, unsigned> const cases[] = {{100, 254u}, {50, 127u}, {1, 2u}, {0, 0u}, {70, 178u}};
    for (auto const& [percent, level] : cases)
    {
        threshold->setValue(percent);
        EXPECT_EQ(dialog.GetThreshold(), level) << percent;
    }
}

TEST_F(DialogTest, TheVectoriserRemembersTheAcceptedSettingsAndDisablesFiltersForTexture)
{
    DS_ImportVectorizeDlg::s_lastThreshold = 70;
    DS_ImportVectorizeDlg::s_lastVectorizeType = 0;
    DS_ImportVectorizeDlg::s_lastFilter = 0;
    {
        DS_ImportVectorizeDlg dialog(nullptr, false, nullptr);
        EXPECT_FALSE(Child<QGroupBox>(dialog, "_filesSelectionGroup")->isVisibleTo(dialog.GetDialog()));
        EXPECT_FALSE(Child<UI_OKCancelButtons>(dialog, "m_OKCancelButtons")->getOKButton()->isEnabled());
        EXPECT_EQ(dialog.GetFilter(), 1u);
        Child<QRadioButton>(dialog, "m_highpassButton")->click();
        EXPECT_EQ(dialog.GetFilter(), 32u);
        Child<QSpinBox>(dialog, "m_thresholdEdit")->setValue(40);
        Child<QRadioButton>(dialog, "_withTextureRBtn")->click();
        EXPECT_TRUE(dialog.GetVectorizeType());
        EXPECT_FALSE(Child<QRadioButton>(dialog, "m_mean5Button")->isEnabled());
        EXPECT_FALSE(Child<QSpinBox>(dialog, "m_thresholdEdit")->isEnabled());
        dialog.Accept();
        EXPECT_EQ(dialog.Result(), 1);
    }
    {
        DS_ImportVectorizeDlg dialog(nullptr, false, nullptr);
        EXPECT_EQ(Child<QSpinBox>(dialog, "m_thresholdEdit")->value(), 40);
        EXPECT_TRUE(dialog.GetVectorizeType());
        EXPECT_EQ(dialog.GetFilter(), 32u);
        Child<QSpinBox>(dialog, "m_thresholdEdit")->setValue(90);
        QMetaObject::invokeMethod(&dialog, "Reject");
    }
    DS_ImportVectorizeDlg dialog(nullptr, false, nullptr);
    EXPECT_EQ(Child<QSpinBox>(dialog, "m_thresholdEdit")->value(), 40);
    DS_ImportVectorizeDlg::s_lastThreshold = 70;
    DS_ImportVectorizeDlg::s_lastVectorizeType = 0;
    DS_ImportVectorizeDlg::s_lastFilter = 0;
}

TEST_F(DialogTest, AVectoriserSourceEnablesThePreviewUntilItIsCurrent)
{
    PictureFiles pictures;
    DS_ImportVectorizeDlg dialog(nullptr, false, nullptr);
    dialog.TakeFiles({pictures.files[0]});
    ASSERT_TRUE(dialog.HasSource());
    auto* const preview = Child<QPushButton>(dialog, "_previewBtn");
    EXPECT_TRUE(preview->isEnabled());
    EXPECT_TRUE(Child<UI_OKCancelButtons>(dialog, "m_OKCancelButtons")->getOKButton()->isEnabled());
    dialog.OnUpdateFinished();
    EXPECT_FALSE(preview->isEnabled());
    Child<QSpinBox>(dialog, "m_thresholdEdit")->setValue(12);
    EXPECT_TRUE(preview->isEnabled());
    // A first file that does not load leaves no source.
    dialog.TakeFiles({pictures.files[1]});
    EXPECT_FALSE(dialog.HasSource());
    EXPECT_FALSE(preview->isEnabled());
}

DD_DrawingUpdateInfo Entry(char const* name, char const* templateName, bool modified, bool added, int drawing)
{
    return DD_DrawingUpdateInfo(AS_CommonLevelId(), DopeSheetDrawingId(drawing), UT_Id(0), UT_Id(0),
                                UT_String(name), UT_String(templateName), UT_Id(0), modified, added, false);
}

TEST_F(DialogTest, TheUpdateListMarksChangedAndNewDrawingsAndWritesTheChoicesOnOK)
{
    DD_DrawingUpdateInfoCol entries;
    entries.AddInfo(Entry("d1", "walk-1", false, false, 1));
    entries.AddInfo(Entry("d2", "walk-2", true, false, 2));
    entries.AddInfo(Entry("d3", "walk-3", false, true, 3));
    {
        DS_ValidateDrawingsDlg dialog(entries, nullptr);
        QTreeWidget* const list = dialog.GetList();
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->topLevelItemCount(), 3);
        EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("d1"));
        // No project holds the template any more: its name is empty.
        EXPECT_EQ(list->topLevelItem(0)->text(1), QStringLiteral("walk-1 in "));
        EXPECT_EQ(list->topLevelItem(1)->text(0), QStringLiteral("d2 (Modified)"));
        EXPECT_EQ(list->topLevelItem(2)->text(1), QStringLiteral("walk-3 in  (New)"));
        EXPECT_EQ(list->topLevelItem(0)->checkState(0), Qt::Checked);
        EXPECT_EQ(list->topLevelItem(1)->checkState(0), Qt::Unchecked);
        EXPECT_EQ(list->topLevelItem(2)->checkState(0), Qt::Unchecked);
        dialog.OnSelectAll();
        // Cancelling writes nothing.
        QMetaObject::invokeMethod(&dialog, "Reject");
    }
    std::vector<bool> authorised;
    for (auto entry = entries.Begin(); entry != entries.End(); ++entry)
        authorised.push_back(entry->m_authorised);
    EXPECT_EQ(authorised, (std::vector<bool>{true, true, true}));
    {
        DS_ValidateDrawingsDlg dialog(entries, nullptr);
        dialog.OnClearAll();
        dialog.GetList()->topLevelItem(2)->setCheckState(0, Qt::Checked);
        dialog.Accept();
        EXPECT_EQ(dialog.Result(), 1);
    }
    authorised.clear();
    for (auto entry = entries.Begin(); entry != entries.End(); ++entry)
        authorised.push_back(entry->m_authorised);
    EXPECT_EQ(authorised, (std::vector<bool>{false, false, true}));
}

TEST_F(DialogTest, TheMouthMappingKeepsItsOrderAndChoosesTheDestination)
{
    UT_String const sound("Voice");
    std::vector<UT_String> const destinations = {UT_String("Mouth"), UT_String("Face")};
    unsigned long chosen = 99;
    std::vector<UT_String> mapping = {UT_String("old")};
    {
        LipSyncMappingDlg dialog(sound, destinations, chosen, mapping, nullptr);
        EXPECT_EQ(Child<QLineEdit>(dialog, "m_soundEdit")->text(), QStringLiteral("Voice"));
        EXPECT_FALSE(Child<QLabel>(dialog, "m_aPixmapLabel")->pixmap().isNull());
        QMetaObject::invokeMethod(&dialog, "Reject");
    }
    EXPECT_EQ(chosen, 99u);
    EXPECT_EQ(mapping.size(), 1u);
    {
        LipSyncMappingDlg dialog(sound, destinations, chosen, mapping, nullptr);
        dialog.Accept();
    }
    EXPECT_EQ(chosen, 0u);
    std::vector<QString> names;
    for (UT_String const& name : mapping)
        names.push_back(name.ToQString());
    EXPECT_EQ(names, (std::vector<QString>{"A", "B", "C", "D", "E", "F", "G", "X"}));

    LipSyncMappingDlg dialog(sound, destinations, chosen, mapping, nullptr);
    Child<QComboBox>(dialog, "m_destinationComboBox")->setCurrentIndex(1);
    Child<QLineEdit>(dialog, "m_cEdit")->setText(QString());
    Child<QLineEdit>(dialog, "m_xEdit")->setText(QStringLiteral("rest"));
    dialog.Accept();
    EXPECT_EQ(chosen, 1u);
    ASSERT_EQ(mapping.size(), 8u);
    EXPECT_TRUE(mapping[2].empty());
    EXPECT_EQ(mapping[7].ToQString(), QStringLiteral("rest"));
}

TEST_F(DialogTest, TheLipSyncProgressGivesEachBufferAnEqualShare)
{
    CLipSyncProgress progress(4, nullptr);
    // Before any buffer is announced the bar stays at its start.
    progress.StepTo(30);
    EXPECT_EQ(progress.GetWindow().GetPos(), 0u);
    progress.SetMax(100);
    progress.SetMax(100);
    progress.SetMax(200);
    EXPECT_TRUE(progress.StepTo(50));
    EXPECT_EQ(progress.GetWindow().GetPos(), 225u);
    EXPECT_EQ(progress.GetWindow().GetUpper(), 400u);
    progress.SetMax(0);
    progress.StepTo(5);
    EXPECT_EQ(progress.GetWindow().GetPos(), 300u);
}

} // namespace dialogs_test
