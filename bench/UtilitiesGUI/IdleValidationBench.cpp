// One idle validation pass over 600 tool-bar actions, beside invoking the same
// update handlers directly through the meta-object system: the cost of the
// chain of command on top of the calls it has to make anyway.
#include "GUT_Action.h"
#include "GUT_ActionTarget.h"
#include "GUT_CmdUI.h"
#include "GUT_IdleTimeValidator.h"

#include <QApplication>
#include <QToolBar>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

class Receiver : public QObject
{
    Q_OBJECT
public:
    int updates = 0;
public slots:
    void OnCommand() {}
    void OnUpdateCommand(GUT_CmdUI* ui)
    {
        ++updates;
        ui->SetCheck(true, false);
    }
};

namespace
{
constexpr int kActions = 600;

QApplication& Application()
{
    static int argc = 1;
    static char name[] = "UtilitiesGUIBench";
    static char* argv[] = {name, nullptr};
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* const application = new QApplication(argc, argv);
    return *application;
}

// Made before any widget of the fixture.
struct WithApplication
{
    WithApplication() { Application(); }
};

struct Fixture : WithApplication
{
    Fixture()
    {
        for (int i = 0; i < kActions; ++i)
        {
            auto* const action = new GUT_Action(QStringLiteral("Command"), QKeySequence(), &owner, "command");
            action->Connect(GUT_ActionTarget(&receiver), "1OnCommand()");
            action->addTo(&bar, false);
        }
    }
    Receiver receiver;
    QObject owner;
    QToolBar bar;
};

void IdleValidationPass(benchmark::State& state)
{
    Fixture fixture;
    GUT_IdleTimeValidator* const validator = GUT_IdleTimeValidator::GetInstance();
    for (auto _ : state)
        validator->OnValidate();
    state.SetItemsProcessed(state.iterations() * kActions);
}
BENCHMARK(IdleValidationPass)->Unit(benchmark::kMicrosecond);

void DirectUpdateCalls(benchmark::State& state)
{
    Fixture fixture;
    for (auto _ : state)
        for (int i = 0; i < kActions; ++i)
        {
            GUT_CmdUI ui;
            GUT_CmdUI* pointer = &ui;
            QMetaObject::invokeMethod(&fixture.receiver, "OnUpdateCommand", Qt::AutoConnection,
                                      Q_ARG(GUT_CmdUI*, pointer));
            benchmark::DoNotOptimize(ui);
        }
    state.SetItemsProcessed(state.iterations() * kActions);
}
BENCHMARK(DirectUpdateCalls)->Unit(benchmark::kMicrosecond);
} // namespace

#include "IdleValidationBench.moc"
