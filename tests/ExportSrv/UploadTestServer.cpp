#include "UploadTestServer.h"

#include <QFile>
#include <QHostAddress>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>

namespace upload_test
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

QByteArray Request::Header(QByteArray const& name) const
{
    int const index = HeaderIndex(name);
    return index < 0 ? QByteArray() : headers[index].second;
}

int Request::HeaderIndex(QByteArray const& name) const
{
    for (int i = 0; i < headers.size(); ++i)
        if (headers[i].first.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

Server::Server()
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(Certificate());
    configuration.setPrivateKey(QSslKey(ReadData("server.key"), QSsl::Rsa));
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    m_server.setSslConfiguration(configuration);
    m_server.setHandshakeTimeout(5000);
    connect(&m_server, &QSslServer::pendingConnectionAvailable, this, &Server::OnConnection);
    connect(&m_server, &QSslServer::startedEncryptionHandshake, this,
            [this](QSslSocket*) { ++m_connections; });
}

Server::~Server()
{
    // The connections close with the server: their signals must not reach what is already gone.
    for (QSslSocket* const socket : m_server.findChildren<QSslSocket*>())
        socket->disconnect(this);
}

bool Server::Listen()
{
    return m_server.listen(QHostAddress::LocalHost, 0);
}

QString Server::Host() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_server.serverPort());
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
        connect(socket, &QSslSocket::disconnected, this,
                [this, socket]
                {
                    m_partial.remove(socket);
                    socket->deleteLater();
                });
        if (socket->bytesAvailable() > 0)
            OnData(socket);
    }
}

void Server::OnData(QSslSocket* socket)
{
    QByteArray const bytes = socket->readAll();
    m_received.append(bytes);
    QByteArray& partial = m_partial[socket];
    partial.append(bytes);
    // Several requests may come over one connection, one after the other.
    for (;;)
    {
        qsizetype const headEnd = partial.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        QList<QByteArray> const lines = partial.left(headEnd).split('\n');
        Request request;
        QList<QByteArray> const requestLine = lines.value(0).trimmed().split(' ');
        request.method = requestLine.value(0);
        request.target = requestLine.value(1);
        qsizetype length = 0;
        for (qsizetype i = 1; i < lines.size(); ++i)
        {
            QByteArray const line = lines[i].trimmed();
            qsizetype const colon = line.indexOf(':');
            if (colon <= 0)
                continue;
            request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
            if (request.headers.last().first.compare("Content-Length", Qt::CaseInsensitive) == 0)
                length = request.headers.last().second.toLongLong();
        }
        if (partial.size() < headEnd + 4 + length)
            return;
        request.body = partial.mid(headEnd + 4, length);
        partial.remove(0, headEnd + 4 + length);
        m_requests.append(request);
        Reply const reply = m_handler ? m_handler(request) : Reply{404, QByteArray()};
        QByteArray response = "HTTP/1.1 " + QByteArray::number(reply.status) +
                              " X\r\nContent-Type: text/plain; charset=UTF-8\r\nContent-Length: " +
                              QByteArray::number(reply.body.size()) + "\r\n\r\n";
        response.append(reply.body);
        socket->write(response);
    }
}

} // namespace upload_test
