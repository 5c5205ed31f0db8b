#pragma once
// What the bitmap tests share: a private temporary folder registered as the program's temporary folder (so
// that the bitmap cache writes there), a message handler that records instead of showing, and small helpers
// for pixel maps with known contents.

#include "BM_Bitmap.h"
#include "UT_MessageHandler.h"
#include "UT_String.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <vector>

// Registers "<fresh folder>/tmp/" (mode 0700) as the temporary folder while it lives; at its end the caches
// are closed as at quitting and the earlier folder comes back.
class ScopedCacheRoot
{
public:
    ScopedCacheRoot();
    ScopedCacheRoot(ScopedCacheRoot const&) = delete;
    ScopedCacheRoot& operator=(ScopedCacheRoot const&) = delete;
    ~ScopedCacheRoot();

    // A folder for the test's own files, beside the temporary folder.
    QString Work() const;
    UT_String const& Root() const { return m_root; }

private:
    QTemporaryDir m_dir;
    UT_String m_root;
    UT_String m_previous;
};

// Records every message box, for its own lifetime.
class RecordingHandler : public UT_MessageHandler
{
public:
    RecordingHandler() : m_setter(this) {}
    int HandleMessage(MessageType type, UT_String const& title, UT_String const& text,
                      UT_String const& button1, UT_String const& button2, UT_String const& button3) override;

    std::vector<UT_String> texts;

private:
    UT_MsgHandlerSetter m_setter;
};

// The pixel bytes (annotations included) of a bitmap.
std::vector<unsigned char> BytesOf(BM_Bitmap const& bitmap);
// Fills the used bytes of every row with a pattern that differs from pixel to pixel and row to row, leaving
// the row padding zero.
void FillPattern(BM_Bitmap& bitmap, unsigned seed = 1);

void WriteFileBytes(QString const& path, QByteArray const& bytes);
QByteArray ReadFileBytes(QString const& path);
