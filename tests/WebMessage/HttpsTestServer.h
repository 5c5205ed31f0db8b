#pragma once
// A small HTTPS server on 127.0.0.1 for the web-message tests: serves fixed replies by request target,
// records what was asked, and presents a self-signed certificate that only the tests trust.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QSslCertificate>
#include <QSslServer>
#include <QStringList>

namespace HttpsTestServer
{

struct Reply
{
    int status = 200;
    QByteArray body;
};

class Server : public QObject
{
public:
    Server();
    // On a free port, or on `port` when one is given.
    bool Listen(quint16 port = 0);
    quint16 Port() const { return m_server.serverPort(); }
    // The host text for a configuration: "127.0.0.1:<port>".
    QString Host() const;
    void Serve(QString const& target, Reply const& reply) { m_replies[target] = reply; }
    QStringList const& Requests() const { return m_requests; }

    // The server's certificate, and making the process trust it for the requests created afterwards.
    static QSslCertificate Certificate();
    static void TrustCertificate();
    static void ForgetCertificate();

private:
    void OnConnection();
    void OnData(QSslSocket* socket);

    QSslServer m_server;
    QMap<QString, Reply> m_replies;
    QStringList m_requests;
    QMap<QSslSocket*, QByteArray> m_partial;
};

} // namespace HttpsTestServer
