// The cell clipboard on a real X server, between two processes: after Copy a second process reads the marker
// byte 1 and then the payload, byte for byte; a payload that process offers in turn, crafted to name a class
// that is no descriptor, is refused by the paste with "Paste not allowed here.\n[E1172]", the scene and the
// undo list untouched.
#include "AS_DrawingLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "DB_MemFile.h"
#include "DC_ClipBoardInfo.h"
#include "DC_CopyCommand.h"
#include "DD_DragUtilCmd.h"
#include "DopeSheetFixture.h"
#include "GuiTestApplication.h"
#include "UT_MessageHandler.h"
#include "UT_UndoRedoManager.h"
#include "ZvsXvfb.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QSocketNotifier>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace cell_clipboard_display_test
{
namespace
{
char const* const kCopier = "ZVS_CELL_CLIPBOARD_COPIER";
char const* const kReader = "ZVS_CELL_CLIPBOARD_READER";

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

// A drop mode and a version, then a vector drawing's type id (202) where the descriptor belongs.
QByteArray Crafted()
{
    return QByteArray(51, '\0') + QByteArray::fromHex("44000000"
                                                      "00"
                                                      "CA00"
                                                      "00000000");
}
} // namespace

// The second process: prints what the clipboard holds under the format, offers the crafted payload and
// serves it until told that the paste is done.
TEST(CellClipboardReaderOnTheDisplay, ReadsThenOffersAPayload)
{
    if (qEnvironmentVariableIsEmpty(kReader))
        GTEST_SKIP() << "runs in the reader process";
    test_support::GuiTestApplication();
    QMimeData const* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(data);
    QByteArray const bytes = data->data(DC_ClipBoardInfo::Format().ToQString());
    std::printf("PAYLOAD %s\n", bytes.toHex().constData());
    auto* offered = new QMimeData;
    offered->setData(DC_ClipBoardInfo::Format().ToQString(), QByteArray(1, '\x01') + Crafted());
    QGuiApplication::clipboard()->setMimeData(offered);
    std::printf("OFFERED\n");
    std::fflush(stdout);
    QEventLoop loop;
    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
}

// The first process: copies, starts the reader, checks what it read, then pastes what it offers.
TEST(CellClipboardCopierOnTheDisplay, CopyReadElsewhereAndACraftedPasteRefused)
{
    if (qEnvironmentVariableIsEmpty(kCopier))
        GTEST_SKIP() << "runs in the copying process on the test's X server";
    test_support::GuiTestApplication();
    dope_sheet_test::Project project;
    dope_sheet_test::SetCells(*project.vectorA, "a a b c");
    AS_CellIterator const selection =
        dope_sheet_test::Project::Select(project.sceneA, {project.vectorA}, 0, 3);
    DD_DropMode const mode = DD_DropMode::GetClipBoardDefault();
    DC_CopyCommand copy(project.project.get(), true, selection, mode, project.sceneA->GetDopeSheetId());
    EXPECT_EQ(copy.Execute(), nullptr);
    std::unique_ptr<DB_MemFile> const expected =
        DD_DragUtilCmd::StoreSelection(selection, DD_DragMode(), mode);
    ASSERT_TRUE(expected);
    QByteArray const payload =
        QByteArray(1, '\x01') + QByteArray(reinterpret_cast<char const*>(expected->GetBuffer()),
                                           static_cast<qsizetype>(expected->GetLength()));

    QProcess reader;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QString::fromLatin1(kCopier));
    environment.insert(QString::fromLatin1(kReader), QStringLiteral("1"));
    reader.setProcessEnvironment(environment);
    reader.setProcessChannelMode(QProcess::SeparateChannels);
    QByteArray output;
    QByteArray read;
    bool pasted = false;
    bool refused = false;
    MessageRecorder messages;
    UT_MsgHandlerSetter const handler(&messages);
    std::vector<unsigned char> const before = project.Bytes();
    // Writing the project reports its drawings without files; only the paste's messages count here.
    messages.messages.clear();
    QEventLoop loop;
    QObject::connect(&reader, &QProcess::readyReadStandardOutput,
                     [&]
                     {
                         output += reader.readAllStandardOutput();
                         for (QByteArray const& line : output.split('\n'))
                             if (line.startsWith("PAYLOAD "))
                                 read = QByteArray::fromHex(line.mid(8));
                         if (!pasted && output.contains("OFFERED\n"))
                         {
                             pasted = true;
                             // The reader's claim of the clipboard reaches this process through the X
                             // server some time after it says so; on a loaded machine the paste must wait
                             // for it, or it reads this process's own earlier copy or nothing.
                             QElapsedTimer waited;
                             waited.start();
                             QClipboard* const clipboard = QGuiApplication::clipboard();
                             while (
                                 waited.elapsed() < 20000 &&
                                 (clipboard->ownsClipboard() || !clipboard->mimeData() ||
                                  !clipboard->mimeData()->hasFormat(DC_ClipBoardInfo::Format().ToQString())))
                                 QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
                             unsigned int frames = 0;
                             unsigned int columns = 0;
                             AS_CellIterator at =
                                 dope_sheet_test::Project::Select(project.sceneB, {project.vectorB}, 0, 0);
                             refused = !DC_ClipBoardInfo::PasteFromClipboard(project.project.get(), at, mode,
                                                                             false, frames, columns);
                             reader.write("done\n");
                             reader.closeWriteChannel();
                         }
                     });
    QObject::connect(&reader, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    reader.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=CellClipboardReaderOnTheDisplay.*")});
    loop.exec();
    output += reader.readAllStandardOutput();

    EXPECT_EQ(reader.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(reader.exitCode(), 0) << output.toStdString() << reader.readAllStandardError().toStdString();
    EXPECT_EQ(read.toHex().toStdString(), payload.toHex().toStdString());
    EXPECT_TRUE(pasted);
    EXPECT_TRUE(refused);
    EXPECT_EQ(messages.messages, std::vector<std::string>{"Paste not allowed here.\n[E1172]"});
    EXPECT_EQ(dope_sheet_test::FirstDifference(project.Bytes(), before), "same");
    EXPECT_TRUE(project.Undo().IsUndoListEmpty());
}

TEST(CellClipboard, BetweenTwoProcessesOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kCopier) || !qEnvironmentVariableIsEmpty(kReader))
        GTEST_SKIP() << "the child processes themselves";
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    test_support::ZvsXvfb::ChildRun const run = server.RunChild(kCopier, "CellClipboardCopierOnTheDisplay.*");
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

} // namespace cell_clipboard_display_test
