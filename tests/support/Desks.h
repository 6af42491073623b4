#pragma once

// Several front desks saving at once on the test's database: each desk is a
// salon_desk_driver process (tests/support/DeskDriver.cpp) driving the real
// forms. A test program that uses this is given DESK_DRIVER_PATH by the build.

#include "platform/db/Connection.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace desks {

class Desks {
public:
    // The desks open the database conn is open on (a file at databasePath,
    // or conn's database on the server).
    Desks(const db::Connection& conn, const QString& databasePath)
    {
        if (conn.isServer()) {
            const db::ServerAddress a = conn.server();
            database_ = {QStringLiteral("--server"), a.host, QString::number(a.port), a.database, a.user};
        } else {
            database_ = {QStringLiteral("--file"), databasePath};
        }
    }
    ~Desks()
    {
        for (auto& desk : desks_)
            if (desk->process.state() != QProcess::NotRunning) {
                desk->process.kill();
                desk->process.waitForFinished(5000);
            }
    }

    // A desk that runs `action` with its arguments `times` times; options go
    // before the action (e.g. {"--clock", "20260203090507"}).
    void add(const QStringList& action, int times, const QStringList& options = {})
    {
        auto desk = std::make_unique<Desk>();
        desk->arguments = database_ + QStringList{QStringLiteral("--start"), startFile()} + options + action
                          + QStringList{QString::number(times)};
        desks_.push_back(std::move(desk));
    }

    // Starts every desk, lets them begin together once all are ready, and
    // waits for all to finish; a desk still running after the time allowed
    // is killed and fails the test.
    void run(int allowedMs = 60000)
    {
        start(allowedMs);
        if (!::testing::Test::HasFatalFailure())
            finish();
    }

    // Starts every desk and lets them begin together once all are ready;
    // finish() waits for them, within allowedMs of the start.
    void start(int allowedMs = 60000)
    {
        deadline_ = QDeadlineTimer(allowedMs);
        QDeadlineTimer& deadline = deadline_;
        for (auto& desk : desks_) {
            desk->process.setProcessChannelMode(QProcess::SeparateChannels);
            desk->process.start(QStringLiteral(DESK_DRIVER_PATH), desk->arguments);
            ASSERT_TRUE(desk->process.waitForStarted(10000)) << desk->process.errorString().toStdString();
        }
        for (auto& desk : desks_)
            while (!desk->read().contains(QStringLiteral("ready")) && desk->process.state() != QProcess::NotRunning
                   && !deadline.hasExpired())
                desk->process.waitForReadyRead(100);
        QFile start(startFile());
        ASSERT_TRUE(start.open(QIODevice::WriteOnly));
        start.close();
    }

    void finish()
    {
        const QDeadlineTimer& deadline = deadline_;
        for (auto& desk : desks_) {
            if (!desk->process.waitForFinished(int(std::max<qint64>(deadline.remainingTime(), 1)))) {
                desk->process.kill();
                desk->process.waitForFinished(5000);
                ADD_FAILURE() << "a desk did not finish in time: " << desk->arguments.join(u' ').toStdString();
            }
            desk->read();
            desk->lines += QString::fromUtf8(desk->process.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts);
            EXPECT_EQ(desk->process.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(desk->process.exitCode(), 0) << desk->arguments.join(u' ').toStdString() << "\n"
                                                   << desk->lines.join(u'\n').toStdString();
        }
    }

    // Kills every desk at once (SIGKILL), as a workstation switched off in
    // the middle of its work, and waits until they are gone.
    void kill()
    {
        for (auto& desk : desks_) {
            desk->process.kill();
            desk->process.waitForFinished(10000);
            desk->read();
        }
    }

    // The second word on of every "saved <action> ..." line of every desk: the bill numbers.
    QStringList saved(const QString& action) const
    {
        QStringList out;
        const QString prefix = QStringLiteral("saved %1 ").arg(action);
        for (const auto& desk : desks_)
            for (const QString& line : desk->lines)
                if (line.startsWith(prefix))
                    out << line.mid(prefix.size()).trimmed();
        return out;
    }
    // How many saves the write lock turned away and the desks tried again.
    int retries() const
    {
        int n = 0;
        for (const auto& desk : desks_)
            n += int(desk->lines.count(QStringLiteral("busy")));
        return n;
    }

private:
    struct Desk {
        QStringList arguments;
        QProcess process;
        QStringList lines;
        QByteArray partial;
        // The lines printed so far.
        const QStringList& read()
        {
            partial += process.readAllStandardOutput();
            qsizetype end;
            while ((end = partial.indexOf('\n')) >= 0) {
                lines << QString::fromUtf8(partial.left(end));
                partial.remove(0, end + 1);
            }
            return lines;
        }
    };

    QString startFile() const { return dir_.filePath(QStringLiteral("start")); }

    QTemporaryDir dir_;
    QDeadlineTimer deadline_;
    QStringList database_;
    std::vector<std::unique_ptr<Desk>> desks_;
};

} // namespace desks
