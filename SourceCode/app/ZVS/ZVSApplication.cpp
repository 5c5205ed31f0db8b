#include "ZVSApplication.h"

#include "ZVSDocument.h"

ZVSApplication::ZVSApplication(int& argc, char** argv) : MainApplication(argc, argv) {}

ZVSApplication::~ZVSApplication() = default;

WUI_DocumentInterface* ZVSApplication::CreateDocument(QObject* parent)
{
    return new ZVSDocument(parent);
}
