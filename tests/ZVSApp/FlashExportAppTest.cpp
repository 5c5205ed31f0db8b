// A Flash movie out and back in, as a user does it on the test's own X server: Ctrl+E opens the export
// dialog, Flash Movie is chosen, its settings window (Customize...) gets compression, the preloader and the
// palette information ticked, and OK writes the movie and its HTML page. The independent SWF reader parses
// the movie (two preloader frames before the scene's, the event sound's definition and start, the palette
// tag), and ffmpeg decodes its streamed sound. The movie is then dragged with the pointer onto the drawing
// editor window: it comes back as new levels, and Ctrl+Z (Edit > Undo) takes them all away again.
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_SoundLevel.h"
#include "AS_VectorGraphicLevelObj.h"
#include "AppTestSupport.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CM_PaletteList.h"
#include "CScrollDrawView.h"
#include "GR_BezierPath2d.h"
#include "GR_Color.h"
#include "GR_Layer.h"
#include "GR_LineStyle.h"
#include "GR_Segment2d.h"
#include "GR_StrokeAttributes.h"
#include "GR_StrokeData.h"
#include "GR_VectorDrawingObj.h"
#include "MainApplication.h"
#include "PL_FileSpec.h"
#include "SwfCheck.h"
#include "UI_OKCancelButtons.h"
#include "UT_UndoRedoManager.h"
#include "WUI_DocumentInterface.h"
#include "ZVSEditorEnvironment.h"
#include "ZvsXInput.h"
#include "ZvsXvfb.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDataStream>
#include <QDialog>
#include <QDrag>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstdio>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <numbers>
#include <string>

namespace flash_export_app_test
{
using namespace app_test;

namespace
{
char const* const kOnDisplay = "ZVS_APP_TEST_FLASH_EXPORT";
// The scene: one second at 24 frames a second.
int const kFrames = 24;
int const kRate = 22050;

CDopeSheetObj* CurrentScene(MainApplication const& application)
{
    WUI_DocumentInterface* const document = application.GetWorkingDoc();
    return document ? document->GetAnimationSet()->GetCurrentDopeSheet() : nullptr;
}

// A mono 16-bit WAV of one second of a tone.
bool WriteTone(QString const& path, double frequency)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    auto const frames = static_cast<quint32>(kRate);
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + frames * 2);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << quint32(kRate) << quint32(kRate * 2) << quint16(2)
        << quint16(16);
    out.writeRawData("data", 4);
    out << quint32(frames * 2);
    for (quint32 i = 0; i < frames; ++i)
        out << static_cast<qint16>(9000.0 * std::sin(2.0 * std::numbers::pi * frequency * i / kRate));
    return out.status() == QDataStream::Ok;
}

void AddToScene(CAnimationSetObj& project, CDopeSheetObj& scene, AS_DopeSheetLevelObj* level)
{
    scene.AddLevel(level, false);
    AS_SPCompositionOrder* const order = scene.GetSPCompositionOrder();
    // Sound elements join the composition order as an import puts them there.
    if (order->GetIdxFromLevelId(level->GetLevelId()) < 0)
        order->AddLevel(level->GetLevelId(), true);
    order->ChangeParent(order->GetIdxFromLevelId(level->GetLevelId()), -1);
    project.GetDopeSheetNotifProxy()->NotifyLevel(nullptr, AS_DopeSheetUpdateData::eLevelsAdded, scene,
                                                  nullptr);
}

