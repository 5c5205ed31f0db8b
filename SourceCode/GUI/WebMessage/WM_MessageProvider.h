#pragma once
// The web-message service's single object: loads the messages cached by earlier runs, asks the message server
// for the current message of every supported context at most once per refresh period, downloads the picture
// of each new message, answers which message a context shows now (falling back to a default message shipped
// with the application) and writes its cache back when the application quits.
#include "WM_Config.h"
#include "WM_MessageLoader.h"
#include "WM_WebMessageData.h"

#include <QDateTime>
#include <QObject>
#include <QRecursiveMutex>

#include <map>
#include <memory>
#include <utility>
#include <vector>

class WM_AppContext;

class WM_MsgListener
{
public:
    virtual ~WM_MsgListener() = default;
    // A new message of the listener's context has arrived complete; it stays the provider's.
    virtual void OnMessageReady(WM_WebMessage* message) = 0;
};

class WM_MessageProvider : public QObject
{
    Q_OBJECT
public:
    static WM_MessageProvider* instance();
    // The provider when one exists, without creating it.
    static WM_MessageProvider* existingInstance() { return _instance; }
    static void init(WM_AppContext const* appContext, bool update);
    static void close();
    static WM_Config const* config();
    static WM_AppContext const* appContext();
    static bool isSupportedContext(int id);
    static QString getResourceFilePath(QString const& name);
    // The cache folder "wmessage" in the application's per-user folder; empty without a context.
    static QString cacheFolderPath();

    bool getCurrentMessage(int context, WM_WebMessage& out);
    WM_WebMessage loadDefaultMessage(int context) const;
    void updateRegistredMessage();
    void loadSavedMessages();
    void storeSavedMessages() const;
    // A listener hears of the messages of its context that arrive while it is registered.
    void registerListener(int context, WM_MsgListener* listener);
    void unregisterListener(WM_MsgListener* listener);
    void clearLoadedMessages();
    void cleanupLoadedMessages();
    void closeServerConnection();

    QDateTime lastUpdate() const;
    bool isConnectionClosed() const { return _connectionClosed; }
    // Requests of the server connection still under way, also those whose ends will be dropped because the
    // connection has closed meanwhile.
    bool hasPendingDownloads() const;

    // The largest cache info file read.
    static constexpr qint64 kMaxInfoFileBytes = 256 * 1024;

public slots:
    void onMessageDataReady(int id);
    void onMessageImageReady(int id);
    void onError(WM_Error err);

private:
    WM_MessageProvider();
    ~WM_MessageProvider() override;

    static WM_MessageProvider* _instance;
    static WM_Config* _config;
    static WM_AppContext const* _appContext;

    std::map<int, std::vector<WM_MsgListener*>> _listeners;
    std::map<int, std::vector<std::unique_ptr<WM_WebMessage>>> _loadedMessages;
    std::map<int, std::pair<int, std::unique_ptr<WM_WebMessage>>> _pendingMessage;
    WM_MessageLoader* _loader;
    bool _connectionClosed = false;
    QDateTime _lastUpdate;
    mutable QRecursiveMutex _loadedMutex;
    mutable QRecursiveMutex _listenersMutex;
    mutable QRecursiveMutex _pendingMutex;
};
