#pragma once
// Records the lines the program traces through its logging categories while it lives: the rules name the
// categories turned on for that time (Qt's filter rules, "zvs.ShellGUI.debug=true"), and every message of
// any category goes to the record instead of the console.
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace test_support
{

class TraceCapture
{
public:
    explicit TraceCapture(QString const& rules);
    ~TraceCapture();
    TraceCapture(TraceCapture const&) = delete;
    TraceCapture& operator=(TraceCapture const&) = delete;

    // Each line as "category: message", in the order traced.
    QStringList const& Lines() const;
    QString Text() const { return Lines().join(QLatin1Char('\n')); }

private:
    QtMessageHandler m_previous = nullptr;
};

} // namespace test_support
