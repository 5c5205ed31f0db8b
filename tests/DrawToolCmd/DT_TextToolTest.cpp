// The text tool and its editing access on a real drawing through the manager's input: a click makes a text
// object, typing is one "Typing" step, undo empties and then removes the object, an empty object left behind
// is deleted as its own step, the creation drag keeps a minimum width, and font-panel changes are recorded
// only where they change characters. Text is set in DejaVu Sans for stable metrics.

#include "DT_TextTool.h"
#include "DT_DrawingSelection.h"
#include "DT_DrawingToolManager.h"
#include "DT_Selection.h"
#include "DT_SwapTextLayerCommand.h"
#include "DT_TextAccess.h"
#include "DT_ToolContext.h"
#include "DrawToolFixture.h"
#include "FUI_FontPropObservable.h"
#include "FontManager.h"
#include "GR_TextLayer.h"
#include "GR_TextNode.h"
#include "GR_VectorDrawingObj.h"
#include "GUT_CmdUI.h"
#include "UT_Node.h"
#include "UT_UndoRedoManager.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QStyleHints>

#include <gtest/gtest.h>

namespace dt_text_tool_test
{

using namespace draw_tool_fixture;
using Key = PL_Keyboard::Key;

// The font list index of DejaVu Sans, -1 when it cannot be loaded.
int DejaVuIndex()
{
    static int index = -2;
    if (index != -2)
        return index;
    index = -1;
    int const id =
        QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    if (id < 0)
        return index;
    FontManager::FontList const* fonts = nullptr;
    if (FontManager::getAvailableFonts(fonts) != FontManager::kNoError)
        return index;
    for (std::size_t i = 0; i < fonts->size(); ++i)
        if ((*fonts)[i].first == UT_String("DejaVu Sans"))
            return index = int(i);
    return index;
}

UT_String Text(GR_TextLayer const* layer)
{
    return layer ? layer->GetText() : UT_String("<none>");
}

class TextToolTest : public DrawToolTest
{
protected:
    void SetUp() override
    {
        DrawToolTest::SetUp();
        int const font = DejaVuIndex();
        ASSERT_GE(font, 0) << "DejaVu Sans is not available";
        OB_FontProperties& properties = FUI_GlobalFontPropObservable.Properties();
        properties = OB_FontProperties();
        properties.m_fontIndex = unsigned(font);
        properties.m_size = 36;
        drawing = MakeDrawing(0);
        ASSERT_NE(drawing, nullptr);
        tools->SelectTool(DT_DrawingToolManager::eTextTool);
        tool = dynamic_cast<DT_TextTool*>(tools->GetDrawingTool());
        ASSERT_NE(tool, nullptr);
    }

    void Click(int x, int y)
    {
        Down(x, y);
        Up(x, y);
    }
    void Type(int key, char const* text = "") { tools->OnKeyDown(Key(key), false, UT_String(text)); }
    void TypeText(char const* text)
    {
        for (char const* c = text; *c; ++c)
            Type(Qt::Key_A + (*c >= 'a' && *c <= 'z' ? *c - 'a' : 0), std::string(1, *c).c_str());
    }
    GR_TextLayer* Current() const
    {
        return tool->GetTextAccess() ? tool->GetTextAccess()->GetCurrentTextLayer() : nullptr;
    }

    GR_VectorDrawingObj* drawing = nullptr;
    DT_TextTool* tool = nullptr;
};

TEST_F(TextToolTest, TypingIsOneStepUndoEmptiesTheObjectThenRemovesIt)
{
    std::size_t const before = Undo().GetUndoCount();
    Click(100, 300);
    ASSERT_EQ(tool->GetState(), DT_TextTool::eTyping);
    EXPECT_TRUE(tools->isGrabbingKeyBoard());
    EXPECT_EQ(drawing->GetTextLayerCount(), 1);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("New Text Object"));
    EXPECT_EQ(tool->GetBlinkTimer().interval(), QGuiApplication::styleHints()->cursorFlashTime() / 2);

