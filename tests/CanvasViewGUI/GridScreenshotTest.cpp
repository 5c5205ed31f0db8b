// What the user sees of the grids: a drawing view in an editor window, drawn by OpenGL (Mesa's software
// rasteriser on a private Xvfb display), once with the normal lattice and once with the 12-field grid. Its
// framebuffer is compared with checked-in reference images within a small tolerance (ImageMagick's
// absolute-error count with a colour fuzz). The rest of this binary runs on the offscreen platform, which has
// no OpenGL, so the pictures are taken by a second run of the binary on the X server. Regenerate the
// references after an intended change with
//   ZVS_WRITE_SCREENSHOT_REFERENCES=1 build/tests/CanvasViewGUI/CanvasViewGUITest --gtest_filter=GridShots.*
#include "CCanvasView.h"
#include "CGridControl.h"
#include "EventWait.h"
#include "PR_Preferences.h"
#include "VS_FrameworkGL.h"
#include "ViewTestSupport.h"
#include "ZVSCanvasGL.h"
#include "ZvsXvfb.h"

#include <QApplication>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <gtest/gtest.h>

using namespace view_test;

namespace
{
char const* const kChildVariable = "ZVS_GRID_SHOTS_CHILD";

// The share of pixels that may differ, and by how much a pixel's colour may move before it counts. The
// software rasteriser draws the same picture each run; the slack covers a Mesa update's anti-aliasing.
constexpr double kMaxDifferingShare = 0.002;
char const* const kColourFuzz = "4%";

bool IsChild()
{
    return qgetenv(kChildVariable) == "1";
}

// The second run draws with OpenGL as the program does: its contexts share their objects and take the
// framework's format, which must be settled before the application object exists (the test main makes it).
struct PrepareOpenGLInTheChild
{
    PrepareOpenGLInTheChild()
    {
        if (IsChild())
            VS_FrameworkGL::PrepareApplication();
    }
} const g_prepareOpenGL;

QString Reference(char const* name)
{
    return QStringLiteral(ZVS_TEST_DATA_DIR "/") + QString::fromLatin1(name);
}

// The number of pixels ImageMagick's compare counts as different; -1 when it could not compare.
long DifferingPixels(QString const& reference, QString const& actual)
{
    QProcess compare;
    compare.start(QStringLiteral("compare"),
                  {QStringLiteral("-metric"), QStringLiteral("AE"), QStringLiteral("-fuzz"),
                   QString::fromLatin1(kColourFuzz), reference, actual, QStringLiteral("null:")});
    if (!compare.waitForFinished(60000) || compare.exitCode() > 1)
        return -1;
    bool ok = false;
    // The count goes to the error output; large counts may be written in exponent form.
    double const count = QString::fromLocal8Bit(compare.readAllStandardError()).trimmed().toDouble(&ok);
    return ok ? static_cast<long>(count) : -1;
}

void ExpectLooksLike(QImage const& shot, char const* referenceName, QString const& folder)
{
    ASSERT_FALSE(shot.isNull()) << referenceName;
    QString const reference = Reference(referenceName);
    if (!qEnvironmentVariableIsEmpty("ZVS_WRITE_SCREENSHOT_REFERENCES"))
    {
        ASSERT_TRUE(shot.save(reference));
    }
    QString const actual = folder + QStringLiteral("/") + QString::fromLatin1(referenceName);
    ASSERT_TRUE(shot.save(actual));
    QImage const expected(reference);
    ASSERT_FALSE(expected.isNull()) << "no reference " << reference.toStdString();
    ASSERT_EQ(shot.size(), expected.size()) << referenceName;
    long const differing = DifferingPixels(reference, actual);
    ASSERT_GE(differing, 0) << "compare failed on " << actual.toStdString();
    EXPECT_LE(differing, static_cast<long>(kMaxDifferingShare * shot.width() * shot.height()))
        << referenceName << " differs in " << differing << " pixels; the new image is "
        << actual.toStdString();
}

// The canvas widget's framebuffer once the view has drawn the grid of the given kind.
QImage GridShot(ViewFixture& fixture, bool fieldGrid)
{
    CGridControl* const grid = fixture.m_view->GetGridControl();
    if (!grid)
        return {};
    if (fieldGrid)
        grid->On12FieldGrid();
    else
        grid->OnNormalGrid();
    if (!grid->IsShown())
        grid->OnShowHideGrid();
    auto* const widget = dynamic_cast<ZVSCanvasGL*>(fixture.m_widget);
    if (!widget)
        return {};
    // Drawn afresh: the grab paints the widget into its framebuffer and reads it back.
    return widget->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
}
} // namespace

// Runs only inside the second run, on the X server.
TEST(GridShotsOnTheDisplay, NormalAndFieldGridsLookAsTheReferences)
{
    if (!IsChild())
        GTEST_SKIP() << "runs in the second run of the binary, on the X server";
    VS_FrameworkGL::GetInstance();
    // The program's preferences as a first start has them (the settings files are fresh): the drawing view's
    // background among them.
    PR_Preferences::GetInstance()->LoadAllPreferences();
    ViewFixture fixture(ViewKind::Drawing, 400, 300, true);
    fixture.m_window->resize(480, 360);
    fixture.m_window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fixture.m_window.get()));
    auto* const widget = dynamic_cast<ZVSCanvasGL*>(fixture.m_widget);
    ASSERT_NE(widget, nullptr) << "the editor window has no OpenGL canvas widget";
    ASSERT_TRUE(test_support::WaitUntil([&] { return widget->isValid() && fixture.m_view->IsPainted(); }));
    ASSERT_TRUE(widget->isValid()) << "the canvas widget got no OpenGL context";

    QTemporaryDir shots;
    ASSERT_TRUE(shots.isValid());
    ExpectLooksLike(GridShot(fixture, false), "drawing_view_normal_grid.png", shots.path());
    ExpectLooksLike(GridShot(fixture, true), "drawing_view_field_grid.png", shots.path());
    // Back to the lattice: the retained field geometry must not linger in its place.
    ExpectLooksLike(GridShot(fixture, false), "drawing_view_normal_grid.png", shots.path());
}

TEST(GridShots, NormalAndFieldGridsLookAsTheReferences)
{
    if (IsChild())
        GTEST_SKIP() << "the second run itself";
    if (QStandardPaths::findExecutable(QStringLiteral("compare")).isEmpty())
        GTEST_SKIP() << "ImageMagick's compare is not installed";
    QByteArray const platform = qgetenv("QT_QPA_PLATFORM");
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    // Starting the server points this process at it; the rest of the binary stays where it was.
    qputenv("QT_QPA_PLATFORM", platform);
    if (!server.Installed())
        GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_TRUE(server.Running()) << server.Error();

    test_support::ZvsXvfb::ChildRun const run = server.RunChild(kChildVariable, "GridShotsOnTheDisplay.*");
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}
