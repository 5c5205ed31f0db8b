#pragma once

#include <QCoreApplication>

// The translation contexts of this library's texts, each named after the class whose texts it holds:
// ExportSrvTr::EX_FlashExporter::tr("text") translates in the context "EX_FlashExporter". lupdate reads the
// contexts from Q_DECLARE_TR_FUNCTIONS, so every literal passed to one of these tr() functions reaches the
// catalogue under its context (tools/translations/update).
namespace ExportSrvTr
{
struct EX_FlashExporter
{
    Q_DECLARE_TR_FUNCTIONS(EX_FlashExporter)
};
struct EX_MovieSettingsDialog
{
    Q_DECLARE_TR_FUNCTIONS(EX_MovieSettingsDialog)
};
struct EX_PrinterExporter
{
    Q_DECLARE_TR_FUNCTIONS(EX_PrinterExporter)
};
struct EX_QuickTimeExporter
{
    Q_DECLARE_TR_FUNCTIONS(EX_QuickTimeExporter)
};
struct EX_SnapshotExporter
{
    Q_DECLARE_TR_FUNCTIONS(EX_SnapshotExporter)
};
} // namespace ExportSrvTr
