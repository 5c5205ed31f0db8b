#pragma once
// Uploads an exported movie to a Facebook account through the network's REST interface: a token, a login in
// the user's browser, a session, the account's upload limits and the video-upload permission, then the upload
// itself, driven by a small wizard whose Next button the user presses after each step done in the browser.
//
// Every REST call is signed with an MD5 digest of its sorted parameters and a secret; the secrets themselves
// never leave the program.
#include "EX_WebExporter.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>

class PL_FileSpec;
class QLabel;
class QProgressBar;
class QPushButton;
class QUrl;

class EX_FacebookExporter : public EX_WebExporter
{
    Q_OBJECT
public:
    // Starts at once with the login dialog (title and description).
    EX_FacebookExporter(PL_FileSpec movie, double durationSeconds);
    ~EX_FacebookExporter() override;

    static void BuildParamsURL(QString const& name, QString const& value, QUrl& query,
                               QHash<QString, QString>& pairs, bool sign);
    static QStringList convert(QHash<QString, QString> const& pairs);
    static QString generateSignature(QStringList pairs, QString const& secret);
    // The call id: it grows from one call to the next.
    QString GetTimeMsec();
    static void BuildMultipartString(QString const& value, QString const& name, QString& body,
                                     QHash<QString, QString>& pairs, bool sign);

    void GetSession();
    void HasExtendedPermission();
    void GetVideoUploadLimits();
    void ErrorManagement(QByteArray const& body);

    // What the replies hold: the text of the document element, and its child elements' texts by name
    // (the first of a name). Both empty for a body that is not a document.
    static QString DocumentText(QByteArray const& body);
    static QHash<QString, QString> DocumentChildren(QByteArray const& body);

    int Step() const { return m_step; }
    QWidget* Wizard() const { return m_wizard.get(); }

protected slots:
    void OnReplyFinished(QNetworkReply* reply) override;
    void OnUploadProgress(qint64 sent, qint64 total) override;
    void OnNext();
    void OnCancel();

protected:
    QWidget* GetLoginDialog() override;
    void Authenticate() override;
    void UploadVideo() override;
    QByteArray BuildHeader() override;
    QByteArray BuildFooter() override;
    bool ValidateInfo() override;
    void InitializeWizard() override;

private:
    enum class Connect
    {
        ErrorAndDownload,
        Nothing
    };
    void HandleReply(QNetworkReply* reply);
    QNetworkReply* PostRestCall(QList<QPair<QString, QString>> const& parameters, QString const& secret,
                                Connect connections);
    void ReadUploadLimits(QByteArray const& body);
    void SetNextEnabled(bool enabled);
    void SetOverall(int percent);
    void SetStatus(QString const& text);
    void SetVideoStatus(QString const& text);

    QString m_sessionKey;
    QString m_userId;
    QString m_sessionExpiry;
    QString m_sessionSecret;
    std::unique_ptr<QWidget> m_wizard;
    QPointer<QProgressBar> m_uploadBar;
    QPointer<QProgressBar> m_overallBar;
    QPointer<QLabel> m_statusLabel;
    QPointer<QLabel> m_videoStatusLabel;
    QPointer<QLabel> m_lengthLabel;
    QPointer<QLabel> m_sizeLabel;
    QPointer<QPushButton> m_nextButton;
    QPointer<QPushButton> m_cancelButton;
    qint32 m_sizeLimit = 0;
    qint32 m_lengthLimit = 0;
    double m_duration = 0.0;
    qint32 m_step = 0;
    qint64 m_lastCallId = 0;
    QString m_restHost;
    QString m_videoHost;
    QString m_webHost;
    QString m_apiKey;
    QString m_secret;
};
