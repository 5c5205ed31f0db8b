#pragma once
// Shared helpers of the export tests: a project of coloured frames with an optional tone, preferences in a
// private settings file, the export request over the current scene, and the external tools that read the
// written files back (ffprobe, ffmpeg, xmllint).

#include "AS_SceneExportIterator.h"
#include "SceneTestSupport.h"
#include "SoundFixtures.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <map>
#include <memory>

class AS_BitmapLevelObj;
class CAnimationSetObj;
class CDopeSheetObj;

namespace export_test
{

struct Rgb
{
    int r = 0;
    int g = 0;
    int b = 0;
};

// Frame f's colour: every frame its own.
Rgb ColourOf(int frame);

// A bitmap level whose cell f shows one colour over the whole canvas.
AS_BitmapLevelObj* AddColourLevel(CDopeSheetObj& scene, int frames, int width, int height);

// The settings store in a private folder while it lives, and the scene fixture.
class ExportFixture
{
public:
    ExportFixture();
    ~ExportFixture();
    QString Path(QString const& name) const { return m_files.path() + "/" + name; }
    std::vector<UT_String> const& Messages() const { return m_scene.m_recorder.m_messages; }
    void ClearMessages() { m_scene.m_recorder.m_messages.clear(); }

    scene_test::SceneFixture m_scene;
    QTemporaryDir m_settings;
    QTemporaryDir m_files;
};

// Every frame of the current scene, as the exposure sheet shows it with every level.
AS_SceneExportIterator WholeScene(CAnimationSetObj& project);

// Receives the files handed to the desktop's opener (QDesktopServices::setUrlHandler).
class OpenedFiles : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> m_opened;
public slots:
    void Open(QUrl const& url) { m_opened.push_back(url); }
};

// Runs a tool; its standard output goes to out. The error text, or empty on success.
QString Run(QString const& program, QStringList const& arguments, QByteArray* out = nullptr);
// ffprobe's entries of one stream, key=value.
std::map<QString, QString> Probe(QString const& file, char const* stream, bool countFrames);
// What xmllint --html --noout says of a page: empty when it has nothing to say.
QString XmlLint(QString const& page);

} // namespace export_test
