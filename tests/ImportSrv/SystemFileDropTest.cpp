// Files dropped from the system onto the exposure sheet or an editor, through the real importer: images
// become new bitmap levels (one undo takes them away) or cells of the bitmap column they fall on; files of no
// known kind are passed over; a layered file gives a level per layer when the import options keep them, one
// level otherwise.

#include "AS_BitmapLevelObj.h"
#include "AS_DopeSheetDrawingObj.h"
#include "BM_ZVTBitmap.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CommandTestProject.h"
#include "DD_DragFileDescriptor.h"
#include "DD_DragPayloadObjects.h"
#include "DD_FileDragAdapter.h"
#include "GR_BitmapDrawingObj.h"
#include "UT_ComplexCommand.h"
#include "UT_ImportOptionDlg.h"
#include "UT_MessageHandler.h"

#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <string>
#include <vector>

namespace system_file_drop_test
{
using namespace command_test_project;

namespace
{
class Recording : public UT_MessageHandler
{
public:
    int HandleMessage(MessageType, UT_String const&, UT_String const& text, UT_String const&,
                      UT_String const&, UT_String const&) override
    {
        shown.push_back(text.utf8());
        return 1;
    }
    std::vector<std::string> shown;
};

// The user's answers in the import-options dialog.
class Options : public UT_ImportOptionDlg
{
public:
    bool ExecOverriden() override
    {
        ++asked;
        return accept;
    }
    void SetEnabled(int groups) override { enabled = groups; }
    int GetEnabled() override { return enabled; }
    int GetChecked() override { return keepLayers ? eLayeredOptions : 0; }
    float GetAlphaScale() override { return 100.0f; }
    bool GetIllustratorLayerPreserve() override { return false; }
    bool GetPsdLayerPreserve() override { return keepLayers; }
    bool GetIfImageScaled() override { return false; }
    float GetImageScaleFactor() override { return 1.0f; }

    bool accept = true;
    bool keepLayers = true;
    int asked = 0;
    int enabled = 0;
};

class SystemFileDrop : public ::testing::Test
{
protected:
    SystemFileDrop() : m_setter(&m_messages) { m_folder = m_t.Folder("dropped").ToQString(); }

    UT_String Image(char const* name, int width)
    {
        QString const path = m_folder + "/" + name;
        QImage image(width, 10, QImage::Format_RGB32);
        image.fill(Qt::red);
        EXPECT_TRUE(image.save(path));
        return UT_String(path);
    }

    std::unique_ptr<UT_Command> Drop(std::list<UT_String> const& paths, bool asNewLevels, int column,
                                     UT_ImportOptionDlg* options = nullptr)
    {
        DD_FileDragAdapter const adapter(new DD_DragObjectDataList,
                                         new DD_DragExternalFileDescriptor(paths, false), options, nullptr);
        return std::unique_ptr<UT_Command>(adapter.DropToDopsheetObject(
            *m_t.scene, *m_t.scene->GetSPCompositionOrder(), DD_DropMode(), asNewLevels,
            AS_COVisIdx(AS_COVisIdx::eAllGroup, column), 0, false, m_t.project.get(), true));
    }

    std::vector<std::string> LiveLevels() const
    {
        std::vector<std::string> names;
        for (CDopeSheetObj::LevelListElem const& elem : m_t.scene->GetLevelList())
            if (elem.GetLevel() && !elem.IsDeleted())
                names.push_back(elem.GetLevel()->GetLevelName().utf8());
        return names;
    }

