#include "PR_KeychainPasswordStore.h"

#include <qt6keychain/keychain.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace
{

// Keychain jobs answer through the event loop: run one to its end in a local
// loop, bounded in time. Error texts are not logged: they may name the account.
bool RunJob(QKeychain::Job& job, int timeoutMs, bool absentIsSuccess = false)
{
    // Without an application object there is no event loop to answer in.
    if (!QCoreApplication::instance())
        return false;
    job.setAutoDelete(false);
    // A password never goes to a plain settings file, even without a service.
    job.setInsecureFallback(false);
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop,
                     [&finished, &loop](QKeychain::Job*)
                     {
                         finished = true;
                         loop.quit();
                     });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    job.start();
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!finished)
        return false;
    return job.error() == QKeychain::NoError || (absentIsSuccess && job.error() == QKeychain::EntryNotFound);
}

} // namespace

PR_KeychainPasswordStore::PR_KeychainPasswordStore(QString service, int timeoutMs)
    : m_service(std::move(service)), m_timeoutMs(timeoutMs)
{
}

QString PR_KeychainPasswordStore::DefaultService()
{
    return QStringLiteral("Zorvane Studio video-site login");
}

bool PR_KeychainPasswordStore::ReadPassword(UT_String const& account, std::string& password)
{
    QKeychain::ReadPasswordJob job(m_service);
    job.setKey(account.ToQString());
    if (!RunJob(job, m_timeoutMs))
        return false;
    QByteArray const bytes = job.binaryData();
    password.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return true;
}

bool PR_KeychainPasswordStore::WritePassword(UT_String const& account, std::string const& password)
{
    QKeychain::WritePasswordJob job(m_service);
    job.setKey(account.ToQString());
    job.setBinaryData(QByteArray(password.data(), static_cast<qsizetype>(password.size())));
    return RunJob(job, m_timeoutMs);
}

bool PR_KeychainPasswordStore::DeletePassword(UT_String const& account)
{
    QKeychain::DeletePasswordJob job(m_service);
    job.setKey(account.ToQString());
    return RunJob(job, m_timeoutMs, true);
}
