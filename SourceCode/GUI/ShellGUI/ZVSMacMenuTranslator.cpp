#include "ZVSMacMenuTranslator.h"

#include <cstring>

ZVSMacMenuTranslator::ZVSMacMenuTranslator(QObject* parent) : QTranslator(parent) {}

QString ZVSMacMenuTranslator::translate(char const* context, char const* sourceText,
                                        char const* disambiguation, int n) const
{
    if (context && sourceText)
    {
        auto same = [](char const* a, char const* b) { return std::strcmp(a, b) == 0; };
        if (same(context, "QMenuBar"))
        {
            if (same(sourceText, "Preference"))
                return tr("Preference");
            if (same(sourceText, "About"))
                return tr("About");
            if (same(sourceText, "About %1"))
                return tr("About") + QStringLiteral(" %1");
            if (same(sourceText, "Exit"))
                return tr("E&xit");
        }
        else if (same(context, "Q3Wizard"))
        {
            if (same(sourceText, "&Cancel"))
                return tr("C&ancel");
            if (same(sourceText, "< &Back"))
                return tr("< Back");
            if (same(sourceText, "&Next >"))
                return tr("&Next >");
            if (same(sourceText, "&Finish"))
                return tr("&Finish");
        }
    }
    return QTranslator::translate(context, sourceText, disambiguation, n);
}

bool ZVSMacMenuTranslator::isEmpty() const
{
    return false;
}
