#pragma once
// A SANE configuration folder that offers only SANE's "test" backend, set as SANE's configuration while it
// lives, and `scanimage` run on the same configuration for reference pictures. SANE reads the folder's name
// once a process, so every configuration of one test program writes the same folder. Header only: the
// plug-in's tests and the whole-program tests both use it.
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <dlfcn.h>

#include <cstdlib>
#include <string>

namespace sane_test
{

class SaneTestConfig
{
public:
    // `devices` test scanners; `readStatus` the status every read answers ("Default" scans normally).
    explicit SaneTestConfig(int devices = 1, char const* readStatus = "Default")
    {
        keepTestBackendLoaded();
        QTemporaryDir& m_dir = folder();
        QFile dll(m_dir.filePath(QStringLiteral("dll.conf")));
        if (dll.open(QIODevice::WriteOnly))
            dll.write("test\n");
        QFile test(m_dir.filePath(QStringLiteral("test.conf")));
        if (test.open(QIODevice::WriteOnly))
            test.write(QByteArray("number_of_devices ") + QByteArray::number(devices) + "\n" + kDefaults +
                       "test-picture \"Color pattern\"\nread-status-code \"" + readStatus + "\"\n");
        m_previous = qgetenv("SANE_CONFIG_DIR");
        m_hadPrevious = qEnvironmentVariableIsSet("SANE_CONFIG_DIR");
        qputenv("SANE_CONFIG_DIR", m_dir.path().toLocal8Bit());
    }
    SaneTestConfig(SaneTestConfig const&) = delete;
    SaneTestConfig& operator=(SaneTestConfig const&) = delete;
    ~SaneTestConfig()
    {
        if (m_hadPrevious)
            qputenv("SANE_CONFIG_DIR", m_previous);
        else
            qunsetenv("SANE_CONFIG_DIR");
    }
    QString path() const { return folder().path(); }

    // The picture `scanimage` scans with these arguments after the device name; null when it fails.
    // The test backend ends its reader thread with an asynchronous cancel. Now and then the cancel lands
    // while that thread, ending of itself, loads the C library's unwinder under the dynamic loader's lock,
    // and `scanimage` then waits for that lock for ever at its exit. Such a run is stopped and the scan made
    // again.
    QImage scanimage(QString const& device, QStringList const& arguments) const
    {
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            QProcess process;
            process.start(QStringLiteral("scanimage"),
                          QStringList{QStringLiteral("-d"), device, QStringLiteral("--format=pnm")} +
                              arguments);
            if (!process.waitForFinished(20000))
            {
                process.kill();
                process.waitForFinished(10000);
                continue;
            }
            if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
                return QImage();
            return QImage::fromData(process.readAllStandardOutput(), "PPM");
        }
        return QImage();
    }

private:
    // The backend takes every value it is not given as 0, so the configuration names them all.
    static constexpr char const* kDefaults =
        "mode Gray\ndepth 8\nhand-scanner false\nthree-pass false\nthree-pass-order RGB\nresolution_min 1.0\n"
        "resolution_max 1200.0\nresolution_quant 1.0\nresolution 50.0\ninvert-endianess false\nread-limit "
        "false\n"
        "read-limit-size 1\nread-delay false\nread-delay-duration 1000\nfuzzy-parameters false\nppl-loss 0\n"
        "non-blocking false\nselect-fd false\nenable-test-options false\ngeometry_min 0.0\ngeometry_max "
        "200.0\n"
        "geometry_quant 1.0\ntl_x 0.0\ntl_y 0.0\nbr_x 80.0\nbr_y 100.0\n";

    // The test backend ends its reader thread with an asynchronous cancel as soon as the last byte is read,
    // and now and then the cancel lands before the thread has freed its picture buffer. SANE unloads the
    // backend at sane_exit, so the leak checker could not name the library the buffer belongs to and its
    // suppression would not apply; held open here, the backend stays mapped for the whole run. It lies in the
    // "sane" folder beside libsane itself.
    static void keepTestBackendLoaded()
    {
        static bool const kept = []
        {
            void* const sane = dlopen("libsane.so.1", RTLD_NOW);
            void* const init = sane ? dlsym(sane, "sane_init") : nullptr;
            Dl_info about{};
            if (!init || !dladdr(init, &about) || !about.dli_fname)
                return false;
            std::string path(about.dli_fname);
            path.erase(path.find_last_of('/') + 1);
            path += "sane/libsane-test.so.1";
            return dlopen(path.c_str(), RTLD_NOW | RTLD_NODELETE) != nullptr;
        }();
        (void)kept;
    }

    static QTemporaryDir& folder()
    {
        static QTemporaryDir dir;
        return dir;
    }
    QByteArray m_previous;
    bool m_hadPrevious = false;
};

} // namespace sane_test
