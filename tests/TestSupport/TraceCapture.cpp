#include "TraceCapture.h"

#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>

namespace test_support
{
namespace
{
QMutex& LinesMutex()
{
    static QMutex mutex;
    return mutex;
}

QStringList& RecordedLines()
{
    static QStringList lines;
    return lines;
}

void Record(QtMsgType, QMessageLogContext const& context, QString const& message)
{
    QMutexLocker const lock(&LinesMutex());
    RecordedLines().append(QString::fromLatin1(context.category ? context.category : "default") +
                           QStringLiteral(": ") + message);
}
} // namespace

TraceCapture::TraceCapture(QString const& rules)
{
    {
        QMutexLocker const lock(&LinesMutex());
        RecordedLines().clear();
    }
    QLoggingCategory::setFilterRules(rules);
    m_previous = qInstallMessageHandler(&Record);
}

TraceCapture::~TraceCapture()
{
    qInstallMessageHandler(m_previous);
    QLoggingCategory::setFilterRules(QString());
}

QStringList const& TraceCapture::Lines() const
{
    return RecordedLines();
}

} // namespace test_support
