#pragma once
// Where the video-site uploaders send their requests and how the application names itself to the sites: the
// hosts and keys of the resource file "web/VideoSites.xml". The repository ships placeholder keys; a release
// build replaces the file with the application's own.
//
// A host is a name or an IPv4 address with an optional ":port"; anything else (a scheme, a path, a user) is
// dropped, so that a damaged file cannot send a request, or the login, anywhere but to a host.
#include <QString>

struct EX_WebSiteSettings
{
    QString youTubeDataHost;
    QString youTubeLoginHost;
    QString youTubeUploadHost;
    QString youTubeDeveloperKey;
    QString facebookRestHost;
    QString facebookVideoHost;
    QString facebookWebHost;
    QString facebookApiKey;
    QString facebookSecret;

    // The file of the resource folder, read at each call; empty values when it is missing or damaged.
    static EX_WebSiteSettings Load();
    // The same from a document in memory.
    static EX_WebSiteSettings Read(QByteArray const& document);
    // The host text when it is one, else empty.
    static QString CheckedHost(QString const& host);

    static QString const FileName;
};