    TypeText("abc");
    EXPECT_EQ(Text(Current()), UT_String("abc"));
    EXPECT_EQ(Undo().GetUndoCount(), before + 2);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Typing"));

    ASSERT_TRUE(Undo().Undo());
    ASSERT_EQ(drawing->GetTextLayerCount(), 1);
    EXPECT_EQ(Text(drawing->GetTextLayerAt(0)), UT_String());
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("New Text Object"));
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(drawing->GetTextLayerCount(), 0);

    // Redo brings back the very text that was there.
    ASSERT_TRUE(Undo().Redo());
    ASSERT_TRUE(Undo().Redo());
    ASSERT_EQ(drawing->GetTextLayerCount(), 1);
    EXPECT_EQ(Text(drawing->GetTextLayerAt(0)), UT_String("abc"));
}

TEST_F(TextToolTest, KeysEditAndNavigationEndsATypingRun)
{
    Click(100, 300);
    std::size_t const start = Undo().GetUndoCount();
    TypeText("ab");
    Type(Qt::Key_Return);
    Type(Qt::Key_Tab);
    TypeText("c");
    ASSERT_NE(Current(), nullptr);
    UT_String expected("ab");
    expected.push_back(13);
    expected.push_back(9);
    expected += UT_String("c");
    EXPECT_EQ(Text(Current()), expected);
    EXPECT_EQ(Undo().GetUndoCount(), start + 1);

    Type(Qt::Key_Left);
    Type(Qt::Key_Backspace);
    EXPECT_EQ(Undo().GetUndoCount(), start + 2) << "a key after an arrow starts a new step";
    UT_String shortened("ab");
    shortened.push_back(13);
    shortened += UT_String("c");
    EXPECT_EQ(Text(Current()), shortened);
    // A key that types nothing, with no run open, still opens one.
    Type(Qt::Key_Left);
    Type(Qt::Key_F5);
    EXPECT_EQ(Undo().GetUndoCount(), start + 3);

    // Select all, cut inside the running step: the text goes to the clipboard.
    keys.modifiers = Qt::ControlModifier;
    Type(Qt::Key_A);
    Type(Qt::Key_X);
    keys.modifiers = Qt::NoModifier;
    EXPECT_EQ(Text(Current()), UT_String());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), shortened.ToQString());
    EXPECT_EQ(Undo().GetUndoCount(), start + 3);
    // Paste is a step of its own.
    keys.modifiers = Qt::ControlModifier;
    Type(Qt::Key_V);
    keys.modifiers = Qt::NoModifier;
    EXPECT_EQ(Text(Current()), shortened);
    EXPECT_EQ(Undo().GetUndoCount(), start + 4);
}

TEST_F(TextToolTest, AnEmptyObjectLeftBehindIsDeletedAsItsOwnStep)
{
    Click(100, 300);
    ASSERT_EQ(drawing->GetTextLayerCount(), 1);
    // A click far away ends editing and starts nothing new.
    Click(600, 100);
    EXPECT_EQ(tool->GetState(), DT_TextTool::eIdle);
    EXPECT_FALSE(tools->isGrabbingKeyBoard());
    EXPECT_EQ(drawing->GetTextLayerCount(), 0);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Delete Text Object"));
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(drawing->GetTextLayerCount(), 1);

    // Escape ends editing in the same way; a text that is not empty stays, all selected.
    tools->SelectTool(DT_DrawingToolManager::eTextTool);
    Click(300, 300);
    TypeText("x");
    Type(Qt::Key_Escape);
    EXPECT_EQ(tool->GetState(), DT_TextTool::eIdle);
    int count = 0;
    for (GR_TextNode* node = drawing->GetBottomTextNode(); node; node = node->GetNextTextNode())
        ++count;
    EXPECT_EQ(count, drawing->GetTextLayerCount());
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Typing"));
}

