// The palette panel loaded from its form over a project with one scene: palettes and styles, colours and the
// picker, the colour list's moves and renames, and the tint, texture and export dialogs.

#include "../UtilitiesGUI/ModalTestSupport.h"
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "CDopeSheetObj.h"
#include "CM_Color.h"
#include "CM_Palette.h"
#include "CM_PaletteList.h"
#include "CM_Texture.h"
#include "CPenStyle.h"
#include "CPersistentStore.h"
#include "CUI_ColorDlg.h"
#include "CUI_ColorListBox.h"
#include "CUI_ColorPickerQt.h"
#include "CUI_ExportPaletteDlg.h"
#include "CUI_TexturePropertiesDlg.h"
#include "ColorTestSupport.h"
#include "DB_MemFile.h"
#include "GR_PenStyleManager.h"
#include "GUT_ActionComboBox.h"
#include "GUT_LineEdit.h"
#include "PL_Bitmap.h"
#include "UI_OKCancelButtons.h"
#include "UT_UndoRedoManager.h"

#include <QColorDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace PalettePanelTest
{
CM_Rgba const kBlack(0, 0, 0, 255);

class PaletteScene : public ::testing::Test
{
protected:
    PaletteScene()
    {
        GR_GlobalPenStyleManager::Instance().InitPenStyles();
        CAnimationSetObj& project = m_doc.m_project;
        m_scene = new CDopeSheetObj();
        AS_DopeSheetId const id = project.GetNextDopeSheetId();
        m_scene->Initialize(id, UT_String("Scene"), project.GetMainPaletteList());
        project.AddDopeSheet(m_scene, -1);
        project.SetCurrentDopeSheet(m_scene, CAnimationSetObj::eScene);
        m_list = project.GetCurrentPaletteList();
        m_palette = m_list->CreateNewPalette(UT_String("Base"), UT_String("Day"));
        for (int i = 0; i < 8; ++i)
            AddSolid(QStringLiteral("c%1").arg(i), CM_Rgba(static_cast<unsigned char>(10 * i), 20, 30, 255));
        m_list->AddNewScene(id);
        AS_GlobalCellIteratorObservable.Initialize(m_scene, m_scene->GetSPCompositionOrder());
        m_panel.reset(qobject_cast<CUI_ColorDlg*>(color_test::LoadForm("forms/CUI_PaletteEditor.ui")));
        if (m_panel)
        {
            m_panel->resize(220, 320);
            m_panel->show();
            m_panel->Initialize(&m_doc);
        }
    }
    ~PaletteScene() override
    {
        if (m_panel)
            m_panel->Initialize(nullptr);
        m_panel.reset();
        CUI_ColorPickerCtrl::Destroy();
        AS_GlobalCellIteratorObservable.Initialize(nullptr, nullptr);
    }

    CM_Color* AddSolid(QString const& name, CM_Rgba const& value)
    {
        CM_StyleId const style = m_palette->GetStyleFromNdx(0);
        auto* colour = new CM_Color(style, UT_String(name), eSolidColor, -1, false);
        colour->AddColorMarker(style, CM_GradientData(0.0, value));
        m_palette->AddColor(colour);
        return colour;
    }

    std::vector<QString> Names() const
    {
        std::vector<QString> names;
        for (auto it = m_palette->Begin(); it != m_palette->End(); ++it)
            names.push_back((*it)->GetName().ToQString());
        return names;
    }

    std::vector<unsigned char> Bytes() const
    {
        DB_MemFile memory;
        {
            CPersistentStore store(&memory, false);
            store.SetFileVersion(CPersistentStore::kCurrentVersion);
            m_list->Store(store);
        }
        return std::vector<unsigned char>(memory.GetBuffer(), memory.GetBuffer() + memory.GetLength());
    }

    CUI_ColorListBox& List() { return *m_panel->GetColorList(); }
    UT_UndoRedoManager& Undo() { return *m_doc.m_project.GetUndoRedoManager(); }
    CUI_ColorPickerQt& PickerWindow()
    {
        return *static_cast<CUI_ColorPickerQt*>(CUI_ColorPickerCtrl::GetInstance()->GetInterface());
    }
    void Select(int row) { List().setCurrentRow(row); }
    std::vector<QString>& Messages() { return m_fixture.m_messages.m_messages; }

    color_test::ColorFixture m_fixture;
    color_test::ProjectDocument m_doc;
    CDopeSheetObj* m_scene = nullptr;
    CM_PaletteList* m_list = nullptr;
    CM_Palette* m_palette = nullptr;
    std::unique_ptr<CUI_ColorDlg> m_panel;
};

// Answers the next name prompt with text, or cancels it when text is null.
void AnswerPrompt(char const* text)
{
    modal_test::WhenModal(
        [text](QWidget* dialog)
        {
            auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("value"));
            ASSERT_NE(field, nullptr);
            if (text)
            {
                field->setText(QString::fromUtf8(text));
                dialog->findChild<QPushButton*>(QStringLiteral("default"))->click();
            }
            else
                dialog->findChild<QPushButton*>(QStringLiteral("cancel"))->click();
        });
}
} // namespace PalettePanelTest

