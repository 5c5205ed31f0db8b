#include "HttpsTestServer.h"

#include <QFile>
#include <QHostAddress>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>

namespace HttpsTestServer
{

namespace
{
QByteArray ReadData(char const* name)
{
    QFile file(QStringLiteral(ZVS_TEST_DATA_DIR "/") + QString::fromLatin1(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QSslConfiguration s_original;
bool s_saved = false;
} // namespace

Server::Server()
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(Certificate());
    configuration.setPrivateKey(QSslKey(ReadData("server.key"), QSsl::Rsa));
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    m_server.setSslConfiguration(configuration);
    connect(&m_server, &QSslServer::pendingConnectionAvailable, this, &Server::OnConnection);
}

bool Server::Listen(quint16 port)
{
    return m_server.listen(QHostAddress::LocalHost, port);
}

QString Server::Host() const
{
    return QStringLiteral("127.0.0.1:%1").arg(Port());
}

QSslCertificate Server::Certificate()
{
    return QSslCertificate(ReadData("server.crt"));
}

void Server::TrustCertificate()
{
    if (!s_saved)
    {
        s_original = QSslConfiguration::defaultConfiguration();
        s_saved = true;
    }
    QSslConfiguration configuration = s_original;
    configuration.addCaCertificate(Certificate());
    QSslConfiguration::setDefaultConfiguration(configuration);
}

void Server::ForgetCertificate()
{
    if (s_saved)
        QSslConfiguration::setDefaultConfiguration(s_original);
}

void Server::OnConnection()
{
    while (QTcpSocket* const pending = m_server.nextPendingConnection())
    {
        auto* const socket = qobject_cast<QSslSocket*>(pending);
        if (!socket)
        {
            pending->deleteLater();
            continue;
        }
        connect(socket, &QSslSocket::readyRead, this, [this, socket] { OnData(socket); });
        connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        if (socket->bytesAvailable() > 0)
            OnData(socket);
    }
}

void Server::OnData(QSslSocket* socket)
{
    QByteArray& partial = m_partial[socket];
    partial.append(socket->readAll());
    if (!partial.contains("\r\n\r\n"))
        return;
    QList<QByteArray> const requestLine = partial.left(partial.indexOf("\r\n")).split(' ');
    m_partial.remove(socket);
    QString const target = requestLine.size() >= 2 ? QString::fromLatin1(requestLine[1]) : QString();
    m_requests << target;
    Reply const reply = m_replies.value(target, Reply{404, "<html><body>Not found</body></html>"});
    QByteArray response = "HTTP/1.1 " + QByteArray::number(reply.status) +
                          " X\r\nContent-Length: " + QByteArray::number(reply.body.size()) +
                          "\r\nConnection: close\r\n\r\n";
    response.append(reply.body);
    socket->write(response);
    socket->disconnectFromHost();
}

} // namespace HttpsTestServer
