#pragma once
// A working folder in the application's temporary folder that an exporter writes its intermediate files into
// (the frames of a print, the image of a snapshot). Copies of the program running side by side share the
// temporary folder: the folder of the usual name belongs to whichever copy claimed it first, as long as that
// copy's holder lives; a holder that finds it taken works in a private folder of its own beside it
// ("<name>-XXXXXX", mode 0700), which goes with the holder. So no copy removes another's files midway.

#include <QString>

#include <memory>

class QLockFile;

class EX_WorkFolder
{
public:
    // `name`: the folder's usual name, one path component.
    explicit EX_WorkFolder(QString name);
    ~EX_WorkFolder();
    EX_WorkFolder(EX_WorkFolder const&) = delete;
    EX_WorkFolder& operator=(EX_WorkFolder const&) = delete;

    // The folder's path (without a closing slash), claimed at the first call; the folder itself is made by
    // the caller, except a private one, which exists from its claim on. Empty without a temporary folder.
    QString Path() const;
    // Whether the folder is the usual one (claimed or not yet claimed).
    bool IsUsual() const { return m_own.isEmpty(); }

private:
    QString m_root;
    QString m_name;
    mutable std::unique_ptr<QLockFile> m_lock;
    mutable QString m_own;
};
