#include "BM_BmpVectorizeBase.h"

#include "BM_PixelMap.h"
#include "BitmapTestSupport.h"
#include "UT_ComplexCommand.h"
#include "UT_UndoRedoManager.h"

#include <gtest/gtest.h>

namespace bm_bmp_vectorize_base_test
{

namespace
{

// A command that only counts its runs.
class Step : public UT_Command
{
public:
    explicit Step(int& runs) : m_runs(runs) {}
    UT_Command* Execute() override
    {
        ++m_runs;
        return new Step(m_runs);
    }

private:
    int& m_runs;
};

// A vectoriser whose run makes a command when told to.
class Vectoriser : public BM_BmpVectorizeBase
{
public:
    explicit Vectoriser(UT_UndoRedoManager* undo) : BM_BmpVectorizeBase(undo) {}

    UT_ComplexCommand* VectorizeBmpCommand(UT_Progress*, bool intoPageElement, bool withUpdate) override
    {
        ++calls;
        lastIntoPageElement = intoPageElement;
        lastWithUpdate = withUpdate;
        if (!produce)
            return nullptr;
        auto* command = new UT_ComplexCommand();
        command->AddCommand(new Step(undoRuns));
        return command;
    }

    bool produce = true;
    int calls = 0;
    int undoRuns = 0;
    bool lastIntoPageElement = false;
    bool lastWithUpdate = false;
};

} // namespace

TEST(BM_BmpVectorizeBaseTest, StartsBlackAndWhiteAtThreshold127)
{
    Vectoriser vectoriser(nullptr);
    EXPECT_EQ(vectoriser.GetThreshold(), 127);
    EXPECT_EQ(vectoriser.GetType(), BM_BmpVectorizeBase::eBlackAndWhite);
    EXPECT_EQ(vectoriser.GetNoAlpha(), 0);
    EXPECT_EQ(vectoriser.GetFilterFlags(), 0u);
    EXPECT_EQ(vectoriser.GetUndoLabel(), UT_String("Bitmap Vectorization Import"));
    EXPECT_FALSE(vectoriser.IsReady());
    EXPECT_FALSE(vectoriser.HasBitmap());
}

// One run is one undoable step under the vectoriser's label; a run that makes nothing leaves no trace.
TEST(BM_BmpVectorizeBaseTest, ARunIsOneUndoStep)
{
    UT_UndoRedoManager undo;
    Vectoriser vectoriser(&undo);
    EXPECT_TRUE(vectoriser.VectorizeBmp(nullptr, true));
    EXPECT_EQ(vectoriser.calls, 1);
    EXPECT_TRUE(vectoriser.lastIntoPageElement);
    EXPECT_TRUE(vectoriser.lastWithUpdate);
    EXPECT_EQ(undo.GetUndoCount(), 1u);
    EXPECT_EQ(undo.GetUndoLabel(), UT_String("Bitmap Vectorization Import"));
    EXPECT_FALSE(undo.IsUndoMarkOpen());
    EXPECT_TRUE(undo.Undo());
    EXPECT_EQ(vectoriser.undoRuns, 1);

    vectoriser.produce = false;
    EXPECT_FALSE(vectoriser.VectorizeBmp(nullptr, false));
    EXPECT_FALSE(undo.IsUndoMarkOpen()) << "the mark is cancelled";
    EXPECT_EQ(undo.GetUndoCount(), 0u);

    // Inside a step already being gathered the run joins it.
    vectoriser.produce = true;
    undo.OpenUndoMark();
    EXPECT_TRUE(vectoriser.VectorizeBmp(nullptr, false));
    EXPECT_TRUE(undo.IsUndoMarkOpen());
    undo.CloseUndoMark(UT_String("Import"));
    EXPECT_EQ(undo.GetUndoLabel(), UT_String("Import"));

    Vectoriser withoutUndo(nullptr);
    EXPECT_FALSE(withoutUndo.VectorizeBmp(nullptr, false));
    EXPECT_EQ(withoutUndo.calls, 1);
}

TEST(BM_BmpVectorizeBaseTest, InitTakesACopyAndTheListOwnsWhatItIsGiven)
{
    Vectoriser vectoriser(nullptr);
    {
        BM_PixelMap<BM_PixelGray8> map(3, 2);
        FillPattern(map);
        vectoriser.Init(&map);
        EXPECT_NE(vectoriser.GetBitmap(), &map);
        EXPECT_EQ(BytesOf(*vectoriser.GetBitmap()), BytesOf(map));
    }
    EXPECT_EQ(vectoriser.GetBitmap()->GetWidth(), 3u) << "the copy outlives the original";
    vectoriser.Init(nullptr);
    EXPECT_FALSE(vectoriser.HasBitmap());

    BM_PixelMap<BM_PixelGray8> kept(1, 1);
    BM_BmpVectorizeBase::BitmapEntry borrowed;
    borrowed.bitmap = &kept;
    borrowed.drawingId = 12;
    borrowed.cells = 3;
    vectoriser.AddBitmap(borrowed);
    BM_BmpVectorizeBase::BitmapEntry owned;
    owned.bitmap = new BM_PixelMap<BM_PixelGray8>(2, 2);
    owned.owned = true;
    vectoriser.AddBitmap(owned);
    EXPECT_TRUE(vectoriser.IsReady());
    ASSERT_EQ(vectoriser.GetBitmapList().size(), 2u);
    EXPECT_EQ(vectoriser.GetBitmapList()[0].cells, 3u);
    vectoriser.GetDrawingIdMap()[12] = -1;
    vectoriser.GetFrameSkipMap()[4] = 2;
    vectoriser.ClearBitmapList();
    EXPECT_FALSE(vectoriser.IsReady());
    EXPECT_TRUE(vectoriser.GetBitmapList().empty());
    EXPECT_EQ(kept.GetWidth(), 1u) << "a borrowed bitmap stays its owner's";
}

} // namespace bm_bmp_vectorize_base_test