// What an earlier session would have left: a drawing in a palette colour over the whole scene, a sound
// started as an event and one streamed with the frames.
bool MakeProject(CAnimationSetObj& project, CDopeSheetObj& scene, QString const& event, QString const& stream)
{
    std::list<CM_ColorId_t> const ink =
        project.GetMainPaletteList()->GetOrAddColor(scene.GetDopeSheetId(), CM_Rgba(20, 90, 200, 255));
    if (ink.empty())
        return false;
    auto* const walk = dynamic_cast<AS_DrawingLevelObj*>(
        AS_VectorGraphicLevelObj::BuildLevel(UT_String("Walk"), scene.GetNextLevelId()));
    AddToScene(project, scene, walk);
    DopeSheetDrawingId const id = walk->CreateDrawing(UT_String("1"));
    auto* const drawing = dynamic_cast<GR_VectorDrawingObj*>(walk->GetDrawing(id)->CreateDrawing());
    if (!drawing)
        return false;
    auto* const layer = new GR_Layer(drawing, GR_Layer::ePaintLayer);
    drawing->AppendLayer(layer);
    GR_BezierPath2d square;
    GR_Point2d const corners[] = {{-800, -600}, {800, -600}, {800, 600}, {-800, 600}, {-800, -600}};
    for (int i = 1; i < 5; ++i)
        square.Append(GR_Segment2d(corners[i - 1], corners[i]));
    GR_StrokeData stroke;
    stroke.SetPath(square);
    stroke.SetColor(GR_StrokeAttributes::SecondSide, GR_Color::CreateWith(ink.front()));
    stroke.SetLineStyle(GR_LineStyle(GR_LineStyle::Thick, ink.front(), 12.0f, true));
    layer->InsertStroke(stroke);
    for (int frame = 0; frame < kFrames; ++frame)
        walk->SetCellDrawingId(id, frame);

    for (auto const& [name, file, streamed] :
         {std::tuple{"Voice", event, false}, std::tuple{"Music", stream, true}})
    {
        AS_SoundLevel* const sound = AS_SoundLevel::BuildLevel(UT_String(name), scene.GetNextLevelId());
        AddToScene(project, scene, sound);
        if (sound->Import(PL_FileSpec(UT_String(file)), 0) <= 0)
            return false;
        sound->SetStreamed(streamed);
    }
    return true;
}

QDialog* VisibleDialog(char const* name)
{
    for (QWidget* const widget : QApplication::topLevelWidgets())
        if (auto* const dialog = qobject_cast<QDialog*>(widget);
            dialog && dialog->isVisible() && dialog->objectName() == QLatin1String(name))
            return dialog;
    return nullptr;
}

bool DialogGone(char const* name)
{
    for (QWidget* const widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String(name) && widget->isVisible())
            return false;
    return true;
}

QPoint Centre(QWidget const* widget)
{
    return widget->mapToGlobal(widget->rect().center());
}

// A check box takes clicks on its box and its label, not on the free end of its row.
QPoint OnBox(QWidget const* box)
{
    return box->mapToGlobal(QPoint(std::min(8, box->width() / 2), box->height() / 2));
}

// A file as a file manager lists it: pressing the pointer on it drags the file's address.
class FileItem : public QLabel
{
public:
    explicit FileItem(QString const& path) : QLabel(QStringLiteral("walk.swf")), m_path(path)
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

int LiveLevels(CDopeSheetObj const* scene)
{
    int levels = 0;
    if (scene)
        for (CDopeSheetObj::LevelListElem const& elem : scene->GetLevelList())
            levels += elem.IsDeleted() ? 0 : 1;
    return levels;
}

// The streamed sound as ffmpeg decodes it: 16-bit mono samples, or none when it cannot.
QByteArray DecodedSound(QString const& movie)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-v", "error", "-i", movie, "-map", "0:a:0", "-f", "s16le", "-ac", "1", "-"});
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0)
        return QByteArray();
    return ffmpeg.readAllStandardOutput();
}

} // namespace

