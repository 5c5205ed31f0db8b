// The walk, a hand-written Illustrator 8 file whose prolog defines its painting operators, dragged with the
// pointer from a file list onto the drawing editor window of the whole program on the test's own X server:
// a new cell holds the imported drawing, and the drawing view, zoomed in, shows what Ghostscript draws of the
// same file. The drop changed the project, so the quit's question to save gets "Don't Save".
#include "AS_CellIteratorObservable.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_VectorGraphicLevelObj.h"
#include "AppTestSupport.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CScrollDrawView.h"
#include "GR_VectorDrawingObj.h"
#include "MainApplication.h"
#include "UT_ImportOptionDlg.h"
#include "UT_UndoRedoManager.h"
#include "WUI_DocumentInterface.h"
#include "ZVSCanvasGL.h"
#include "ZvsXInput.h"
#include "ZvsXvfb.h"

#include <QApplication>
#include <QDrag>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace illustrator_drop_app_test
{

using namespace app_test;

namespace
{
char const* const kOnDisplay = "ZVS_APP_TEST_ILLUSTRATOR_DROP";

// What the user answers in the import-options dialog: one drawing per file.
class OneDrawing : public UT_ImportOptionDlg
{
public:
    bool ExecOverriden() override { return true; }
    void SetEnabled(int) override {}
    int GetEnabled() override { return eIllustratorOptions; }
    int GetChecked() override { return 0; }
    float GetAlphaScale() override { return 100.0f; }
    bool GetIllustratorLayerPreserve() override { return false; }
    bool GetPsdLayerPreserve() override { return false; }
    bool GetIfImageScaled() override { return false; }
    float GetImageScaleFactor() override { return 1.0f; }
};

// A file as a file manager lists it: pressing the pointer on it drags the file's address.
class FileItem : public QLabel
{
public:
    explicit FileItem(QString const& path) : QLabel(QStringLiteral("walk.ai")), m_path(path)
    {
        setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        setAutoFillBackground(true);
        resize(90, 30);
    }
    int action = -1;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        auto* drag = new QDrag(this);
        auto* mime = new QMimeData;
        mime->setUrls({QUrl::fromLocalFile(m_path)});
        drag->setMimeData(mime);
        action = static_cast<int>(drag->exec(Qt::CopyAction));
    }

private:
    QString m_path;
};

CScrollDrawView* DrawingEditor(ZVSApplication& application)
{
    for (CScrollDrawView* const editor : application.GetEditors())
        if (editor->GetEditorEnvironment() == application.GetDrawingEnvironment())
            return editor;
    return nullptr;
}

// The vector drawings exposed in the scene's levels, counted cell by cell.
int VectorCells(CAnimationSetObj const* project)
{
    CDopeSheetObj const* scene = project ? project->GetCurrentDopeSheet() : nullptr;
    int cells = 0;
    if (scene)
        for (CDopeSheetObj::LevelListElem const& elem : scene->GetLevelList())
            if (auto const* level = dynamic_cast<AS_VectorGraphicLevelObj const*>(elem.GetLevel());
                level && !elem.IsDeleted())
                cells += level->GetCellCount();
    return cells;
}

// The walk's three inks: the black head, the orange body, the blue legs; 0 for anything else.
int InkOf(QRgb p)
{
    int const r = qRed(p), g = qGreen(p), b = qBlue(p);
    if (std::max({r, g, b}) < 70)
        return 1;
    if (r > 200 && g > 60 && g < 150 && b < 90)
        return 2;
    if (b > 200 && r < 110 && g > 130 && g < 220)
        return 3;
    return 0;
}

// The smallest rectangle holding every inked pixel; empty when there is none.
QRect InkBox(QImage const& image)
{
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (InkOf(image.pixel(x, y)))
            {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return right < left ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// The inks of the picture's inked part, resampled to a grid of the given size.
std::vector<int> InkGrid(QImage const& image, int columns, int rows)
{
    QRect const box = InkBox(image);
    std::vector<int> grid;
    if (box.isEmpty())
        return grid;
    int const left = box.left(), top = box.top(), right = box.right(), bottom = box.bottom();
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
        {
            int const x = left + (right - left) * (2 * column + 1) / (2 * columns);
            int const y = top + (bottom - top) * (2 * row + 1) / (2 * rows);
            grid.push_back(InkOf(image.pixel(x, y)));
        }
    return grid;
}

QImage GhostscriptPicture(QString const& file, QString const& folder)
{
    QString const output = folder + QStringLiteral("/walk-gs.png");
    QProcess gs;
    gs.start(QStringLiteral("gs"), {QStringLiteral("-q"), QStringLiteral("-dNOPAUSE"),
                                    QStringLiteral("-dBATCH"), QStringLiteral("-dSAFER"),
                                    QStringLiteral("-dUseFastColor=true"), QStringLiteral("-sDEVICE=png16m"),
                                    QStringLiteral("-r72"), QStringLiteral("-sOutputFile=") + output, file});
    if (!gs.waitForFinished(60000) || gs.exitCode() != 0)
        return QImage();
    return QImage(output).convertToFormat(QImage::Format_RGB32);
}
} // namespace

TEST(IllustratorDropOnTheDisplay, TheWalkDraggedOntoTheEditorBecomesANewCellShowingItsDrawing)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    QString const walk = sandbox.Folder() + QStringLiteral("/walk.ai");
    ASSERT_TRUE(
        QFile::copy(QStringLiteral(ZVS_SOURCE_DIR "/tests/ImportSrv/data/illustrator/walk.ai"), walk));
    QImage const reference = GhostscriptPicture(walk, sandbox.Folder());
    ASSERT_FALSE(reference.isNull());
    test_support::ZvsXInput input;
    ASSERT_TRUE(input.Connected());
    std::unique_ptr<FileItem> item;

    int before = -1;
    int after = -1;
    int action = -1;
    int layers = -1;
    bool askedToSave = false;
    QImage shot;
    std::function<void(int)> look;
    ZVSApplication* program = nullptr;
    auto project = [&program]
    { return program && program->GetWorkingDoc() ? program->GetWorkingDoc()->GetAnimationSet() : nullptr; };
    RunResult const run = RunProgram(
        {},
        [&](ZVSApplication& application)
        {
            UT_ImportOptionDlg::SetMaker([] { return std::make_unique<OneDrawing>(); });
            program = &application;
            // Whatever goes wrong, the program ends; the drop changed the project, so quitting asks to save.
            QTimer::singleShot(60000, &application,
                               [&]
                               {
                                   AnswerSaveQuestion(askedToSave);
                                   PressQuit(application);
                               });
            When(
                [&application]
                {
                    CScrollDrawView* const editor = DrawingEditor(application);
                    return application.GetWorkingDoc() && application.GetEditors().size() == 4 && editor &&
                           editor->GetCanvasWidget();
                },
                [&application]
                {
                    for (QWidget* w = DrawingEditor(application); w; w = w->parentWidget())
                        if (w->isHidden())
                        {
                            w->show();
                            w->raise();
                        }
                    QWidget* const window = DrawingEditor(application)->window();
                    window->move(0, 0);
                    window->resize(1000, 750);
                    window->show();
                    window->raise();
                });
            When(
                [&application]
                {
                    CScrollDrawView* const editor = DrawingEditor(application);
                    QWidget* const canvas = editor ? editor->GetCanvasWidget() : nullptr;
                    return canvas && canvas->isVisible() && canvas->width() > 50 && canvas->height() > 100;
                },
                [&]
                {
                    before = VectorCells(project());
                    QWidget* const canvas = DrawingEditor(application)->GetCanvasWidget();
                    QPoint const target = canvas->mapToGlobal(canvas->rect().center());
                    item = std::make_unique<FileItem>(walk);
                    item->move(canvas->mapToGlobal(QPoint(10, 10)));
                    item->show();
                    item->raise();
                    When([&] { return item->isVisible(); },
                         [&, target]
                         {
                             input.Drag(item->mapToGlobal(item->rect().center()), target, 20);
                             When(
                                 [&]
                                 {
                                     return item->action >= 0 &&
                                            QApplication::mouseButtons() == Qt::NoButton &&
                                            VectorCells(project()) > before;
                                 },
                                 [&]
                                 {
                                     action = item->action;
                                     item->hide();
                                     after = VectorCells(project());
                                     AS_DopeSheetDrawingObj* cell =
                                         AS_GlobalCellIteratorObservable.GetDrawing();
                                     auto* drawing =
                                         cell ? dynamic_cast<GR_VectorDrawingObj*>(cell->GetDrawingObj())
                                              : nullptr;
                                     layers = drawing ? drawing->GetLayerCount() : -1;
                                     look = [&](int zooms)
                                     {
                                         CScrollDrawView* const editor = DrawingEditor(application);
                                         auto* view = dynamic_cast<ZVSCanvasGL*>(editor->GetCanvasWidget());
                                         if (view)
                                             shot = view->grabFramebuffer().convertToFormat(
                                                 QImage::Format_RGB32);
                                         QRect const box = InkBox(shot);
                                         bool const inside = !box.isEmpty() && box.top() > 0 &&
                                                             box.left() > 0 &&
                                                             box.bottom() < shot.height() - 1 &&
                                                             box.right() < shot.width() - 1;
                                         // The fitted page shows the walk a few pixels tall: the user zooms
                                         // in (Ctrl and the wheel) until it is large enough to compare.
                                         if (view && inside && box.height() < 240 && zooms < 12)
                                         {
                                             QPointF const at(view->rect().center());
                                             QWheelEvent wheel(at, view->mapToGlobal(at), QPoint(),
                                                               QPoint(0, 120), Qt::NoButton,
                                                               Qt::ControlModifier, Qt::NoScrollPhase, false);
                                             QApplication::sendEvent(editor, &wheel);
                                             QTimer::singleShot(700, &application,
                                                                [&, zooms] { look(zooms + 1); });
                                             return;
                                         }
                                         AnswerSaveQuestion(askedToSave);
                                         PressQuit(application);
                                     };
                                     // The view redraws on the next turns of the event loop.
                                     QTimer::singleShot(1500, &application, [&] { look(0); });
                                 });
                         });
                });
        });
    item.reset();
    UT_ImportOptionDlg::SetMaker(nullptr);

    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(action, static_cast<int>(Qt::CopyAction)) << run.err;
    EXPECT_EQ(after, before + 1) << "one new cell";
    EXPECT_EQ(layers, 4) << "the drawing of the walk's four shapes";
    EXPECT_TRUE(askedToSave) << "the drop changed the project";
    ASSERT_FALSE(shot.isNull());
    std::vector<int> const expected = InkGrid(reference, 30, 60);
    std::vector<int> const shown = InkGrid(shot, 30, 60);
    ASSERT_EQ(expected.size(), 1800u);
    ASSERT_EQ(shown.size(), 1800u) << "the view shows none of the walk's inks";
    int differing = 0;
    for (std::size_t i = 0; i < expected.size(); ++i)
        differing += expected[i] != shown[i];
    if (differing > 90)
    {
        // The sandbox goes with the test; the pictures stay for a look.
        QTemporaryDir kept;
        kept.setAutoRemove(false);
        shot.save(kept.path() + QStringLiteral("/view.png"));
        reference.save(kept.path() + QStringLiteral("/ghostscript.png"));
        std::fprintf(stderr, "pictures kept in %s\n", kept.path().toStdString().c_str());
    }
    EXPECT_LE(differing, 90) << "of 1800 cells of the inked part";
}

TEST(IllustratorDrop, TheWalkDraggedOntoTheEditorBecomesANewCellShowingItsDrawingOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    test_support::ZvsXvfb::ChildRun const run = server.RunChild(kOnDisplay, "IllustratorDropOnTheDisplay.*");
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

} // namespace illustrator_drop_app_test