using namespace PalettePanelTest;

TEST_F(PaletteScene, ShowsTheScenesPalettesStylesAndColours)
{
    ASSERT_NE(m_panel, nullptr);
    EXPECT_TRUE(m_panel->isEnabled());
    EXPECT_EQ(m_panel->objectName(), QStringLiteral("CUI_ColorDlgForm"));
    EXPECT_EQ(m_panel->GetCurrentPaletteId(), m_palette->GetId());
    EXPECT_EQ(List().GetNumItems(), 8);
    EXPECT_EQ(m_panel->GetCurrentColorId(), m_palette->GetColorAt(0)->GetColorId());
    EXPECT_EQ(m_panel->GetPaletteCombo()->currentText(), QStringLiteral("Base"));
    EXPECT_EQ(m_panel->GetStyleCombo()->currentText(), QStringLiteral("Day"));
    // Choosing a colour makes it the pen's colour.
    Select(3);
    EXPECT_EQ(m_panel->GetCurrentColorId(), m_palette->GetColorAt(3)->GetColorId());
    EXPECT_EQ(GR_GlobalPenStyleObservable::Instance().GetCurrentPenStyle()->GetColorID(),
              m_palette->GetColorAt(3)->GetColorId());
}

TEST_F(PaletteScene, NewPalettesAndClonedStylesAreNumberedByThePanel)
{
    ASSERT_NE(m_panel, nullptr);
    m_panel->OnAddPalette();
    CM_Palette* added = m_list->GetPalette(m_panel->GetCurrentPaletteId());
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->GetName().ToQString(), QStringLiteral("New 1"));
    ASSERT_EQ(added->GetNumberOfColors(), 1);
    EXPECT_EQ(added->GetColorAt(0)->GetName().ToQString(), QStringLiteral("Default"));
    EXPECT_EQ(dynamic_cast<CM_Color*>(added->GetColorAt(0))->GetColor(added->GetStyleFromNdx(0)), kBlack);
    EXPECT_EQ(added->GetStyleName(0).ToQString(), QStringLiteral("Default"));
    EXPECT_EQ(Undo().GetUndoLabel().ToQString(), QStringLiteral("Add Palette"));
    EXPECT_EQ(m_panel->GetPaletteCombo()->currentText(), QStringLiteral("New 1"));

    m_panel->OnDuplicateStyle();
    m_panel->OnDuplicateStyle();
    ASSERT_EQ(added->GetNumberOfStyles(), 3);
    EXPECT_EQ(added->GetStyleName(1).ToQString(), QStringLiteral("Style 1"));
    EXPECT_EQ(added->GetStyleName(2).ToQString(), QStringLiteral("Style 2"));
    EXPECT_EQ(Undo().GetUndoLabel().ToQString(), QStringLiteral("Duplicate Style"));

    Undo().Undo();
    Undo().Undo();
    Undo().Undo();
    EXPECT_EQ(m_list->GetNumberOfPalettes(), 1);
    EXPECT_EQ(m_panel->GetCurrentPaletteId(), m_palette->GetId());
    EXPECT_EQ(List().GetNumItems(), 8);
}

