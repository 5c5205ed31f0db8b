// Seeds of the movie export settings reader: the settings each export component starts with.

#include "MMX_MovieExport.h"
#include "QT_Handle.h"
#include "Seeds.h"

#include <QString>

#include <vector>

void fuzz_seeds::ExportSettings()
{
    for (MMX_ExportComponentInfo const& info : MMX_GetExportComponents())
    {
        QT_AtomContainer settings;
        ComponentInstance component = OpenMovieExportComponent(info.subtype);
        MovieExportGetSettingsAsAtomContainer(component, settings);
        CloseComponent(component);
        std::vector<unsigned char> const bytes = settings.ToBytes();
        QByteArray const name = QString::fromLatin1(info.name).toLower().replace(' ', '-').toLatin1();
        Write("ExportSettings", name.constData(),
              QByteArray(reinterpret_cast<char const*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
    }
}