TEST_F(TextToolTest, TheCreationDragKeepsAMinimumWidthAndFixesAWiderOne)
{
    Down(100, 300);
    GR_Point2d const left = tool->GetCorners()[0];
    Move({UT_Point(150, 300)});
    EXPECT_DOUBLE_EQ(tool->GetCorners()[1].x, left.x + 100.0);
    Up(150, 300);
    ASSERT_NE(Current(), nullptr);
    EXPECT_FALSE(Current()->isFixedWidth()) << "a drag to the minimum leaves free width";

    Click(700, 50); // ends the first (empty) object
    Down(100, 300);
    GR_Point2d const start = tool->GetCorners()[0];
    Move({UT_Point(350, 300)});
    Up(350, 300);
    ASSERT_NE(Current(), nullptr);
    EXPECT_TRUE(Current()->isFixedWidth());
    EXPECT_NEAR(Current()->getTextWidth(), 350.0 - start.x, 1e-9);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Set Text Width"));
}

TEST_F(TextToolTest, FontChangesAreRecordedOnlyWhereTheyChangeCharacters)
{
    Click(100, 300);
    TypeText("ab");
    DT_TextAccess& access = *tool->GetTextAccess();
    std::size_t const steps = Undo().GetUndoCount();
    FUI_GlobalFontPropObservable.Properties().m_size = 48;
    access.SetFontProperties(OB_FontPropUpdateData(OB_FontPropUpdateData::eSize, true), false);
    EXPECT_EQ(Undo().GetUndoCount(), steps) << "no selection: only the caret style";
    access.SetFontProperties(OB_FontPropUpdateData(OB_FontPropUpdateData::eRefresh, true), false);
    EXPECT_EQ(Undo().GetUndoCount(), steps);
    FUI_GlobalFontPropObservable.Properties().m_alignment = GR_TextLayer::eCenter;
    access.SetFontProperties(OB_FontPropUpdateData(OB_FontPropUpdateData::eAlignment, true), false);
    EXPECT_EQ(Undo().GetUndoCount(), steps + 1);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Text Property Modified"));
    access.SelectAll();
    access.SetFontProperties(OB_FontPropUpdateData(OB_FontPropUpdateData::eSize, true), false);
    EXPECT_EQ(Undo().GetUndoCount(), steps + 2);
    EXPECT_EQ(Current()->getCharState(0).size, 48u);
    ASSERT_TRUE(Undo().Undo());
    ASSERT_NE(drawing->GetTextLayerAt(0), nullptr);
    EXPECT_EQ(drawing->GetTextLayerAt(0)->getCharState(0).size, 36u);
}

TEST_F(TextToolTest, MenuCutAndPasteAreUndoableTypingSteps)
{
    Click(100, 300);
    TypeText("abc");
    DT_TextAccess& access = *tool->GetTextAccess();
    access.SelectAll();
    std::size_t const steps = Undo().GetUndoCount();
    access.Cut();
    EXPECT_EQ(Text(Current()), UT_String());
    EXPECT_EQ(Undo().GetUndoCount(), steps + 1);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Typing"));
    access.Paste();
    EXPECT_EQ(Text(Current()), UT_String("abc"));
    EXPECT_EQ(Undo().GetUndoCount(), steps + 2);
    ASSERT_TRUE(Undo().Undo());
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(Text(drawing->GetTextLayerAt(0)), UT_String("abc"));
}

TEST_F(TextToolTest, TextOnACellWithoutADrawingIsUndoneWithTheDrawing)
{
    Select(vectorLevel, 5);
    std::size_t const steps = Undo().GetUndoCount();
    Click(100, 300);
    GR_VectorDrawingObj* const made = CurrentVectorDrawing();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetTextLayerCount(), 1);
    EXPECT_EQ(Undo().GetUndoCount(), steps + 1);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Create Drawing"));
}

