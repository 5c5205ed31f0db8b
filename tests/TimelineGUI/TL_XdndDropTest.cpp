// Files dragged from another program onto the timeline's rows, on the test's own X server: a second process
// starts a platform drag of three pictures when the real pointer, driven through XTEST, drags out of its
// window; the drag travels by the X drag-and-drop protocol to the timeline, which imports the pictures as
// three levels in one undo step.

#include "AS_CompositionOrder.h"
#include "TL_Layer.h"
#include "TL_TimelineViews.h"
#include "TL_VelmarTimeline.h"
#include "TimelineDropSupport.h"
#include "TimelineSceneFixture.h"
#include "UT_UndoRedoManager.h"
#include "ZvsXInput.h"
#include "ZvsXvfb.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDrag>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWidget>
#include <gtest/gtest.h>

namespace tl_xdnd_drop_test
{

char const* const kTarget = "ZVS_TIMELINE_XDND_TARGET";
char const* const kSource = "ZVS_TIMELINE_XDND_SOURCE";
char const* const kFiles = "ZVS_TIMELINE_XDND_FILES";
char const* const kReady = "ZVS_TIMELINE_XDND_READY";
char const* const kAccepted = "ZVS_TIMELINE_XDND_ACCEPTED";
QPoint const kSourcePlace(650, 80);

template <class Condition> bool WaitFor(Condition condition, int milliseconds)
{
    QDeadlineTimer const deadline(milliseconds);
    while (!condition() && !deadline.hasExpired())
        QTest::qWait(20);
    return condition();
}

// The other program's window: a press and a move of a few pixels start the drag of the files.
class FileSource : public QWidget
{
public:
    explicit FileSource(QList<QUrl> files) : m_files(std::move(files)) {}
    bool m_done = false;
    Qt::DropAction m_result = Qt::IgnoreAction;

protected:
    void mousePressEvent(QMouseEvent* event) override { m_press = event->position().toPoint(); }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (m_dragging || !(event->buttons() & Qt::LeftButton) ||
            (event->position().toPoint() - m_press).manhattanLength() < 5)
            return;
        m_dragging = true;
        auto* drag = new QDrag(this);
        auto* mime = new QMimeData;
        mime->setUrls(m_files);
        drag->setMimeData(mime);
        // The target's acceptance travels back to this program on its own time: the other side waits for
        // this file, not for a fixed time, before it lets the button go.
        QObject::connect(drag, &QDrag::actionChanged, this,
                         [](Qt::DropAction action)
                         {
                             if (action != Qt::CopyAction)
                                 return;
                             QFile accepted(qEnvironmentVariable(kAccepted));
                             if (accepted.open(QIODevice::WriteOnly))
                                 accepted.close();
                         });
        m_result = drag->exec(Qt::CopyAction);
        m_done = true;
    }

private:
    QList<QUrl> m_files;
    QPoint m_press;
    bool m_dragging = false;
};

