#include "UT_ConfigStrings.h"

#include "UT_Config.h"

#include <QCoreApplication>

#include <string>

void UT_ConfigStrings::Init(std::map<BoolConfig_t, bool>& /*bools*/, std::map<IntConfig_t, int>& /*ints*/,
                            std::map<StringConfig_t, UT_String>& strings)
{
    strings[RenameLibrary] = UT_String("&Rename Library...");
    strings[InsertCell] = UT_String("&Insert Cell");
    strings[InsertCellDialog] = UT_String("&Insert Cell...");
    strings[CopyCell] = UT_String("&Copy Cell");
    strings[CutCell] = UT_String("Cu&t Cell");
    strings[PasteCell] = UT_String("&Paste Cell");
    strings[DeleteCell] = UT_String("&Delete Cell");
    strings[Exporting] = UT_String("Exporting");
    strings[ExposureSheet] = UT_String("Exposure Sheet");
    strings[ExportTemplate] = UT_String("Export Template");
    strings[ImportTemplate] = UT_String("Import Template");
    strings[Strokes] = UT_String("Stro&kes");
    strings[ProductName] = UT_String("Zorvane Studio");
    strings[ITunesNotFound] = UT_String(
        "Itunes could not be found on this machine.  Please make sure iTunes is installed correctly.");
    strings[ITunesNeeded] = UT_String("%S needs iTunes to export your animation to your iPod.  Please make "
                                      "sure iTunes is installed correctly.");
    strings[OpenDocumentsFilter] =
        UT_String("All Supported Documents (*.zvpd *.zvp *.kxpd *.kxp *.kxa *.plp *.drv1 *.drv2 *.drv3);;"
                  "Zorvane Studio Documents (*.zvpd *.zvp);;Kestrix Documents (*.kxpd *.kxp);;"
                  "Kestrix Stellix Documents (*.kxa);;Panelon Documents(*.plp *.plpd);;"
                  "Morvida Documents (*.drv1 *.drv2 *.drv3);;All files (*)");
}

UT_String UT_ConfigStrings::GetTranslatedConfigString(StringConfig_t id)
{
    std::string const text = UT_W2S(UT_Config<UT_ConfigStrings>::GetConfig(id));
    std::string const context = UT_W2S(UT_Config<UT_ConfigStrings>::GetConfig(ProductName));
    return UT_String(QCoreApplication::translate(context.c_str(), text.c_str()));
}