TEST_F(PaletteScene, RenamingRefusesEmptyAndExistingNamesAndAsksAgain)
{
    ASSERT_NE(m_panel, nullptr);
    struct Case
    {
        bool style;
        char const* first;
        char const* message;
    };
    for (Case const& c : {
             Case{false, "Base", "This name already exists.\n[E1052]"},
             Case{false, "", "The name cannot be empty.\n[E1051]"},
             Case{true, "Day", "This name already exists.\n[E1050]"},
             Case{true, "", "The name cannot be empty.\n[E1049]"},
         })
    {
        Messages().clear();
        AnswerPrompt(c.first);
        // The refusal shows the message, then the prompt comes again; it is cancelled.
        QTimer::singleShot(0, [] { AnswerPrompt(nullptr); });
        if (c.style)
            m_panel->OnRenameStyle();
        else
            m_panel->OnRenamePalette();
        ASSERT_EQ(Messages().size(), 1u) << c.first;
        EXPECT_EQ(Messages()[0], QString::fromUtf8(c.message));
        EXPECT_EQ(Undo().GetUndoCount(), 0u);
    }
    AnswerPrompt("Night");
    m_panel->OnRenameStyle();
    EXPECT_EQ(m_palette->GetStyleName(0).ToQString(), QStringLiteral("Night"));
    EXPECT_EQ(Undo().GetUndoLabel().ToQString(), QStringLiteral("Rename Style"));
}

TEST_F(PaletteScene, TenPicksMakeOneEditStepThatUndoesToTheExactBytes)
{
    ASSERT_NE(m_panel, nullptr);
    Select(2);
    std::vector<unsigned char> const before = Bytes();
    m_panel->OnShowColorPicker();
    EXPECT_TRUE(PickerWindow().Window()->isVisible());
    for (int i = 0; i < 10; ++i)
        PickerWindow().ColorDialog()->setCurrentColor(QColor(200, 10 * i, 5, 255));
    EXPECT_EQ(Undo().GetUndoCount(), 1u);
    EXPECT_EQ(Undo().GetUndoLabel().ToQString(), QStringLiteral("Edit Colour"));
    auto* colour = dynamic_cast<CM_Color*>(m_palette->GetColorAt(2));
    EXPECT_EQ(colour->GetColor(m_palette->GetStyleFromNdx(0)), CM_Rgba(200, 90, 5, 255));
    Undo().Undo();
    EXPECT_EQ(Bytes(), before);

    // Choosing another colour and picking again is a second step.
    Select(4);
    PickerWindow().ColorDialog()->setCurrentColor(QColor(1, 2, 3, 255));
    Select(5);
    PickerWindow().ColorDialog()->setCurrentColor(QColor(4, 5, 6, 255));
    EXPECT_EQ(Undo().GetUndoCount(), 2u);
}

TEST_F(PaletteScene, AddingOverATextureGivesOpaqueGreyInEveryStyle)
{
    ASSERT_NE(m_panel, nullptr);
    QTemporaryDir folder;
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QString const path = folder.filePath(QStringLiteral("t.png"));
    ASSERT_TRUE(image.save(path));
    m_palette->Clone(UT_String("Dusk"));
    auto* texture =
        new CM_Texture(m_palette->GetStyleFromNdx(0), UT_String("T"), PL_FileSpec(UT_String(path)), true);
    texture->DuplicateStyle(m_palette->GetStyleFromNdx(0), m_palette->GetStyleFromNdx(1));
    m_palette->AddColor(texture);
    List().SetPalette(m_list, m_palette->GetId());
    Select(8);
    ASSERT_EQ(m_panel->GetCurrentColorId(), texture->GetColorId());
    m_panel->OnAddColor();
    auto* added = dynamic_cast<CM_Color*>(m_palette->GetColorAt(m_palette->GetNumberOfColors() - 1));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->GetName().ToQString(), QStringLiteral("New 1"));
    for (int style = 0; style < 2; ++style)
        EXPECT_EQ(added->GetColor(m_palette->GetStyleFromNdx(style)), CM_Rgba(128, 128, 128, 255));
    EXPECT_EQ(Undo().GetUndoLabel().ToQString(), QStringLiteral("Add Colour"));
    EXPECT_EQ(List().currentRow(), List().GetNumItems() - 1);
}