TEST(DT_TextAccessTest, APointIsInsideABoxWhenItsUpwardRayCrossesOneEdge)
{
    GR_Point2d const square[4] = {{0, 10}, {10, 10}, {10, 0}, {0, 0}};
    EXPECT_TRUE(DT_TextAccess::pointIsInsideBox(GR_Point2d(5, 5), square));
    EXPECT_FALSE(DT_TextAccess::pointIsInsideBox(GR_Point2d(15, 5), square));
    // A turned box: the ray from a point below the top corner passes through it and crosses two edges.
    GR_Point2d const diamond[4] = {{5, 10}, {10, 5}, {5, 0}, {0, 5}};
    EXPECT_TRUE(DT_TextAccess::pointIsInsideBox(GR_Point2d(5.5, 5), diamond));
    EXPECT_FALSE(DT_TextAccess::pointIsInsideBox(GR_Point2d(5, 5), diamond));
}

// Break Text Apart: "a b" gives two one-letter objects where the letters were, the space gone, one step that
// undo takes back whole; breaking the letters again turns them into glyph strokes in new layers.
TEST_F(TextToolTest, BreakingTextGivesOneObjectPerLetterThenGlyphStrokes)
{
    Click(100, 300);
    TypeText("a b");
    ASSERT_EQ(Text(Current()), UT_String("a b"));
    tools->SelectTool(DT_DrawingToolManager::eSelectTool);
    ASSERT_EQ(drawing->GetTextLayerCount(), 1);
    GR_TextLayer* const source = drawing->GetTextLayerAt(0);
    std::vector<GR_Point2d> positions;
    ASSERT_TRUE(source->compCharPos(&positions));
    ASSERT_GE(positions.size(), 3u);
    GR_Matrix2x3 const where = source->getTransform();
    DT_DrawingSelection& selection = tools->GetSelection().GetPaintedZoneSelection();
    selection.AddToSelection(*static_cast<UT_Node const*>(source->GetTextNode()));
    GUT_CmdUI ui;
    tools->OnUpdateBreakTextApart(&ui);
    EXPECT_TRUE(ui.m_enabled);
    std::size_t const steps = Undo().GetUndoCount();

    tools->OnBreakTextApart();
    EXPECT_EQ(Undo().GetUndoCount(), steps + 1);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Break Text Apart"));
    ASSERT_EQ(drawing->GetTextLayerCount(), 2);
    std::vector<UT_String> texts;
    std::vector<double> xs;
    for (int i = 0; i < 2; ++i)
    {
        GR_TextLayer const* const piece = drawing->GetTextLayerAt(i);
        texts.push_back(piece->GetText());
        xs.push_back(piece->getTransform().GetOrigin().x);
        EXPECT_EQ(piece->getCharState(0).size, 36u);
        EXPECT_EQ(piece->getCharState(0).fontIndex, unsigned(DejaVuIndex()));
    }
    EXPECT_EQ(texts, (std::vector<UT_String>{UT_String("a"), UT_String("b")}));
    GR_Point2d const a = where.Transform(positions[0]);
    GR_Point2d const b = where.Transform(positions[2]);
    EXPECT_NEAR(xs[0], a.x, 1e-6);
    EXPECT_NEAR(xs[1], b.x, 1e-6);
    EXPECT_EQ(selection.m_textLayers.size(), 2u) << "the pieces are selected";

    tools->OnBreakTextApart();
    EXPECT_EQ(drawing->GetTextLayerCount(), 0);
    EXPECT_EQ(drawing->GetLayerCount(), 2);
    EXPECT_GT(StrokeCount(*drawing), 2) << "each letter's outline contours";

    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(drawing->GetTextLayerCount(), 2);
    EXPECT_EQ(StrokeCount(*drawing), 0);
    ASSERT_TRUE(Undo().Undo());
    ASSERT_EQ(drawing->GetTextLayerCount(), 1);
    EXPECT_EQ(drawing->GetTextLayerAt(0)->GetText(), UT_String("a b"));
}

} // namespace dt_text_tool_test
