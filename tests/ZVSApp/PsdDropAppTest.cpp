// A layered Photoshop document, written by ImageMagick, dragged with the pointer from a file list onto the
// drawing editor window of the whole program on the test's own X server: with the import options keeping the
// layers, each layer becomes a bitmap level in one undo step; after Save As the project's "tga" files are the
// layers as ImageMagick extracts them, and Close and Open keep the three levels.
#include "AS_BitmapLevelObj.h"
#include "AppTestSupport.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CScrollDrawView.h"
#include "MainApplication.h"
#include "UT_ImportOptionDlg.h"
#include "UT_UndoRedoManager.h"
#include "WUI_DocumentInterface.h"
#include "ZvsXInput.h"
#include "ZvsXvfb.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDirIterator>
#include <QDrag>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QProcess>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace psd_drop_app_test
{

using namespace app_test;

namespace
{
char const* const kOnDisplay = "ZVS_APP_TEST_PSD_DROP";

// What the user answers in the import-options dialog: keep the document's layers, images as they are.
class KeepLayers : public UT_ImportOptionDlg
{
public:
    explicit KeepLayers(int& asked) : m_asked(asked) {}
    bool ExecOverriden() override
    {
        ++m_asked;
        return true;
    }
    void SetEnabled(int) override {}
    int GetEnabled() override { return eLayeredOptions; }
    int GetChecked() override { return eLayeredOptions; }
    float GetAlphaScale() override { return 100.0f; }
    bool GetIllustratorLayerPreserve() override { return false; }
    bool GetPsdLayerPreserve() override { return true; }
    bool GetIfImageScaled() override { return false; }
    float GetImageScaleFactor() override { return 1.0f; }

private:
    int& m_asked;
};

// A file as a file manager lists it: pressing the pointer on it drags the file's address.
class FileItem : public QLabel
{
public:
    explicit FileItem(QString const& path) : QLabel(QStringLiteral("layers.psd")), m_path(path)
    {
        setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        setAutoFillBackground(true);
        resize(90, 30);
    }
    // The action the drop took, -1 before the drag ended.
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

bool RunTool(QString const& program, QStringList const& arguments, QByteArray* err = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    bool const done = process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit;
    if (err)
        *err = process.readAllStandardError();
    return done && process.exitCode() == 0;
}

std::vector<std::string> BitmapLevels(CAnimationSetObj const* project)
{
    std::vector<std::string> names;
    CDopeSheetObj const* scene = project ? project->GetCurrentDopeSheet() : nullptr;
    if (!scene)
        return names;
    for (CDopeSheetObj::LevelListElem const& elem : scene->GetLevelList())
        if (dynamic_cast<AS_BitmapLevelObj const*>(elem.GetLevel()) && !elem.IsDeleted())
            names.push_back(elem.GetLevel()->GetLevelName().utf8());
    std::sort(names.begin(), names.end());
    return names;
}

CScrollDrawView* DrawingEditor(ZVSApplication& application)
{
    for (CScrollDrawView* const editor : application.GetEditors())
        if (editor->GetEditorEnvironment() == application.GetDrawingEnvironment())
            return editor;
    return nullptr;
}

// The size of a picture as ImageMagick reads it, "w h".
std::string Geometry(QString const& picture)
{
    QProcess identify;
    identify.start(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%w %h"), picture});
    identify.waitForFinished(60000);
    return identify.readAllStandardOutput().toStdString();
}

// For each layer of the document, how many pixels differ between ImageMagick's extraction of it and the
// saved "tga" file of its size; -1 when no saved file has its size.
std::vector<long> LayerDifferences(QString const& document, int layers, QString const& project,
                                   QString const& scratch, std::string& report)
{
    std::vector<QString> saved;
    for (QDirIterator it(project, {QStringLiteral("*.tga")}, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();)
        saved.push_back(it.next());
    report += std::to_string(saved.size()) + " tga files;";
    std::vector<long> differences;
    for (int n = 1; n <= layers; ++n)
    {
        QString const layer = scratch + QStringLiteral("/layer%1.png").arg(n);
        RunTool(QStringLiteral("convert"),
                {document + QStringLiteral("[%1]").arg(n), QStringLiteral("+repage"),
                 QStringLiteral("-depth"), QStringLiteral("8"), layer});
        long difference = -1;
        for (QString const& file : saved)
        {
            if (Geometry(file) != Geometry(layer))
                continue;
            // ImageMagick keeps the rows in the order a file stores them and only notes the file's origin
            // ("BottomLeft"); the picture the format means is the one turned to that origin.
            QString const upright = scratch + QStringLiteral("/saved%1.png").arg(n);
            RunTool(QStringLiteral("convert"), {file, QStringLiteral("-auto-orient"), upright});
            // compare writes the count of differing pixels on its error output; 0 and 1 are its answers.
            QByteArray err;
            RunTool(QStringLiteral("compare"),
                    {QStringLiteral("-metric"), QStringLiteral("AE"), QStringLiteral("-fuzz"),
                     QStringLiteral("1%"), layer, upright, QStringLiteral("null:")},
                    &err);
            report += " " + file.toStdString() + ": " + err.trimmed().toStdString();
            bool ok = false;
            long const count = static_cast<long>(err.trimmed().toDouble(&ok));
            if (ok && (difference < 0 || count < difference))
                difference = count;
        }
        differences.push_back(difference);
    }
    return differences;
}
} // namespace

TEST(PsdDropOnTheDisplay, ALayeredDocumentDraggedOntoTheEditorGivesALevelPerLayer)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    QString const document = sandbox.Folder() + QStringLiteral("/layers.psd");
    ASSERT_TRUE(
        RunTool(QStringLiteral("convert"),
                QStringLiteral("-size 160x120 xc:white ( -size 40x30 xc:red -repage +0+0 ) ( -size 64x48 "
                               "gradient:blue-yellow -repage +60+40 ) ( -size 24x20 xc:lime -repage "
                               "+130+95 ) -depth 8 -compress RLE")
                        .split(QLatin1Char(' '))
                    << document));
    QString const base = sandbox.Folder() + QStringLiteral("/layered");
    QString const projectFolder = base + QStringLiteral(".zvpd");
    QString const projectFile = projectFolder + QStringLiteral("/layered.zvp");
    test_support::ZvsXInput input;
    ASSERT_TRUE(input.Connected());
    int asked = 0;
    std::unique_ptr<FileItem> item;

    std::vector<std::string> before;
    std::vector<std::string> dropped;
    std::vector<std::string> undone;
    std::vector<std::string> reopened;
    std::size_t stepsBefore = 0;
    std::size_t stepsAfterDrop = 0;
    std::string label;
    int action = -1;
    bool savedAs = false;
    std::vector<long> differences;
    std::string report;
    ZVSApplication* program = nullptr;
    auto project = [&program]
    { return program && program->GetWorkingDoc() ? program->GetWorkingDoc()->GetAnimationSet() : nullptr; };
    RunResult const run = RunProgram(
        {},
        [&](ZVSApplication& application)
        {
            // The user's answer keeps the layers; installed after start-up, which installs the real dialog.
            UT_ImportOptionDlg::SetMaker([&asked] { return std::make_unique<KeepLayers>(asked); });
            program = &application;
            // Whatever goes wrong, the program ends.
            QTimer::singleShot(60000, &application, [&application] { PressQuit(application); });
            When(
                [&application]
                {
                    CScrollDrawView* const editor = DrawingEditor(application);
                    return application.GetWorkingDoc() && application.GetEditors().size() == 4 && editor &&
                           editor->GetCanvasWidget();
                },
                [&application]
                {
                    // The drawing editor's window, as the Window menu shows it.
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
                    before = BitmapLevels(project());
                    stepsBefore = project()->GetUndoRedoManager()->GetUndoCount();
                    QWidget* const canvas = DrawingEditor(application)->GetCanvasWidget();
                    QPoint const target = canvas->mapToGlobal(canvas->rect().center());
                    item = std::make_unique<FileItem>(document);
                    item->move(canvas->mapToGlobal(QPoint(10, 10)));
                    item->show();
                    item->raise();
                    When([&] { return item->isVisible(); },
                         [&, target]
                         {
                             input.Drag(item->mapToGlobal(item->rect().center()), target, 20);
                             // The import runs one turn of the event loop after the system's drag ended.
                             When(
                                 [&]
                                 {
                                     return item->action >= 0 &&
                                            QApplication::mouseButtons() == Qt::NoButton &&
                                            BitmapLevels(project()) != before;
                                 },
                                 [&]
                                 {
                                     action = item->action;
                                     item->hide();
                                     dropped = BitmapLevels(project());
                                     UT_UndoRedoManager* const undo = project()->GetUndoRedoManager();
                                     stepsAfterDrop = undo->GetUndoCount();
                                     label = undo->GetUndoLabel().utf8();
                                     undo->Undo();
                                     undone = BitmapLevels(project());
                                     undo->Redo();
                                     AnswerFileDialog(base);
                                     savedAs = application.GetWorkingDoc()->saveAs();
                                     differences = LayerDifferences(document, 3, projectFolder,
                                                                    sandbox.Folder(), report);
                                     AnswerSaveQuestion();
                                     application.OnFileClose();
                                     When([&application] { return application.GetWorkingDoc() == nullptr; },
                                          [&]
                                          {
                                              AnswerFileDialog(projectFile);
                                              application.OnFileOpen();
                                              When([&application]
                                                   { return application.GetWorkingDoc() != nullptr; },
                                                   [&]
                                                   {
                                                       reopened = BitmapLevels(project());
                                                       PressQuit(application);
                                                   });
                                          });
                                 });
                         });
                });
        });
    item.reset();
    UT_ImportOptionDlg::SetMaker(nullptr);

    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(action, static_cast<int>(Qt::CopyAction)) << run.err;
    EXPECT_EQ(asked, 1) << "the options are asked once for the drop";
    EXPECT_EQ(dropped.size(), before.size() + 3) << ::testing::PrintToString(dropped);
    EXPECT_EQ(stepsAfterDrop, stepsBefore + 1) << "the drop is one step";
    EXPECT_EQ(label, "Internal drop to canvas command");
    EXPECT_EQ(undone, before);
    EXPECT_TRUE(savedAs);
    ASSERT_EQ(differences.size(), 3u) << report;
    for (long difference : differences)
    {
        EXPECT_GE(difference, 0) << report;
        EXPECT_LE(difference, 4) << report;
    }
    EXPECT_EQ(reopened, dropped);
}

TEST(PsdDrop, ALayeredDocumentDraggedOntoTheEditorGivesALevelPerLayerOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    test_support::ZvsXvfb::ChildRun const run = server.RunChild(kOnDisplay, "PsdDropOnTheDisplay.*");
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

} // namespace psd_drop_app_test