TEST(FlashExportOnTheDisplay, AMovieWrittenWithItsPreloaderDroppedBackAndUndone)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    QString const movie = sandbox.Folder() + QStringLiteral("/walk.swf");
    sandbox.SetPreference(QStringLiteral("Export"), QStringLiteral("UserPath"), movie);
    // The page beside the movie was asked for in an earlier session (the choice is offered with QuickTime
    // movies and kept for every export).
    sandbox.SetPreference(QStringLiteral("Export"), QStringLiteral("exportHTML"), 1);
    QString const event = sandbox.Folder() + QStringLiteral("/voice.wav");
    QString const stream = sandbox.Folder() + QStringLiteral("/music.wav");
    ASSERT_TRUE(WriteTone(event, 440.0));
    ASSERT_TRUE(WriteTone(stream, 330.0));
    test_support::ZvsXInput input;
    ASSERT_TRUE(input.Connected());
    std::unique_ptr<FileItem> item;

    std::string progress;
    bool askedToSave = false;
    bool made = false;
    QStringList ticked;
    QStringList messages;
    int levelsBefore = -1;
    int levelsImported = -1;
    int levelsUndone = -1;
    int action = -1;
    // The child's output is lost: each step is also written beside the sandbox for a look after a hang.
    QString const marks = qEnvironmentVariable("ZVS_APP_TEST_MARKS");
    std::function<void(char const*)> const mark = [&progress, marks](char const* step)
    {
        progress += step;
        if (marks.isEmpty())
            return;
        QFile out(marks);
        if (out.open(QIODevice::WriteOnly | QIODevice::Append))
            out.write(QByteArray(step) + "\n");
    };
    ZVSApplication* program = nullptr;
    auto scene = [&program] { return program ? CurrentScene(*program) : nullptr; };
    auto project = [&program]
    { return program && program->GetWorkingDoc() ? program->GetWorkingDoc()->GetAnimationSet() : nullptr; };
    RunResult const run = RunProgram(
        {},
        [&](ZVSApplication& application)
        {
            program = &application;
            QTimer::singleShot(
                150000, &application,
                [&]
                {
                    mark(QStringLiteral("gave up: action %1, levels %2 then %3, message \"%4\"; ")
                             .arg(item ? item->action : -2)
                             .arg(levelsBefore)
                             .arg(LiveLevels(scene()))
                             .arg(messages.join(QStringLiteral(" | ")))
                             .toUtf8()
                             .constData());
                    // Whatever went wrong, the program ends: open windows are closed first.
                    for (QWidget* const widget : QApplication::topLevelWidgets())
                        if (auto* const open = qobject_cast<QDialog*>(widget); open && open->isVisible())
                            open->reject();
                    AnswerSaveQuestion(askedToSave);
                    PressQuit(application);
                });
            // The import lists what it leaves out of the movie (the preloader's script): the user reads
            // it and clicks OK.
            auto* const watch = new QTimer(&application);
            QObject::connect(watch, &QTimer::timeout, &application,
                             [&]
                             {
                                 for (QWidget* const widget : QApplication::topLevelWidgets())
                                     if (auto* const box = qobject_cast<QMessageBox*>(widget);
                                         box && box->isVisible() && box->isActiveWindow() &&
                                         !box->property("answered").toBool())
                                     {
                                         box->setProperty("answered", true);
                                         messages << box->text();
                                         if (QAbstractButton* const ok = box->defaultButton()
                                                                             ? box->defaultButton()
                                                                             : box->buttons().value(0))
                                             input.Click(Centre(ok));
                                     }
                             });
            watch->start(250);
            When(
                [&application]
                {
                    CScrollDrawView* const editor = DrawingEditor(application);
                    return CurrentScene(application) && application.GetEditors().size() == 4 && editor &&
                           editor->GetCanvasWidget();
                },
                [&]
                {
                    mark("project; ");
                    CAnimationSetObj& document = *project();
                    // A small camera keeps the export quick; the sounds are timed at the project's rate.
                    document.SettingsChanged(24, 320, 240);
                    made = MakeProject(document, *scene(), event, stream);
                    QWidget* const window = application.GetMainWindow();
                    window->activateWindow();
                    When([window] { return window->isActiveWindow(); },
                         [&]
                         {
                             mark("Ctrl+E; ");
                             input.Tap(Qt::Key_E, Qt::ControlModifier);
                         });
                    When(
                        [] { return VisibleDialog("EX_ExportDialog") != nullptr; },
                        [&]
                        {
                            mark("dialog; ");
                            QDialog* const dialog = VisibleDialog("EX_ExportDialog");
                            auto* const list = dialog->findChild<QComboBox*>(QStringLiteral("exportFormat"));
                            int const index = list->findText(QStringLiteral("Flash Movie"));
                            list->setCurrentIndex(index);
                            emit list->activated(index);
                            input.Click(Centre(dialog->findChild<QPushButton*>(QStringLiteral("customize"))));
                            When([] { return VisibleDialog("EX_FlashSettingsDialog") != nullptr; },
                                 [&, dialog]
                                 {
                                     mark("settings; ");
                                     QDialog* const settings = VisibleDialog("EX_FlashSettingsDialog");
                                     for (char const* name :
                                          {"m_chCompress", "m_chIncludePreloader", "m_chExportPalette"})
                                     {
                                         auto* const box =
                                             settings->findChild<QCheckBox*>(QLatin1String(name));
                                         if (box && !box->isChecked())
                                             input.Click(OnBox(box));
                                     }
                                     When(
                                         [settings]
                                         {
                                             for (char const* name : {"m_chCompress", "m_chIncludePreloader",
                                                                      "m_chExportPalette"})
                                             {
                                                 auto* const box =
                                                     settings->findChild<QCheckBox*>(QLatin1String(name));
                                                 if (!box || !box->isChecked())
                                                     return false;
                                             }
                                             return true;
                                         },
                                         [&, settings, dialog]
                                         {
                                             ticked << "compress"
                                                    << "preloader"
                                                    << "palette";
                                             auto* const buttons = settings->findChild<UI_OKCancelButtons*>(
                                                 QStringLiteral("m_OKCancelButtons"));
                                             input.Click(Centre(buttons->getOKButton()));
                                             When(
                                                 [dialog] {
                                                     return DialogGone("EX_FlashSettingsDialog") &&
                                                            dialog->isVisible();
                                                 },
                                                 [&, dialog]
                                                 {
                                                     mark("OK; ");
                                                     auto* const player = dialog->findChild<QCheckBox*>(
                                                         QStringLiteral("_launchPlayer"));
                                                     if (player && player->isEnabled() && player->isChecked())
                                                         input.Click(OnBox(player));
                                                     When([player]
                                                          { return !player || !player->isChecked(); },
                                                          [&, dialog]
                                                          {
                                                              input.Click(Centre(
                                                                  dialog
                                                                      ->findChild<UI_OKCancelButtons*>(
                                                                          QStringLiteral("m_OKCancelButtons"))
                                                                      ->getOKButton()));
                                                          });
                                                 });
                                         });
                                 });
                        });
                    // Written: the movie goes back in by a drag onto the drawing editor.
                    When(
                        [&]
                        {
                            // The program says it is done; the user clicks OK first.
                            return DialogGone("EX_ExportDialog") && QFileInfo::exists(movie) &&
                                   QFileInfo(movie).size() > 0 &&
                                   progress.find("OK; ") != std::string::npos && !messages.isEmpty() &&
                                   QApplication::activeModalWidget() == nullptr;
                        },
                        [&]
                        {
                            mark("written; ");
                            for (QWidget* w = DrawingEditor(application); w; w = w->parentWidget())
                                if (w->isHidden())
                                {
                                    w->show();
                                    w->raise();
                                }
                            QWidget* const editorWindow = DrawingEditor(application)->window();
                            editorWindow->move(0, 0);
                            editorWindow->resize(1000, 750);
                            editorWindow->show();
                            editorWindow->raise();
                            When(
                                [&application]
                                {
                                    QWidget* const canvas = DrawingEditor(application)->GetCanvasWidget();
                                    return canvas->isVisible() && canvas->width() > 50 &&
                                           canvas->height() > 100;
                                },
                                [&]
                                {
                                    levelsBefore = LiveLevels(scene());
                                    QWidget* const canvas = DrawingEditor(application)->GetCanvasWidget();
                                    QPoint const target = canvas->mapToGlobal(canvas->rect().center());
                                    item = std::make_unique<FileItem>(movie);
                                    item->move(canvas->mapToGlobal(QPoint(10, 10)));
                                    item->show();
                                    item->raise();
                                    When([&] { return item->isVisible(); },
                                         [&, target]
                                         {
                                             mark("drag; ");
                                             input.Drag(item->mapToGlobal(item->rect().center()), target, 20);
                                         });
                                    When(
                                        [&]
                                        {
                                            return item && item->action >= 0 &&
                                                   QApplication::mouseButtons() == Qt::NoButton &&
                                                   LiveLevels(scene()) > levelsBefore &&
                                                   QApplication::activeModalWidget() == nullptr;
                                        },
                                        [&]
                                        {
                                            mark("imported; ");
                                            action = item->action;
                                            item->hide();
                                            levelsImported = LiveLevels(scene());
                                            application.GetMainWindow()->activateWindow();
                                            // The keyboard is read a moment after the window is active.
                                            QTimer::singleShot(
                                                500, &application,
                                                [&] { input.Tap(Qt::Key_Z, Qt::ControlModifier); });
                                            When([&] { return LiveLevels(scene()) == levelsBefore; },
                                                 [&]
                                                 {
                                                     mark("undone; ");
                                                     levelsUndone = LiveLevels(scene());
                                                     AnswerSaveQuestion(askedToSave);
                                                     PressQuit(application);
                                                 });
                                        });
                                });
                        });
                });
        });
    item.reset();

    EXPECT_EQ(run.exitCode, 0) << run.err;
    ASSERT_TRUE(made);
    ASSERT_EQ(progress, "project; Ctrl+E; dialog; settings; OK; written; drag; imported; undone; ")
        << run.err;
    EXPECT_EQ(ticked.size(), 3);
    EXPECT_EQ(action, static_cast<int>(Qt::CopyAction));
    EXPECT_GT(levelsImported, levelsBefore);
    EXPECT_EQ(levelsUndone, levelsBefore);
    // The export's end, then what the import left out: the preloader's script and its text field.
    EXPECT_EQ(messages.join(QStringLiteral(" | ")).toStdString(),
              "Flash Export Complete | The following features in the swf file are not supported:\n"
              "\t-Action tag (SWF tag DoAction)\n"
              "\t-Font(s) and related tags (SWF tags DefineText2, DefineEditText)\n\n");

    // Compressed, with its page beside it.
    QFile file(movie);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.read(3), QByteArray("CWS"));
    file.close();
    EXPECT_TRUE(QFileInfo::exists(sandbox.Folder() + QStringLiteral("/walk.html")));

    QString why;
    std::vector<QJsonObject> const answers = test_support::SwfCheck({movie}, why);
    // Without the independent reader installed (tools/swf-check) only its checks are left out.
    if (answers.empty())
        std::printf("the independent SWF reader is not available: %s\n", qPrintable(why));
    else
    {
        EXPECT_FALSE(answers[0].contains("error")) << answers[0]["error"].toString().toStdString();
        QJsonObject const parsed = answers[0]["movie"].toObject();
        // The preloader's two frames, then every frame of the scene.
        EXPECT_EQ(parsed["header"].toObject()["frameCount"].toInt(), kFrames + 2);
        std::map<int, int> tags;
        int palette = 0;
        int shows = 0;
        for (QJsonValue const& value : parsed["tags"].toArray())
        {
            QJsonObject const tag = value.toObject();
            ++tags[tag["type"].toInt()];
            palette += tag["code"].toInt() == 731 ? 1 : 0;
            shows += tag["type"].toInt() == 58 ? 1 : 0;
        }
        EXPECT_EQ(shows, kFrames + 2);
        EXPECT_EQ(tags[23], 1) << "the event sound's DefineSound";
        EXPECT_EQ(tags[61], 1) << "its StartSound";
        EXPECT_EQ(tags[60], 1) << "the streamed sound's SoundStreamHead";
        EXPECT_EQ(tags[59], kFrames) << "a SoundStreamBlock in every scene frame";
        EXPECT_EQ(palette, 1) << "the palette tag";
    }

    // The streamed sound decodes: most of its second (the decoder keeps back a last partial packet).
    QByteArray const decoded = DecodedSound(movie);
    EXPECT_GE(decoded.size() / 2, kRate * 3 / 4);
}

TEST(FlashExportApp, AMovieWrittenWithItsPreloaderDroppedBackAndUndoneOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    test_support::ZvsXvfb::ChildRun const run = server.RunChild(kOnDisplay, "FlashExportOnTheDisplay.*");
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}
} // namespace flash_export_app_test
