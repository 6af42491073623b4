// salon-initdb [FOLDER]: creates FOLDER/data/orbenta.db, the database a new
// installation starts from. FOLDER defaults to the folder of this program,
// which is where the salon program looks for its database.
//
// salon-initdb --server HOST[:PORT] [--load FILE]: creates the program's
// tables in the database "orbenta" on a server, logged in as "sa", with the
// first rows of a new installation, or with every row of an existing
// database file.
#include "core/DbConfig.h"
#include "core/Schema.h"
#include "platform/db/Connection.h"
#include "platform/db/Error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace {

// Printed to stderr for any argument list that main refuses, with exit code 2.
const char kUsage[] =
    "usage: salon-initdb [FOLDER]\n"
    "       salon-initdb --server HOST[:PORT] [--load FILE]\n"
    "Creates FOLDER/data/orbenta.db (FOLDER defaults to the program's folder), or the\n"
    "program's tables in the database \"orbenta\" on a server, logged in as \"sa\"\n"
    "(the password, where the server asks for one, from ~/.pgpass or PGPASSWORD).\n"
    "--load copies every record of an existing database file into the server.\n";

int createFile(const QString& folderArgument, QTextStream& out, QTextStream& err)
{
    // Made absolute and ending in a slash, so it serves as a folder prefix for localDatabasePath
    // and createDatabase.
    const QString folder = QDir(folderArgument).absolutePath() + u'/';
    const QString path = localDatabasePath(folder);
    // An existing database is never overwritten; exit code 1 keeps this apart from a failure,
    // which returns 2.
    if (QFileInfo::exists(path)) {
        err << "salon-initdb: " << path << " already exists; it was left unchanged.\n";
        return 1;
    }
    try {
        createDatabase(folder);
    } catch (const db::Error& e) {
        err << "salon-initdb: cannot create " << path << ": " << e.message() << '\n';
        return 2;
    }
    out << "Created " << path << " with 24 tables, the message catalogue and the user \"admin\""
        << " (password \"admin\"; change it after the first login).\n";
    return 0;
}

int createOnServer(const QString& dataSource, const QString& load, QTextStream& out, QTextStream& err)
{
    // file stays closed unless --load was given; it is opened before the server, so a bad file
    // fails before the server is touched.
    db::Connection server;
    db::Connection file;
    try {
        if (!load.isEmpty())
            file.open(load, databaseKey());
        server.openServer(db::ServerAddress::fromDataSource(dataSource, QStringLiteral("orbenta"), QStringLiteral("sa")));
        // A database that already holds the program's tables is left alone, with exit code 1.
        if (HoldsProgramDatabase(server)) {
            err << "salon-initdb: the database \"orbenta\" on " << dataSource
                << " holds the program's tables already; it was left unchanged.\n";
            return 1;
        }
        // Without --load, the first rows of a new installation go in; with it, every record of the
        // file goes in.
        if (load.isEmpty()) {
            createServerDatabase(server);
            out << "Created the program's 24 tables in \"orbenta\" on " << dataSource
                << " with the message catalogue and the user \"admin\" (password \"admin\"; change it after the first login).\n";
            return 0;
        }
        // -1 matches no percent, so the first progress call always prints.
        qint64 shown = -1;
        loadIntoServer(server, file, [&](qint64 done, qint64 total) {
            // A total of 0 shows 100%; 150 of 1000 gives 15, and later calls that still come to 15
            // print nothing.
            const qint64 percent = total > 0 ? done * 100 / total : 100;
            if (percent != shown) {
                shown = percent;
                // The carriage return sends the cursor back so each update overwrites the last,
                // and flushing makes it appear at once.
                out << "\rLoading " << done << " of " << total << " records (" << percent << "%)" << Qt::flush;
            }
        });
        out << "\nLoaded every record of " << load << " into \"orbenta\" on " << dataSource << ".\n";
        return 0;
    } catch (const db::Error& e) {
        // The newline leaves the progress line; the detailed message is added only when it differs
        // from the reason.
        err << "\nsalon-initdb: " << e.reason() << '\n';
        if (e.reason() != e.message())
            err << "  (" << e.message() << ")\n";
        return 2;
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    const QStringList args = app.arguments().mid(1);
    if (!args.isEmpty() && args[0] == QLatin1String("--server")) {
        // Only two forms are accepted: --server HOST, or --server HOST --load FILE; any other
        // count prints the usage.
        const bool loads = args.size() == 4 && args[2] == QLatin1String("--load");
        if (args.size() != 2 && !loads) {
            err << kUsage;
            return 2;
        }
        return createOnServer(args[1], loads ? args[3] : QString(), out, err);
    }
    // More than one argument, or a single one starting with '-', is refused, so --help also prints
    // the usage and returns 2.
    if (args.size() > 1 || (args.size() == 1 && args[0].startsWith(u'-'))) {
        err << kUsage;
        return 2;
    }
    // With no folder given, the program's own folder is used.
    return createFile(args.isEmpty() ? QCoreApplication::applicationDirPath() : args[0], out, err);
}
