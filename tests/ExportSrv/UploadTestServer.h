#pragma once
// A small HTTPS server on 127.0.0.1 standing in for the video sites: it reads whole requests (head and body),
// records them in order, and answers each through the test's handler. Its self-signed certificate (data/)
// is trusted only by the tests that ask for it.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSslCertificate>
#include <QSslServer>
#include <QString>

#include <functional>

namespace upload_test
{

struct Request
{
    QByteArray method;
    QByteArray target; // path and query, as sent
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    QByteArray Path() const { return target.contains('?') ? target.left(target.indexOf('?')) : target; }
    QByteArray Header(QByteArray const& name) const;
    // The index of the header in the request head, -1 when it is missing.
    int HeaderIndex(QByteArray const& name) const;
};

struct Reply
{
    int status = 200;
    QByteArray body;
};

class Server : public QObject
{
public:
    using Handler = std::function<Reply(Request const&)>;

    Server();
    ~Server() override;
    bool Listen();
    QString Host() const;
    void SetHandler(Handler handler) { m_handler = std::move(handler); }
    QList<Request> const& Requests() const { return m_requests; }
    // Every byte any client sent, TLS removed: what crossed the wire.
    QByteArray const& Received() const { return m_received; }
    int Connections() const { return m_connections; }

    static QSslCertificate Certificate();
    // Makes this process trust the server's certificate for the requests created afterwards, or no longer.
    static void TrustCertificate();
    static void ForgetCertificate();

private:
    void OnConnection();
    void OnData(QSslSocket* socket);

    QSslServer m_server;
    Handler m_handler;
    QList<Request> m_requests;
    QMap<QSslSocket*, QByteArray> m_partial;
    QByteArray m_received;
    int m_connections = 0;
};

} // namespace upload_test
