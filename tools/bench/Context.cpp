#include "tools/bench/Actions.h"

#include "core/DbConfig.h"
#include "core/Schema.h"
#include "tools/bench/Server.h"
#include "tools/bench/Session.h"

#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#include <exception>
#include <unistd.h>

namespace bench {

namespace {

constexpr const char* kWorkPrefix = "work_";

} // namespace

Context::Context(const Options& options, Table& table, BenchServer* server)
    : options(options), table(table), server_(server)
{
    // Copies a run stopped short left behind.
    if (server_)
        for (const QString& name : server_->databases())
            if (name.startsWith(QLatin1String(kWorkPrefix)))
                server_->drop(name);
}

Context::~Context()
{
    if (options.keepWork)
        return;
    for (const QString& copy : copies_) {
        if (server_) {
            try {
                server_->drop(copy);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "cannot drop %s: %s\n", qPrintable(copy), e.what());
            }
            continue;
        }
        QFile::remove(copy);
        QFile::remove(copy + QStringLiteral("-journal"));
    }
}

Salon Context::salon(const SalonSize& size)
{
    qint64 ms = -1;
    const QString path = cachedSalon(options.dataFolder, size, ms);
    if (ms >= 0)
        generated_ << QStringLiteral("generated %1 in %2 s").arg(size.describe()).arg(ms / 1000.0, 0, 'f', 1);
    if (!server_)
        return Salon::atFile(path);
    return Salon::atServer(server_->address(loadedOnServer(path, size)));
}

// The server's database of the file of that size, named after the file (so
// a changed schema or generator loads anew), loaded on first use into a
// temporary name and renamed when complete.
QString Context::loadedOnServer(const QString& file, const SalonSize& size)
{
    QString name = size.fileName();
    name.chop(3); // ".db"
    name.replace(u'-', u'_');
    const QStringList present = server_->databases();
    if (present.contains(name))
        return name;
    // Those of files this build no longer makes go, as the files do, and
    // so do loads cut short.
    const QString current = u'_' + name.section(u'_', -1);
    for (const QString& other : present)
        if (other.startsWith(QLatin1String("salon_")) && !other.endsWith(current))
            server_->drop(other);

    const QString loading = name + QStringLiteral("_loading");
    server_->createEmpty(loading);
    QElapsedTimer timer;
    timer.start();
    {
        db::Connection from;
        from.open(file, databaseKey());
        db::Connection to;
        to.openServer(server_->address(loading));
        // On a terminal the line counts up in place; in a log, a line a tenth.
        const bool terminal = isatty(fileno(stdout));
        const int step = terminal ? 1 : 10;
        int shown = -1;
        loadIntoServer(to, from, [&](qint64 done, qint64 total) {
            const int percent = total > 0 ? int(done * 100 / total) : 100;
            if (percent / step == shown / step && shown >= 0)
                return;
            shown = percent;
            std::printf("%sloading %s into the server: %s of %s rows (%d%%)%s", terminal ? "\r" : "",
                        qPrintable(size.describe()), qPrintable(formatCount(done)), qPrintable(formatCount(total)),
                        percent, terminal ? "" : "\n");
            std::fflush(stdout);
        });
        if (terminal)
            std::printf("\n");
    }
    // The planner's statistics, as the server's background work gathers
    // them soon after a load: without them its plans are guesses.
    server_->run(loading, QStringLiteral("vacuum analyze"));
    server_->rename(loading, name);
    generated_ << QStringLiteral("loaded %1 into the server in %2 s")
                      .arg(size.describe())
                      .arg(double(timer.elapsed()) / 1000.0, 0, 'f', 1);
    return name;
}

Salon Context::writableSalon(const SalonSize& size, Today today)
{
    const Salon source = salon(size);
    Salon copy;
    if (server_) {
        const QString name = QLatin1String(kWorkPrefix) + QString::number(copies_.size() + 1);
        server_->copy(source.server.database, name);
        copies_ << name;
        copy = Salon::atServer(server_->address(name));
    } else {
        copy = Salon::atFile(workCopy(source.file, options.dataFolder));
    }
    if (today == Today::LastDayMoved)
        moveLastDayToToday(copy);
    if (!server_ && !copies_.contains(copy.file))
        copies_ << copy.file;
    return copy;
}

void Context::measure(const QString& action, const QString& size, const std::function<void()>& fn)
{
    try {
        fn();
    } catch (const std::exception& e) {
        table.printFailure(action, size, QString::fromUtf8(e.what()));
    }
}

} // namespace bench
