#pragma once
// A keyring of the test's own: a D-Bus session bus and gnome-keyring's secret service on it, both started by
// the test in a private folder and stopped with it. While it lives this process talks to that bus only, so
// nothing the test stores reaches the user's own keyring.
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace upload_test
{

class PrivateKeyring
{
public:
    PrivateKeyring();
    ~PrivateKeyring();
    PrivateKeyring(PrivateKeyring const&) = delete;
    PrivateKeyring& operator=(PrivateKeyring const&) = delete;

    // Empty when the keyring runs; otherwise why it could not start.
    QString const& Problem() const { return m_problem; }
    // secret-tool's answer for the item of those attributes; false when it finds none.
    bool Lookup(QStringList const& attributes, QByteArray& secret) const;

private:
    QProcessEnvironment Environment() const;

    QTemporaryDir m_dir;
    QProcess m_bus;
    QProcess m_keyring;
    QByteArray m_address;
    QByteArray m_previousAddress;
    bool m_hadAddress = false;
    QString m_problem;
};

} // namespace upload_test
