#pragma once
// What the export dialog and driver tests share: an exporter that writes a file of a chosen length, a message
// handler that answers as the test says and remembers what it was asked, and a project whose current scene
// shows a given number of frames, with its playback range.
#include "AS_VectorGraphicLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "EX_ExporterBase.h"
#include "EventWait.h"
#include "PL_FileSpec.h"
#include "PR_Preferences.h"
#include "RM_CoreResource.h"
#include "SPO_SettingsMgr.h"
#include "SceneTestSupport.h"
#include "UT_MessageHandler.h"
#include "UT_Progress.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace export_test
{

constexpr std::uint32_t kMovie = EX_FourCC("MooV");
constexpr std::uint32_t kAvi = EX_FourCC("VfW ");
constexpr std::uint32_t kHidden = EX_FourCC("M4V ");

// Writes `length` bytes (a sparse file, so that a gigabyte costs nothing) to the prepared file.
class LengthExporter : public EX_ExporterBase
{
public:
    struct Call
    {
        unsigned long format = 0;
        UT_String path;
        int frames = 0;
        Settings settings = DefaultSettings;
        int postExportOperations = -1;
        bool hadDialog = false;
    };

    void GetFormatsInfo(std::vector<FormatInfo>& formats) const override
    {
        auto add =
            [&](std::uint32_t id, char const* name, char const* extension, bool listed, bool launchable)
        {
            FormatInfo info;
            info.formatId = id;
            info.displayName = UT_String(name);
            info.fileExtension = UT_String(extension);
            info.listed = listed;
            info.hasSettingsWindow = true;
            info.launchable = launchable;
            formats.push_back(info);
        };
        add(kMovie, "Test Movie", "mov", true, true);
        add(kAvi, "Test AVI", "avi", true, false);
        add(kHidden, "Test MPEG-4", "m4v", false, true);
    }
    int GetSpportedPostExportOperations() const override { return 3; }
    bool PrepareExport(unsigned long format, PL_FileSpec const& file, AS_SceneExportIterator const& iterator,
                       VL_DrawingView*, Settings settings, UT_Dialog* dialog, int postExportOperations,
                       VideoType) override
    {
        Call call;
        call.format = format;
        call.path = file.GetFilePath();
        call.frames = iterator.GetTotalNbOfFrames();
        call.settings = settings;
        call.postExportOperations = postExportOperations;
        call.hadDialog = dialog != nullptr;
        m_prepared.push_back(call);
        m_file = file;
        return m_prepare;
    }
    bool DoExport(UT_Progress* progress, UT_String* report, int const& postExportOperations,
                  VideoType) override
    {
        ++m_exports;
        m_exportedOperations = postExportOperations;
        if (progress)
            m_progressUpper = progress->GetUpper();
        if (m_throw)
            throw std::runtime_error("the component failed");
        if (!m_write)
            return false;
        QFile file(m_file.GetFilePath().ToQString());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || !file.resize(m_length))
            return false;
        if (report)
            *report = UT_String("written");
        return true;
    }

    bool m_prepare = true;
    bool m_write = true;
    bool m_throw = false;
    qint64 m_length = 1000;
    std::vector<Call> m_prepared;
    int m_exports = 0;
    int m_exportedOperations = -1;
    unsigned m_progressUpper = 0;
    PL_FileSpec m_file;
};

// Answers message boxes from a queue (1 when it is empty) and keeps every message.
class ScriptedMessages : public UT_MessageHandler
{
public:
    struct Message
    {
        MessageType type;
        QString title;
        QString text;
    };
    int HandleMessage(MessageType type, UT_String const& title, UT_String const& text, UT_String const&,
                      UT_String const&, UT_String const&) override
    {
        m_messages.push_back({type, title.ToQString(), text.ToQString()});
        if (m_onMessage)
            m_onMessage();
        if (m_answers.empty())
            return 1;
        int const answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }
    std::vector<QString> Texts() const
    {
        std::vector<QString> texts;
        for (Message const& message : m_messages)
            texts.push_back(message.text);
        return texts;
    }

    std::deque<int> m_answers;
    std::vector<Message> m_messages;
    std::function<void()> m_onMessage;
};

// The project, its playback settings and a private folder; messages go to the test.
class ExportFixture
{
public:
    ExportFixture() : m_setter(&m_messages)
    {
        RM_CoreResource::SetResourceFolder(UT_String(QStringLiteral(ZVS_EXPORT_RESOURCES)));
        for (char const* section : {"Export", "ExportSettingsIndex"})
            PR_Preferences::DeleteUserPref(UT_String(section), UT_String());
        m_project = scene_test::NewProject();
        m_playback = std::make_unique<SPO_SettingsMgr>(m_project.get());
        m_folder = m_scene.Folder("export").ToQString();
    }
    ~ExportFixture() { RM_CoreResource::SetResourceFolder(UT_String()); }

    // The current scene shows one drawing over `frames` frames; the rate and camera as given.
    void Expose(int frames, int fps = 24, int height = 480)
    {
        CDopeSheetObj* const scene = m_project->GetCurrentDopeSheet();
        AS_VectorGraphicLevelObj* const level = scene_test::AddVectorLevel(*scene, "Walk");
        level->SetCellDrawingId(level->CreateDrawing(), 0, frames);
        m_project->SettingsChanged(fps, 640, height);
    }
    QString Path(QString const& name) const { return QDir(m_folder).filePath(name); }

    scene_test::SceneFixture m_scene;
    ScriptedMessages m_messages;
    UT_MsgHandlerSetter m_setter;
    std::unique_ptr<CAnimationSetObj> m_project;
    std::unique_ptr<SPO_SettingsMgr> m_playback;
    QString m_folder;
};

// Runs the event loop until `done` holds or the time is up; false on time-out.
inline bool WaitFor(std::function<bool()> const& done, int milliseconds = 10000)
{
    return test_support::WaitUntil(done, milliseconds);
}

} // namespace export_test
