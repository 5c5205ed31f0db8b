#pragma once
// Answers the toolkit's own look-ups of its application-menu and wizard-button texts with the program's
// translations of them, so that those items follow the program's language. Installed only when the
// preferred localisation is not English.
#include <QTranslator>

// "Mac" names the application menu it first translated; here it is a QTranslator over Qt's own texts.
class ZVSMacMenuTranslator : public QTranslator
{
    Q_OBJECT
public:
    explicit ZVSMacMenuTranslator(QObject* parent = nullptr);

    QString translate(char const* context, char const* sourceText, char const* disambiguation = nullptr,
                      int n = -1) const override;
    // Never empty, so that the toolkit always asks.
    bool isEmpty() const override;
};
