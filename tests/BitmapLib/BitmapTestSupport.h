#pragma once
// What the bitmap tests share: the private temporary folder of the shared test helpers (so that the bitmap
// cache writes there), a message handler that records instead of showing, and small helpers for pixel maps
// with known contents.

#include "BM_Bitmap.h"
#include "ScopedTempRoot.h"
#include "UT_MessageHandler.h"
#include "UT_String.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

using test_support::ScopedTempRoot;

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
