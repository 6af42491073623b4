/*
 * Turns the command line into an Options value. Each sized option is registered with its default
 * taken from a default-constructed Options, so the help shows the real defaults and an unset
 * option still yields text to parse. After processing, every value is read back, checked and
 * written into the same Options. Any mistake goes through refuse, which ends the program, so
 * parseOptions only ever returns a value that passed every check. Row caps are applied last, once
 * maxRows itself is known.
 */
#include "tools/bench/Options.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <cstdlib>

namespace bench {

namespace {

// Exits with status 2 after the message; being noreturn, callers need no path after it.
[[noreturn]] void refuse(const QString& message)
{
    std::fprintf(stderr, "salon-benchmark: %s (see --help)\n", qPrintable(message));
    std::exit(2);
}

// Empty or non-numeric text fails toLongLong and is refused, as is a negative value; zero passes,
// which --max-rows needs for "no cap".
qint64 number(const QCommandLineParser& parser, const QString& name)
{
    bool ok = false;
    const qint64 n = parser.value(name).toLongLong(&ok);
    if (!ok || n < 0)
        refuse(QStringLiteral("--%1 wants a whole number, not \"%2\"").arg(name, parser.value(name)));
    return n;
}

// Empty parts are skipped, so "10000,,5" gives {10000, 5}, and an empty value gives an empty list
// without refusal; each kept part must be above zero.
QList<qint64> numbers(const QCommandLineParser& parser, const QString& name)
{
    QList<qint64> out;
    for (const QString& part : parser.value(name).split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        out << part.trimmed().toLongLong(&ok);
        // A part that fails to parse appends 0, which the same check also catches.
        if (!ok || out.back() <= 0)
            refuse(QStringLiteral("--%1 wants whole numbers separated by commas").arg(name));
    }
    return out;
}

// The reverse of numbers, for the help's defaults: {10000, 100000, 1000000} becomes
// "10000,100000,1000000".
QString listText(const QList<qint64>& values)
{
    QStringList parts;
    for (qint64 v : values)
        parts << QString::number(v);
    return parts.join(u',');
}

} // namespace

// Only the ledger rows go through the cap; the member count is taken as given.
SalonSize Options::salonWith(qint64 ledgerRows, int members) const
{
    SalonSize size = salon;
    size.ledgerRows = capped(ledgerRows);
    size.members = members;
    return size;
}

Options parseOptions(const QStringList& arguments)
{
    Options o;
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Times everyday actions of the salon program on the data of a large salon after ten years of use, each against "
        "the raw floor of the same work (SQLCipher stepping the same SQL on the same file, or libpq sending it to the "
        "same server database) measured in the same run. "
        "Each time is the fastest of several runs. Generated databases are kept under the data folder and reused."));
    parser.addHelpOption();
    // Every sized option takes a value named n. Its default both appears in the help and is what
    // value() returns when the option is absent.
    const auto add = [&](const QString& name, const QString& help, const QString& value) {
        parser.addOption(
            QCommandLineOption(name, help + QStringLiteral(" (default %1)").arg(value), QStringLiteral("n"), value));
    };
    add(QStringLiteral("members"), QStringLiteral("members of the large salon"), QString::number(o.salon.members));
    add(QStringLiteral("ledger"), QStringLiteral("ledger rows of the large salon"),
        QString::number(o.salon.ledgerRows));
    add(QStringLiteral("employees"), QStringLiteral("employees"), QString::number(o.salon.employees));
    add(QStringLiteral("goods"), QStringLiteral("goods"), QString::number(o.salon.goods));
    add(QStringLiteral("items"), QStringLiteral("service items"), QString::number(o.salon.serviceItems));
    add(QStringLiteral("month-bills"), QStringLiteral("service bills in the last (salary) month"),
        QString::number(o.salon.peakMonthBills));
    add(QStringLiteral("small-members"), QStringLiteral("members of the small salon of the bill save"),
        QString::number(o.smallMembers));
    add(QStringLiteral("small-goods"), QStringLiteral("goods of the small salon of the opening"),
        QString::number(o.smallGoods));
    add(QStringLiteral("bill-ledger"), QStringLiteral("ledger rows of both bill-save salons"),
        QString::number(o.billLedgerRows));
    add(QStringLiteral("list-rows"), QStringLiteral("rows of the ledger lists opened"), listText(o.listRows));
    add(QStringLiteral("salary-ledgers"), QStringLiteral("ledger rows of the salary-sheet salons"),
        listText(o.salaryLedgers));
    add(QStringLiteral("max-rows"), QStringLiteral("caps every ledger and list at this many rows, 0 for none"),
        QString::number(o.maxRows));
    add(QStringLiteral("runs"), QStringLiteral("runs of each measurement, the fastest counts"),
        QString::number(o.policy.runs));
    add(QStringLiteral("single-run-after"), QStringLiteral("seconds: a first run slower than this is not repeated"),
        QString::number(o.policy.singleRunAfterSeconds));
    add(QStringLiteral("timeout"), QStringLiteral("seconds: a run still going after this stops the benchmark"),
        QString::number(o.policy.timeoutSeconds));
    parser.addOption(QCommandLineOption(
        QStringLiteral("only"), QStringLiteral("comma-separated actions to run, of: %1").arg(kActions.join(u',')),
        QStringLiteral("actions")));
    parser.addOption(QCommandLineOption(
        QStringLiteral("engine"),
        QStringLiteral("file, server (a PostgreSQL server the benchmark starts under <data>/server) or both "
                       "(default both)"),
        QStringLiteral("engine"), QStringLiteral("both")));
    parser.addOption(QCommandLineOption(QStringLiteral("data"),
                                        QStringLiteral("folder of the generated databases (default bench-data beside "
                                                       "this program)"),
                                        QStringLiteral("folder")));
    parser.addOption(
        QCommandLineOption(QStringLiteral("keep-work"), QStringLiteral("keep the written copies under <data>/work")));
    // Handles --help and unknown options itself, ending the program in both cases; only positional
    // leftovers need checking after it.
    parser.process(arguments);
    if (!parser.positionalArguments().isEmpty())
        refuse(QStringLiteral("unexpected \"%1\"").arg(parser.positionalArguments().join(u' ')));

    // All values are read before any range check, so a malformed value is refused before a
    // too-small one.
    o.salon.members = int(number(parser, QStringLiteral("members")));
    o.salon.ledgerRows = number(parser, QStringLiteral("ledger"));
    o.salon.employees = int(number(parser, QStringLiteral("employees")));
    o.salon.goods = int(number(parser, QStringLiteral("goods")));
    o.salon.serviceItems = int(number(parser, QStringLiteral("items")));
    o.salon.peakMonthBills = int(number(parser, QStringLiteral("month-bills")));
    o.smallMembers = int(number(parser, QStringLiteral("small-members")));
    o.smallGoods = int(number(parser, QStringLiteral("small-goods")));
    o.billLedgerRows = number(parser, QStringLiteral("bill-ledger"));
    o.listRows = numbers(parser, QStringLiteral("list-rows"));
    o.salaryLedgers = numbers(parser, QStringLiteral("salary-ledgers"));
    o.maxRows = number(parser, QStringLiteral("max-rows"));
    o.policy.runs = int(number(parser, QStringLiteral("runs")));
    o.policy.singleRunAfterSeconds = double(number(parser, QStringLiteral("single-run-after")));
    o.policy.timeoutSeconds = double(number(parser, QStringLiteral("timeout")));
    o.keepWork = parser.isSet(QStringLiteral("keep-work"));
    // Lower bounds only for these counts; ledger, bill and list sizes need only pass number's
    // non-negative check.
    if (o.salon.members < 10 || o.smallMembers < 10 || o.smallGoods < 10 || o.salon.employees < 3 || o.salon.goods < 10
        || o.salon.serviceItems < 1 || o.policy.runs < 1)
        refuse(QStringLiteral("sizes this small make no salon"));
    // Capped after reading, since the cap depends on --max-rows: --ledger 5000000 with --max-rows
    // 100000 leaves 100000 ledger rows. The month's bills are capped the same way.
    o.salon.ledgerRows = o.capped(o.salon.ledgerRows);
    o.salon.peakMonthBills = int(o.capped(o.salon.peakMonthBills));
    // Names are trimmed, so "list, memory" works. An unset --only leaves the list empty, which
    // wants() reads as every action.
    for (const QString& action : parser.value(QStringLiteral("only")).split(u',', Qt::SkipEmptyParts)) {
        if (!kActions.contains(action.trimmed()))
            refuse(QStringLiteral("no action \"%1\"").arg(action));
        o.only << action.trimmed();
    }
    // "both" keeps the default list of the two engines; only the other two values replace it.
    const QString engine = parser.value(QStringLiteral("engine"));
    if (engine == QLatin1String("file"))
        o.engines = {EngineKind::File};
    else if (engine == QLatin1String("server"))
        o.engines = {EngineKind::Server};
    else if (engine != QLatin1String("both"))
        refuse(QStringLiteral("--engine wants file, server or both, not \"%1\"").arg(engine));
    // A relative --data is made absolute against the current directory; without it, the folder is
    // bench-data beside the executable.
    o.dataFolder = parser.isSet(QStringLiteral("data"))
                       ? QDir(parser.value(QStringLiteral("data"))).absolutePath()
                       : QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("bench-data"));
    return o;
}

} // namespace bench
