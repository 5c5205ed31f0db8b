// The picture operations of the exposure sheet with the image services faked: keyed pictures go into
// consecutive frames of the current bitmap level as one undo entry, other levels take none, and the scanner
// is asked for, opened and closed as a scan needs.
#include "AS_BitmapLevelObj.h"
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "DS_ImageImportOperations.h"
#include "SheetFixture.h"
#include "UT_ImageServices.h"
#include "UT_TWAIN.h"
#include "UT_UndoRedoManager.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace image_import_operations_test
{

using sheet_test::Sheet;

// Makes every pixel of a keyed picture transparent where it is pure green.
class GreenKeying : public UT_KeyingFilter
{
public:
    GreenKeying() { _instance = this; }
    ~GreenKeying() override { _instance = nullptr; }
    void FilterKeying(int, QColor const&, int, int, int, double, bool, bool, QImage const& in, QImage& out,
                      QImage const&, bool, UT_Progress*) override
    {
        ++m_calls;
        out = in.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x)
                if (out.pixelColor(x, y) == QColor(Qt::green))
                    out.setPixelColor(x, y, Qt::transparent);
    }
    QImage CreateDamier(int width, int height) override
    {
        return QImage(width, height, QImage::Format_ARGB32);
    }
    int m_calls = 0;
};

struct Pictures
{
    explicit Pictures(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            QImage image(6, 4, QImage::Format_ARGB32);
            image.fill(i == 1 ? Qt::green : Qt::red);
            QString const path = folder.filePath(QStringLiteral("p%1.png").arg(i));
            image.save(path);
            pictures.push_back({PL_FileSpec(UT_String(path)), i});
        }
    }
    QTemporaryDir folder;
    std::vector<DS_ImportKeyingDlg::PixmapInfo> pictures;
};

AS_BitmapLevelObj* AddBitmapLevel(Sheet& sheet)
{
    auto* const level = dynamic_cast<AS_BitmapLevelObj*>(
        AS_BitmapLevelObj::BuildLevel(UT_String("Images"), sheet.scene->GetNextLevelId()));
    sheet.scene->AddLevel(level, false);
    AS_SPCompositionOrder* const order = sheet.scene->GetSPCompositionOrder();
    order->ChangeParent(order->GetIdxFromLevelId(level->GetLevelId()), -1);
    return level;
}

TEST(ImageImportOperationsTest, ThreeKeyedPicturesFillThreeFramesFromTheCurrentOne)
{
    GreenKeying keying;
    Sheet sheet(1);
    AS_BitmapLevelObj* const level = AddBitmapLevel(sheet);
    sheet.Select(1, 5, 5);
    ASSERT_EQ(AS_GlobalCellIteratorObservable.GetCurrentLevelPtr(), level);
    Pictures files(3);
    DS_ImportKeyingDlg::KeyingParameters pass;
    pass.m_keyingType = 1;
    DS_ImageImportOperations operations(sheet.project.get(), nullptr);
    EXPECT_EQ(operations.ImportKeyedPictures(files.pictures, {pass, pass}), 3);
    EXPECT_EQ(keying.m_calls, 6);
    for (int frame : {5, 6, 7})
        EXPECT_NE(level->GetDrawing(frame), nullptr) << frame;
    EXPECT_EQ(level->GetDrawing(4), nullptr);
    EXPECT_EQ(level->GetDrawing(8), nullptr);
    EXPECT_EQ(AS_GlobalCellIteratorObservable.GetCurrentFrame(), 8);
    UT_UndoRedoManager& undo = *sheet.project->GetUndoRedoManager();
    EXPECT_EQ(undo.GetUndoCount(), 1u);
    EXPECT_EQ(undo.GetUndoLabel().ToQString(), QStringLiteral("Import Image"));
    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(level->GetDrawing(5), nullptr);
}

TEST(ImageImportOperationsTest, AVectorLevelTakesNoKeyedPictureAndAMissingFileIsSkipped)
{
    Sheet sheet(1);
    AS_BitmapLevelObj* const level = AddBitmapLevel(sheet);
    Pictures files(2);
    DS_ImageImportOperations operations(sheet.project.get(), nullptr);
    sheet.Select(0, 0, 0);
    EXPECT_EQ(operations.ImportKeyedPictures(files.pictures, {}), 0);
    EXPECT_EQ(sheet.project->GetUndoRedoManager()->GetUndoCount(), 0u);

    sheet.Select(1, 0, 0);
    std::vector<DS_ImportKeyingDlg::PixmapInfo> pictures = files.pictures;
    pictures.insert(pictures.begin(),
                    {PL_FileSpec(UT_String(files.folder.filePath(QStringLiteral("gone.png")))), 9});
    EXPECT_EQ(operations.ImportKeyedPictures(pictures, {}), 2);
    EXPECT_NE(level->GetDrawing(0), nullptr);
    EXPECT_NE(level->GetDrawing(1), nullptr);
    EXPECT_EQ(level->GetDrawing(2), nullptr);
}

// A scanner that answers as told and logs what it was asked.
class FakeScanner : public UT_TWAIN
{
public:
    explicit FakeScanner(std::vector<std::string>* log) : m_log(log) {}
    int selectDS() override
    {
        m_log->push_back("select");
        return 0;
    }
    int openDS() override
    {
        m_log->push_back("open");
        return s_openResult;
    }
    int enableDS(UT_TWAINListener* listener) override
    {
        m_log->push_back("enable");
        listener->Start();
        listener->End();
        return 0;
    }
    void closeCurrentState() override { m_log->push_back("close"); }
    static int s_openResult;
    std::vector<std::string>* m_log;
};
int FakeScanner::s_openResult = 0;

TEST(ImageImportOperationsTest, TheScannerIsMadeOnceAndClosedAfterAScanThatDeliversNothing)
{
    Sheet sheet(1);
    DS_ImageImportOperations withoutScanner(sheet.project.get(), nullptr);
    EXPECT_EQ(withoutScanner.DopeSheetTWAINSelectSource(), 0);
    withoutScanner.DopeSheetTWAINAcquireVectorize();

    std::vector<std::string> log;
    int made = 0;
    UT_TWAIN::SetMaker(
        [&log, &made]
        {
            ++made;
            return std::make_unique<FakeScanner>(&log);
        });
    DS_ImageImportOperations operations(sheet.project.get(), nullptr);
    EXPECT_EQ(operations.DopeSheetTWAINSelectSource(), 0);
    FakeScanner::s_openResult = 1;
    operations.DopeSheetTWAINAcquireVectorize();
    FakeScanner::s_openResult = 0;
    operations.DopeSheetTWAINAcquireVectorize();
    UT_TWAIN::SetMaker(nullptr);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"select", "open", "open", "enable", "close"}));
}

} // namespace image_import_operations_test