TEST_F(PaletteScene, RemovingAColourIsOneStepAndSelectsTheRowThatTakesItsPlace)
{
    ASSERT_NE(m_panel, nullptr);
    Select(7);
    m_panel->OnRemoveColor();
    EXPECT_EQ(List().GetNumItems(), 7);
    EXPECT_EQ(List().currentRow(), 6);
    EXPECT_EQ(Undo().GetUndoLabel().ToQString(), QStringLiteral("Delete Colour"));
    Undo().Undo();
    EXPECT_EQ(m_palette->GetNumberOfColors(), 8);
    EXPECT_EQ(List().GetNumItems(), 8);
}

TEST_F(PaletteScene, ColourListMovesSelectTheMovedColour)
{
    ASSERT_NE(m_panel, nullptr);
    struct Case
    {
        int from;
        int to;
        int selected;
        std::vector<char const*> order;
    };
    for (Case const& c : {
             Case{0, 8, 7, {"c1", "c2", "c3", "c4", "c5", "c6", "c7", "c0"}},
             Case{5, 2, 2, {"c0", "c1", "c5", "c2", "c3", "c4", "c6", "c7"}},
             Case{2, 5, 4, {"c0", "c1", "c3", "c4", "c2", "c5", "c6", "c7"}},
         })
    {
        std::vector<unsigned char> const before = Bytes();
        List().Dropped(c.from, c.to);
        std::vector<QString> expected;
        for (char const* name : c.order)
            expected.push_back(QLatin1String(name));
        EXPECT_EQ(Names(), expected) << c.from << " to " << c.to;
        EXPECT_EQ(List().currentRow(), c.selected) << c.from << " to " << c.to;
        EXPECT_EQ(Undo().GetUndoLabel().ToQString(), QStringLiteral("Move Colour"));
        Undo().Undo();
        EXPECT_EQ(Bytes(), before);
    }
    // A drop on itself or on the next row changes nothing.
    std::size_t const steps = Undo().GetUndoCount();
    List().Dropped(3, 3);
    List().Dropped(3, 4);
    EXPECT_EQ(Undo().GetUndoCount(), steps);
    EXPECT_EQ(Names()[3], QStringLiteral("c3"));
}

