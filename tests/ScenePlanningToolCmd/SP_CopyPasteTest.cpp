#include "SceneToolFixture.h"

#include "AS_CameraLevelObj.h"
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DrawingLevelObj.h"
#include "AS_PegLevelObj.h"
#include "CDopeSheetObj.h"
#include "DC_ClipBoardInfo.h"
#include "GUT_CmdUI.h"
#include "SP_CopyPaste.h"
#include "UT_MessageHandler.h"
#include "UT_UndoRedoManager.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <string>
#include <vector>

using scene_tool_fixture::SceneToolTest;

namespace sp_copy_paste_test
{

class MessageRecorder : public UT_MessageHandler
{
public:
    int HandleMessage(MessageType, UT_String const&, UT_String const& text, UT_String const&,
                      UT_String const&, UT_String const&) override
    {
        messages.push_back(text.utf8());
        return 1;
    }
    std::vector<std::string> messages;
};

// P holds the vector element E (drawn at frames 0 to 19), a camera K and an inner peg Q.
class CopyPasteTest : public SceneToolTest
{
protected:
    void SetUp() override
    {
        SceneToolTest::SetUp();
        auto* const drawing = dynamic_cast<AS_DrawingLevelObj*>(staging.element);
        ASSERT_NE(drawing, nullptr);
        DopeSheetDrawingId const id = drawing->CreateDrawing(UT_String("1"));
        for (int frame = 0; frame < 20; ++frame)
            drawing->SetCellDrawingId(id, frame);
        camera =
            AS_CameraLevelObj::BuildCamera(UT_String("K"), staging.scene->GetNextLevelId(), 20, 640, 480);
        staging_test::AddLevel(*staging.scene, camera, staging.peg);
        inner = AS_PegLevelObj::BuildPeg(UT_String("Q"), staging.scene->GetNextLevelId(), 20);
        staging_test::AddLevel(*staging.scene, inner, staging.peg);
        staging_test::SelectLevel(staging, staging.peg, 12);
        QGuiApplication::clipboard()->clear();
    }

    AS_COVisIdx Row(AS_DopeSheetLevelObj* level)
    {
        return AS_GlobalCellIteratorObservable.GetCompOrder()->GetVisIdxFromLevelId(AS_COVisIdx::eAllGroup,
                                                                                    level->GetLevelId());
    }

    AS_CameraLevelObj* camera = nullptr;
    AS_PegLevelObj* inner = nullptr;
};

TEST_F(CopyPasteTest, APegsLayersAreThePegAndItsDrawingsNotItsCameraOrInnerPeg)
{
    AS_COVisIdxCol layers;
    ASSERT_TRUE(SP_CopyPaste::GetLayers(layers));
    AS_COVisIdxCol const expected = {Row(staging.peg), Row(staging.element)};
    EXPECT_EQ(layers, expected);
    tools->copy();
    EXPECT_TRUE(DC_ClipBoardInfo::IsClipboardDataAvailable());
    GUT_CmdUI paste;
    tools->updatePaste(&paste);
    EXPECT_TRUE(paste.m_enabled);
    // Cameras cannot be copied from a scene view.
    staging_test::SelectLevel(staging, camera, 12);
    EXPECT_FALSE(tools->GetCopyPaste().CanCopy());
    GUT_CmdUI copy;
    tools->updateCopy(&copy);
    EXPECT_FALSE(copy.m_enabled);
    EXPECT_EQ(copy.m_text.ToQString(), QStringLiteral("&Copy"));
}

TEST_F(CopyPasteTest, ARefusedPasteWarnsAndTheSelectionComesBack)
{
    MessageRecorder recorder;
    UT_MsgHandlerSetter const setter(&recorder);
    // Another program offers bytes under the cell format that are no cells.
    auto* data = new QMimeData;
    data->setData(DC_ClipBoardInfo::Format().ToQString(), QByteArray("\x01not cells at all", 17));
    QGuiApplication::clipboard()->setMimeData(data);
    AS_COVisIdx const before = AS_GlobalCellIteratorObservable.GetCurrentPos().m_idx;
    int const steps = UndoSteps();
    tools->paste();
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0], "Paste not allowed here.\n[E1172]");
    EXPECT_EQ(UndoSteps(), steps);
    EXPECT_EQ(AS_GlobalCellIteratorObservable.GetCurrentLevelPtr(), staging.peg);
    EXPECT_EQ(AS_GlobalCellIteratorObservable.GetCurrentPos().m_idx, before);
}

TEST_F(CopyPasteTest, CutTakesTheCellsAtTheFrameAsOneStep)
{
    auto* const drawing = dynamic_cast<AS_DrawingLevelObj*>(staging.element);
    DopeSheetDrawingId const exposed = drawing->GetCellDrawingId(12);
    int const steps = UndoSteps();
    tools->cut();
    EXPECT_EQ(UndoSteps(), steps + 1);
    EXPECT_EQ(LastUndoLabel().ToQString(), QStringLiteral("Cu&t"));
    EXPECT_NE(drawing->GetCellDrawingId(12), exposed);
    EXPECT_EQ(drawing->GetCellDrawingId(11), exposed);
    staging.Undo().Undo();
    EXPECT_EQ(drawing->GetCellDrawingId(12), exposed);
}

TEST(SP_CopyPaste, PasteSpecialAgainNeedsAConfirmedChoiceFirst)
{
    SP_CopyPaste copyPaste(nullptr);
    EXPECT_FALSE(copyPaste.IsRemembered());
    EXPECT_EQ(copyPaste.GetPasteSpecialMode().m_writeMode, DD_DropMode::eOverwrite);
    EXPECT_FALSE(copyPaste.GetPasteSpecialMode().m_velocity);
    EXPECT_TRUE(copyPaste.GetPasteSpecialMode().m_autoExtendExposure);
    copyPaste.Paste(true, nullptr, true);
    EXPECT_FALSE(copyPaste.IsRemembered());
}

} // namespace sp_copy_paste_test
