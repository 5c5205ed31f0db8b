#pragma once
// Uploads an exported movie to a YouTube account: downloads the site's video categories in the user's
// language, asks for login, password, title, description, category and tags, logs in and posts the movie with
// an Atom entry as one multipart request.
//
// The remembered password lives in the desktop's keychain only; the preferences keep the login and whether
// it is remembered. Both are remembered, or forgotten, once the site has accepted the upload.
#include "EX_WebExporter.h"

#include <QString>

#include <memory>
#include <vector>

class GUT_ProgressWnd;
class PL_FileSpec;
class QCheckBox;
class QComboBox;
class QLineEdit;

class EX_YouTubeExporter : public EX_WebExporter
{
    Q_OBJECT
public:
    struct Categories
    {
        Categories() = default;
        Categories(QString term, QString label) : m_term(std::move(term)), m_label(std::move(label)) {}
        Categories(Categories const&) = default;
        Categories& operator=(Categories const&) = default;

        QString m_term;  // sent to the site
        QString m_label; // shown to the user
    };

    // Starts at once: the category request goes out, and its reply brings the login dialog.
    explicit EX_YouTubeExporter(PL_FileSpec movie);
    ~EX_YouTubeExporter() override;

    void FillCategoriesList();
    // The `hl` value of the category request, from the preferred language.
    static QString GetLang();
    void ExtractCategories(QByteArray const& reply);
    // The assignable categories of a category document, in document order; none when its root is not the
    // category list.
    static std::vector<Categories> ReadCategories(QByteArray const& document);
    // The token and user name of a login reply ("Auth=" line, then the user-name line). False when the
    // reply names no user: no upload address can be made from it.
    static bool ReadLoginReply(QByteArray const& body, QByteArray& token, QString& userName);

    std::vector<Categories> const& CategoryList() const { return m_categories; }
    // The keychain item of the remembered password is the login under this service.
    static QString KeychainService();

protected slots:
    void OnReplyFinished(QNetworkReply* reply) override;
    void OnUploadProgress(qint64 sent, qint64 total) override;
    void OnRememberChanged(int state);

protected:
    QWidget* GetLoginDialog() override;
    void Authenticate() override;
    void UploadVideo() override;
    QByteArray BuildHeader() override;
    QByteArray BuildFooter() override;
    bool ValidateInfo() override;

private:
    void HandleReply(QNetworkReply* reply);
    void RememberLogin();
    QString CategoryScheme() const;

    std::vector<Categories> m_categories;
    std::unique_ptr<GUT_ProgressWnd> m_categoriesProgress;
    QPointer<QLineEdit> m_loginField;
    QPointer<QLineEdit> m_passwordField;
    QPointer<QCheckBox> m_rememberBox;
    QPointer<QComboBox> m_categoryBox;
    QPointer<QLineEdit> m_tagsField;
    QString m_siteUserName;
    QPointer<QNetworkReply> m_uploadReply;
    QString m_dataHost;
    QString m_loginHost;
    QString m_uploadHost;
    QString m_developerKey;
};
