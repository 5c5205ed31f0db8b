#include "PrivateKeyring.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

namespace upload_test
{

PrivateKeyring::PrivateKeyring()
{
    m_hadAddress = qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS");
    m_previousAddress = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    for (char const* program : {"dbus-daemon", "gnome-keyring-daemon", "secret-tool"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
        {
            m_problem = QStringLiteral("%1 is not installed").arg(QString::fromLatin1(program));
            return;
        }
    if (!m_dir.isValid())
    {
        m_problem = QStringLiteral("no temporary folder");
        return;
    }
    QDir const dir(m_dir.path());
    dir.mkpath(QStringLiteral("run"));
    dir.mkpath(QStringLiteral("data"));
    QFile::setPermissions(m_dir.filePath(QStringLiteral("run")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    m_bus.setProcessEnvironment(Environment());
    m_bus.start(QStringLiteral("dbus-daemon"),
                {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nosyslog"),
                 QStringLiteral("--print-address=1")});
    QElapsedTimer timer;
    timer.start();
    while (!m_address.contains('\n') && timer.elapsed() < 20000 && m_bus.state() != QProcess::NotRunning)
    {
        m_bus.waitForReadyRead(100);
        m_address += m_bus.readAllStandardOutput();
    }
    m_address = m_address.trimmed();
    if (m_address.isEmpty())
    {
        m_problem = QStringLiteral("dbus-daemon did not start");
        return;
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_address);

    m_keyring.setProcessEnvironment(Environment());
    m_keyring.start(
        QStringLiteral("gnome-keyring-daemon"),
        {QStringLiteral("--foreground"), QStringLiteral("--components=secrets"), QStringLiteral("--unlock")});
    if (!m_keyring.waitForStarted(5000))
    {
        m_problem = QStringLiteral("gnome-keyring-daemon did not start");
        return;
    }
    // The password of the new login keyring, which --unlock reads from its input.
    // Written now: no event loop runs while the test waits below.
    m_keyring.write("keyring-of-the-test");
    m_keyring.waitForBytesWritten(2000);
    m_keyring.closeWriteChannel();

    // Ready once an item can be stored.
    timer.restart();
    while (timer.elapsed() < 10000)
    {
        QProcess probe;
        probe.setProcessEnvironment(Environment());
        probe.start(QStringLiteral("secret-tool"), {QStringLiteral("store"), QStringLiteral("--label=probe"),
                                                    QStringLiteral("zvs-probe"), QStringLiteral("1")});
        probe.write("probe");
        probe.closeWriteChannel();
        if (probe.waitForFinished(5000) && probe.exitStatus() == QProcess::NormalExit &&
            probe.exitCode() == 0)
            return;
        if (probe.state() != QProcess::NotRunning)
        {
            probe.kill();
            probe.waitForFinished(1000);
        }
        m_problem = QString::fromLocal8Bit(probe.readAllStandardError()).trimmed();
        QThread::msleep(100);
    }
    m_problem = QStringLiteral("the secret service did not answer: ") + m_problem + u' ' +
                QString::fromLocal8Bit(m_keyring.readAllStandardError()).trimmed();
}

PrivateKeyring::~PrivateKeyring()
{
    for (QProcess* const process : {&m_keyring, &m_bus})
        if (process->state() != QProcess::NotRunning)
        {
            process->terminate();
            if (!process->waitForFinished(3000))
            {
                process->kill();
                process->waitForFinished(1000);
            }
        }
    if (m_hadAddress)
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_previousAddress);
    else
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
}

QProcessEnvironment PrivateKeyring::Environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), m_dir.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.filePath(QStringLiteral("run")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.filePath(QStringLiteral("data")));
    environment.remove(QStringLiteral("DISPLAY"));
    if (!m_address.isEmpty())
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromLatin1(m_address));
    return environment;
}

bool PrivateKeyring::Lookup(QStringList const& attributes, QByteArray& secret) const
{
    QProcess lookup;
    lookup.setProcessEnvironment(Environment());
    lookup.start(QStringLiteral("secret-tool"), QStringList{QStringLiteral("lookup")} + attributes);
    if (!lookup.waitForFinished(10000))
    {
        lookup.kill();
        lookup.waitForFinished(1000);
        return false;
    }
    secret = lookup.readAllStandardOutput();
    return lookup.exitStatus() == QProcess::NormalExit && lookup.exitCode() == 0 && !secret.isEmpty();
}

} // namespace upload_test
