#include "IllustratorTestFiles.h"

#include <QFile>

#include <cstring>

namespace illustrator_test
{

FILE* StreamOf(std::string const& text)
{
    FILE* stream = std::tmpfile();
    if (!stream)
        return nullptr;
    std::fwrite(text.data(), 1, text.size(), stream);
    std::rewind(stream);
    return stream;
}

std::string IllustratorFile(std::string const& body, std::string const& prolog, std::string const& creator)
{
    return "%!PS-Adobe-3.0\n" + creator + "\n%%BoundingBox: 0 0 612 792\n%%EndComments\n" + prolog +
           "%%EndSetup\n%AI5_BeginLayer\n1 1 1 1 0 0 0 79 128 255 Lb\n(Layer 1) Ln\n" + body;
}

bool WriteFile(QString const& path, std::string const& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size());
}

} // namespace illustrator_test
