#pragma once
// The test driver plug-in in a temporary plug-in folder, under the names of the real plug-ins, and helpers to
// wait for what its threads post.
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

class IMA_Device;
class IMA_DeviceManager;

namespace acq_test_support
{

// A plug-in folder holding the test driver as the camera plug-in, the scanner plug-in or both; named as the
// program's plug-in folder while it lives.
class PlugInFolder
{
public:
    explicit PlugInFolder(bool camera = true, bool scanner = true);
    PlugInFolder(PlugInFolder const&) = delete;
    PlugInFolder& operator=(PlugInFolder const&) = delete;
    ~PlugInFolder();
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

// Runs the event loop until the condition holds or the time is up; answers the condition.
bool waitFor(std::function<bool()> const& condition, int timeoutMs = 10000);
// Runs the event loop for that long.
void pump(int ms);
// The first device of the manager with that name, after the announcements were delivered.
IMA_Device* deviceNamed(IMA_DeviceManager& manager, QString const& name);

// Collects the debug stream while it lives.
class DebugCapture
{
public:
    DebugCapture();
    DebugCapture(DebugCapture const&) = delete;
    DebugCapture& operator=(DebugCapture const&) = delete;
    ~DebugCapture();
    QStringList const& lines() const;
};

} // namespace acq_test_support
