/*
 * Starts this same executable again for one test and collects how it ended and what it printed.
 * The role travels in an environment variable that OwnRole reads in the child; values come back as
 * lines that PrintForRunner writes and `printed` finds, so the two must keep one format.
 */
#include "tests/support/ownrun.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>

#include <cstdio>

namespace vtest {

namespace {
const char kRoleVariable[] = "VARMOLA_OWN_ROLE";
}  // namespace

QString OwnRun::printed(const QString& name) const {
    const QRegularExpression line(QStringLiteral("^\\[ %1 \\] (.*)$").arg(QRegularExpression::escape(name)),
                                  QRegularExpression::MultilineOption);
    return line.match(output).captured(1).trimmed();
}

OwnRun RunTestAlone(const QString& test, const QString& role, const QString& platform, int timeMs) {
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kRoleVariable), role);
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--gtest_filter=") + test, QStringLiteral("-platform"), platform});
    OwnRun run;
    run.finished = program.waitForFinished(timeMs);
    if (!run.finished) {
        // A child killed here also reads as crashed, so `finished` tells a timeout from a signal
        // of its own.
        program.kill();
        program.waitForFinished();
    }
    run.crashed = program.exitStatus() == QProcess::CrashExit;
    run.exitCode = program.exitCode();
    run.output = QString::fromUtf8(program.readAll());
    return run;
}

QString OwnRole() { return qEnvironmentVariable(kRoleVariable); }

void PrintForRunner(const QString& name, const QString& value) {
    std::printf("[ %s ] %s\n", name.toUtf8().constData(), value.toUtf8().constData());
    // Output to a pipe is buffered, and a child ended by a signal would lose what was not flushed.
    std::fflush(stdout);
}

}  // namespace vtest
