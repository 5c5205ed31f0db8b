#pragma once
// The 16 x 16 icons of files for the start page's file lists.
#include <QFileIconProvider>
#include <QPixmap>
#include <memory>

class QFileInfo;
class QObject;

class UI_FileIconProvider : public QFileIconProvider
{
public:
    UI_FileIconProvider(QObject* parent = nullptr, char const* name = nullptr);
    ~UI_FileIconProvider() override;

    // Valid until the next call.
    virtual QPixmap const* pixmap(QFileInfo const& info);
    virtual QPixmap const* webPagePixmap();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