TEST_F(PaletteScene, DoubleClickOnTheSwatchOpensThePickerAndOnTheNameRenames)
{
    ASSERT_NE(m_panel, nullptr);
    Select(1);
    QRect const row = List().visualItemRect(List().item(1));
    auto doubleClick = [&](int x)
    {
        QPointF const at(x, row.center().y());
        QMouseEvent press(QEvent::MouseButtonPress, at, List().viewport()->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(List().viewport(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, List().viewport()->mapToGlobal(at),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(List().viewport(), &release);
        QMouseEvent twice(QEvent::MouseButtonDblClick, at, List().viewport()->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(List().viewport(), &twice);
    };
    doubleClick(20);
    ASSERT_NE(List().NameEditor(), nullptr);
    EXPECT_TRUE(List().NameEditor()->isVisible());
    EXPECT_EQ(List().NameEditor()->text(), QStringLiteral("c1"));
    EXPECT_FALSE(CUI_ColorPickerCtrl::GetInstance()->GetInterface() && PickerWindow().Window()->isVisible());
    // Return without a change records nothing; with one, one "Edit Colour".
    List().NameEditor()->setText(QStringLiteral("c1"));
    List().OnColorNewName();
    EXPECT_EQ(Undo().GetUndoCount(), 0u);
    doubleClick(20);
    List().NameEditor()->setText(QStringLiteral("Sky"));
    List().OnColorNewName();
    EXPECT_EQ(m_palette->GetColorAt(1)->GetName().ToQString(), QStringLiteral("Sky"));
    EXPECT_EQ(Undo().GetUndoLabel().ToQString(), QStringLiteral("Edit Colour"));

    doubleClick(8);
    EXPECT_TRUE(PickerWindow().Window()->isVisible());
}

TEST_F(PaletteScene, TintOffsetPreviewsCancelRestoresAndOkIsOneStep)
{
    ASSERT_NE(m_panel, nullptr);
    std::vector<unsigned char> const before = Bytes();
    auto moveRed = [](QWidget* dialog, bool ok)
    {
        auto* red = dialog->findChild<QSlider*>(QStringLiteral("rSlider"));
        ASSERT_NE(red, nullptr);
        red->setValue(100);
        auto* buttons = dialog->findChild<UI_OKCancelButtons*>(QStringLiteral("m_OKCancelButtons"));
        ASSERT_NE(buttons, nullptr);
        (ok ? buttons->getOKButton() : buttons->getCancelButton())->click();
    };
    bool unchangedWhenOpen = false;
    modal_test::WhenModal(
        [&](QWidget* dialog)
        {
            unchangedWhenOpen = Bytes() == before;
            moveRed(dialog, false);
        });
    m_panel->OnTintOffsetDlg();
    EXPECT_TRUE(unchangedWhenOpen) << "opening the offset dialog changes nothing";
    EXPECT_EQ(Bytes(), before);
    EXPECT_EQ(Undo().GetUndoCount(), 0u);

    modal_test::WhenModal([&](QWidget* dialog) { moveRed(dialog, true); });
    m_panel->OnTintOffsetDlg();
    EXPECT_EQ(Undo().GetUndoCount(), 1u);
    EXPECT_EQ(Undo().GetUndoLabel().ToQString(), QStringLiteral("Offset Style"));
    EXPECT_EQ(dynamic_cast<CM_Color*>(m_palette->GetColorAt(1))->GetColor(m_palette->GetStyleFromNdx(0)),
              CM_Rgba(110, 20, 30, 255));
    Undo().Undo();
    EXPECT_EQ(Bytes(), before);

    modal_test::WhenModal([&](QWidget* dialog) { moveRed(dialog, true); });
    m_panel->OnTintBlendDlg();
    EXPECT_EQ(Undo().GetUndoLabel().ToQString(), QStringLiteral("Blend Style"));
}

TEST(CUI_TexturePropertiesDlg, ShowsTheImageSizeSwappedAndTakesOnlyLoadableFiles)
{
    color_test::ColorFixture fixture;
    QTemporaryDir folder;
    QImage image(200, 100, QImage::Format_ARGB32);
    image.fill(QColor(0, 0, 255, 100));
    QString const good = folder.filePath(QStringLiteral("wide.png"));
    ASSERT_TRUE(image.save(good));
    QString const bad = folder.filePath(QStringLiteral("broken.png"));
    {
        QFile file(bad);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not an image");
    }
    CUI_TexturePropertiesDlg dialog(nullptr, UT_String("T"), 16, 8, true, false, PL_Bitmap());
    ASSERT_NE(dialog.GetDialog(), nullptr);
    auto field = [&](char const* name)
    { return dialog.GetDialog()->findChild<QLineEdit*>(QLatin1String(name)); };
    EXPECT_EQ(field("height")->text(), QStringLiteral("16"));
    EXPECT_FALSE(field("height")->isEnabled());

    EXPECT_FALSE(dialog.TakeImage(PL_FileSpec(UT_String(bad))));
    EXPECT_FALSE(dialog.GetFile().IsValid());
    EXPECT_EQ(field("height")->text(), QStringLiteral("16"));

    EXPECT_TRUE(dialog.TakeImage(PL_FileSpec(UT_String(good))));
    EXPECT_EQ(field("height")->text(), QStringLiteral("200"));
    EXPECT_EQ(field("width")->text(), QStringLiteral("100"));
    QPixmap const preview = dialog.GetDialog()->findChild<QLabel*>(QStringLiteral("preview"))->pixmap();
    ASSERT_EQ(preview.size(), QSize(64, 64));
    EXPECT_EQ(preview.toImage().pixel(10, 10), qRgb(0, 0, 255)) << "the preview drops transparency";
}

TEST_F(PaletteScene, ExportChecksThePathAndClearAllWritesNothing)
{
    ASSERT_NE(m_panel, nullptr);
    QTemporaryDir folder;
    CM_ColorId_t id = m_palette->GetId();
    {
        CUI_ExportPaletteDlg dialog(nullptr, m_list, id);
        ASSERT_NE(dialog.Destination(), nullptr);
        EXPECT_TRUE(dialog.Destination()->text().endsWith(QStringLiteral("/Base.zvcp")));
        std::list<CM_ColorId_t> ids;
        dialog.getPaletteIDLst(ids);
        EXPECT_EQ(ids, std::list<CM_ColorId_t>{m_palette->GetId()});
        dialog.Destination()->setText(folder.filePath(QStringLiteral("missing/x")));
        Messages().clear();
        QMetaObject::invokeMethod(&dialog, "Accept");
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_EQ(Messages()[0], QStringLiteral("Invalid file name or file path.\n[E1053]"));
        EXPECT_NE(dialog.Result(), 1);
    }
    QString const target = folder.filePath(QStringLiteral("out"));
    modal_test::WhenModal(
        [&](QWidget* dialog)
        {
            dialog->findChild<QPushButton*>(QStringLiteral("m_btnClearAll"))->click();
            dialog->findChild<QLineEdit*>(QStringLiteral("m_destinationFileName"))->setText(target);
            dialog->findChild<UI_OKCancelButtons*>(QStringLiteral("m_OKCancelButtons"))
                ->getOKButton()
                ->click();
        });
    m_panel->OnExportPalette();
    EXPECT_FALSE(QFile::exists(target + QStringLiteral(".zvcp")));

    modal_test::WhenModal(
        [&](QWidget* dialog)
        {
            dialog->findChild<QLineEdit*>(QStringLiteral("m_destinationFileName"))->setText(target);
            dialog->findChild<UI_OKCancelButtons*>(QStringLiteral("m_OKCancelButtons"))
                ->getOKButton()
                ->click();
        });
    m_panel->OnExportPalette();
    EXPECT_TRUE(QFile::exists(target + QStringLiteral(".zvcp")));
}

TEST_F(PaletteScene, ColourListLooksAsItsReference)
{
    ASSERT_NE(m_panel, nullptr);
    CM_StyleId const style = m_palette->GetStyleFromNdx(0);
    auto* gradient = new CM_Color(style, UT_String("ramp"), eLinearGradient, -1, false);
    gradient->AddColorMarker(style, CM_GradientData(0.0, CM_Rgba(255, 0, 0, 255)));
    gradient->AddColorMarker(style, CM_GradientData(1.0, CM_Rgba(0, 0, 255, 128)));
    m_palette->AddColor(gradient);
    List().SetPalette(m_list, m_palette->GetId());
    List().resize(160, 160);
    Select(8);
    EXPECT_TRUE(
        color_test::MatchesReference(List().viewport()->grab().toImage(), "colour-list.png", 16, 0.03));
    List().ShowText(false);
    EXPECT_TRUE(color_test::MatchesReference(List().viewport()->grab().toImage(), "colour-list-swatches.png",
                                             16, 0.03));
}