TEST(TimelineXdndSourceOnTheDisplay, DragsTheFiles)
{
    if (qEnvironmentVariableIsEmpty(kSource))
        GTEST_SKIP() << "the other program of the drop test";
    QList<QUrl> files;
    for (QString const& path : qEnvironmentVariable(kFiles).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        files.push_back(QUrl::fromLocalFile(path));
    ASSERT_EQ(files.size(), 3);
    FileSource window(files);
    window.setGeometry(QRect(kSourcePlace, QSize(100, 100)));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(100);
    {
        QFile ready(qEnvironmentVariable(kReady));
        ASSERT_TRUE(ready.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(WaitFor([&] { return window.m_done; }, 60000)) << "no drag started";
    EXPECT_EQ(window.m_result, Qt::CopyAction);
}

TEST(TimelineXdndTargetOnTheDisplay, ThePicturesLandOnTheRowsAsThreeLevelsInOneStep)
{
    if (qEnvironmentVariableIsEmpty(kTarget))
        GTEST_SKIP() << "runs in the child on the test's X server";
    test_support::ZvsXInput input;
    ASSERT_TRUE(input.Connected());
    timeline_test::Scene scene(2);
    timeline_test::PictureImporter importer;
    TL_VelmarTimeline timeline;
    timeline.setGeometry(QRect(0, 0, 600, 300));
    timeline.ConnectToDataSet(scene.project.get(), nullptr);
    timeline.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&timeline));
    timeline.UpdateViews();
    int const levels = scene.Order()->GetVisibleSize(AS_COVisIdx::eAllGroup);
    std::size_t const steps = scene.project->GetUndoRedoManager()->GetUndoCount();

    QTemporaryDir folder;
    QStringList paths;
    for (char const* name : {"one", "two", "three"})
    {
        QImage image(4, 4, QImage::Format_ARGB32);
        image.fill(Qt::blue);
        paths.push_back(folder.filePath(QString::fromLatin1(name) + QStringLiteral(".png")));
        ASSERT_TRUE(image.save(paths.back()));
    }
    QString const ready = folder.filePath(QStringLiteral("ready"));
    QString const accepted = folder.filePath(QStringLiteral("accepted"));
    QProcess source;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QString::fromLatin1(kTarget));
    environment.insert(QString::fromLatin1(kSource), QStringLiteral("1"));
    environment.insert(QString::fromLatin1(kFiles), paths.join(QLatin1Char('\n')));
    environment.insert(QString::fromLatin1(kReady), ready);
    environment.insert(QString::fromLatin1(kAccepted), accepted);
    source.setProcessEnvironment(environment);
    source.setProcessChannelMode(QProcess::MergedChannels);
    source.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=TimelineXdndSourceOnTheDisplay.*")});
    ASSERT_TRUE(source.waitForStarted(10000));
    ASSERT_TRUE(WaitFor([&] { return QFile::exists(ready); }, 30000)) << source.readAll().toStdString();

    // Out of the other program's window, onto the bottom edge of the last row.
    QPoint const from = kSourcePlace + QPoint(50, 50);
    int const height = TL_Layer::GetLayerHeight();
    QPoint const to = timeline.GetLayersView().GetWidget()->mapToGlobal(
        QPoint(60, TL_TimelineViewBase::kTop + 2 * height - 3));
    input.MoveTo(from);
    input.Sync();
    QTest::qWait(100);
    input.Press();
    input.Sync();
    QTest::qWait(100);
    for (int step = 1; step <= 30; ++step)
    {
        input.MoveTo(from + (to - from) * step / 30);
        input.Sync();
        QTest::qWait(30);
    }
    // The target's answers travel back before the release.
    input.MoveTo(to + QPoint(1, 0));
    input.Sync();
    EXPECT_TRUE(WaitFor([&] { return QFile::exists(accepted); }, 30000)) << "the drag was never accepted";
    QTest::qWait(300);
    input.Release();
    input.Sync();

    EXPECT_TRUE(source.waitForFinished(30000));
    std::string const sourceOutput = source.readAll().toStdString();
    EXPECT_EQ(source.exitCode(), 0) << sourceOutput;
    EXPECT_TRUE(WaitFor(
        [&]
        {
            return timeline.GetLayerList().GetNumberOfPendingDrops() == 0 &&
                   scene.Order()->GetVisibleSize(AS_COVisIdx::eAllGroup) == levels + 3;
        },
        10000));
    EXPECT_EQ(scene.Order()->GetVisibleSize(AS_COVisIdx::eAllGroup), levels + 3);
    UT_UndoRedoManager& undo = *scene.project->GetUndoRedoManager();
    EXPECT_EQ(undo.GetUndoCount(), steps + 1);
    EXPECT_EQ(undo.GetUndoLabel().utf8(), "Insert Files");
    EXPECT_FALSE(undo.IsUndoMarkOpen());
    timeline.ConnectToDataSet(nullptr, nullptr);
}

TEST(TL_XdndDrop, ThreePicturesDraggedFromAnotherProgramBecomeThreeLevelsInOneStep)
{
    if (!qEnvironmentVariableIsEmpty(kTarget) || !qEnvironmentVariableIsEmpty(kSource))
        GTEST_SKIP() << "the parent of the drop test";
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    test_support::ZvsXvfb::ChildRun const run = server.RunChild(kTarget, "TimelineXdndTargetOnTheDisplay.*", 120000);
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

} // namespace tl_xdnd_drop_test