    TestProject m_t;
    Recording m_messages;
    UT_MsgHandlerSetter m_setter;
    QString m_folder;
};
} // namespace

TEST_F(SystemFileDrop, ImagesBecomeLevelsThatOneUndoTakesAwayAndOtherFilesArePassedOver)
{
    AS_BitmapLevelObj* existing = m_t.AddBitmap("B");
    m_t.Select(*existing, 0);
    UT_String const notes(m_folder + "/notes.txt");
    std::unique_ptr<UT_Command> undo = Drop({Image("red.png", 12), notes, Image("wide.png", 30)}, true, 0);
    ASSERT_NE(undo, nullptr);
    EXPECT_EQ(LiveLevels(), (std::vector<std::string>{"B", "red.png", "wide.png"}));
    for (CDopeSheetObj::LevelListElem const& elem : m_t.scene->GetLevelList())
    {
        auto const* bitmap = dynamic_cast<AS_BitmapLevelObj const*>(elem.GetLevel());
        if (!bitmap || bitmap == existing)
            continue;
        SCOPED_TRACE(bitmap->GetLevelName().utf8());
        ASSERT_NE(bitmap->GetDrawing(0), nullptr);
        EXPECT_NE(dynamic_cast<GR_BitmapDrawingObj*>(bitmap->GetDrawing(0)->GetDrawingObj()), nullptr);
    }
    std::unique_ptr<UT_Command> redo(undo->Execute());
    EXPECT_EQ(LiveLevels(), std::vector<std::string>{"B"});

    // Nothing importable: the importer lists what it kept under the heading, and nothing changes.
    std::unique_ptr<UT_Command> none = Drop({notes}, true, 0);
    EXPECT_EQ(LiveLevels(), std::vector<std::string>{"B"});
}

TEST_F(SystemFileDrop, ImagesOnABitmapColumnFillItsFramesAndOneUndoTakesThemOut)
{
    AS_BitmapLevelObj* level = m_t.AddBitmap("B");
    m_t.Select(*level, 0);
    std::unique_ptr<UT_Command> undo = Drop({Image("one.png", 12), Image("two.png", 14)}, false, 0);
    ASSERT_NE(undo, nullptr);
    ASSERT_EQ(level->GetCellCount(), 2);
    auto* second = dynamic_cast<GR_BitmapDrawingObj*>(level->GetDrawing(1)->GetDrawingObj());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetBitmap()->GetWidth(), 14u);
    std::unique_ptr<UT_Command> redo(undo->Execute());
    EXPECT_EQ(level->GetCellCount(), 0);
    EXPECT_EQ(LiveLevels(), std::vector<std::string>{"B"});
}

TEST_F(SystemFileDrop, ALayeredFileGivesALevelPerLayerWhenTheOptionsKeepThemAndOneOtherwise)
{
    QString const path = m_folder + "/three.psd";
    QProcess convert;
    convert.start("convert",
                  QStringLiteral("-size 80x60 xc:white ( -size 20x10 xc:red -repage +0+0 ) ( -size "
                                 "30x20 xc:lime -repage +40+20 ) ( -size 10x10 xc:blue -repage "
                                 "+70+50 ) -depth 8 -compress RLE")
                          .split(' ')
                      << path);
    ASSERT_TRUE(convert.waitForFinished(60000) && convert.exitCode() == 0);
    UT_String const file(path);
    AS_BitmapLevelObj* existing = m_t.AddBitmap("B");
    m_t.Select(*existing, 0);
    auto bitmapLevels = [this]
    {
        int count = 0;
        for (CDopeSheetObj::LevelListElem const& elem : m_t.scene->GetLevelList())
            if (dynamic_cast<AS_BitmapLevelObj const*>(elem.GetLevel()) && !elem.IsDeleted())
                ++count;
        return count;
    };

    // Cancelled: nothing is imported.
    Options options;
    options.accept = false;
    EXPECT_EQ(Drop({file}, true, 0, &options), nullptr);
    EXPECT_EQ(options.enabled, UT_ImportOptionDlg::eLayeredOptions | UT_ImportOptionDlg::eImageOptions);
    EXPECT_EQ(bitmapLevels(), 1);

    // Layers kept: one bitmap level for each, and one undo takes them all away.
    options.accept = true;
    std::unique_ptr<UT_Command> undo = Drop({file}, true, 0, &options);
    ASSERT_NE(undo, nullptr);
    EXPECT_EQ(bitmapLevels(), 4) << ::testing::PrintToString(LiveLevels());
    std::unique_ptr<UT_Command> redo(undo->Execute());
    EXPECT_EQ(bitmapLevels(), 1);

    // Merged: without the options, or with layers not kept, the document is one picture.
    options.keepLayers = false;
    for (UT_ImportOptionDlg* asked :
         {static_cast<UT_ImportOptionDlg*>(&options), static_cast<UT_ImportOptionDlg*>(nullptr)})
    {
        std::unique_ptr<UT_Command> merged = Drop({file}, true, 0, asked);
        ASSERT_NE(merged, nullptr);
        EXPECT_EQ(bitmapLevels(), 2) << ::testing::PrintToString(LiveLevels());
        std::unique_ptr<UT_Command> again(merged->Execute());
    }
    EXPECT_EQ(options.asked, 3);
}

TEST(ImportOptionsMaker, DropsAskTheInstalledDialogOrNone)
{
    EXPECT_EQ(UT_ImportOptionDlg::Make(), nullptr);
    int made = 0;
    UT_ImportOptionDlg::SetMaker(
        [&made]
        {
            ++made;
            return std::make_unique<Options>();
        });
    EXPECT_NE(UT_ImportOptionDlg::Make(), nullptr);
    EXPECT_NE(UT_ImportOptionDlg::Make(), nullptr);
    EXPECT_EQ(made, 2) << "a new dialog for every drop";
    UT_ImportOptionDlg::SetMaker(nullptr);
    EXPECT_EQ(UT_ImportOptionDlg::Make(), nullptr);
}

} // namespace system_file_drop_test
