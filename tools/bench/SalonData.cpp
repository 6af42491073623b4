/*
 * Locates, builds and prepares the benchmark's salon databases. cachedSalon returns a file named
 * by the size and a digest, and generates it through generate when it is absent; workCopy gives a
 * throwaway copy of it for runs that write. The date helpers fix the ledger's span and the stored
 * day text that daysHolding and moveLastDayToToday compare against. The code helpers give the same
 * member, card, service, employee and goods codes that the generator wrote.
 */
#include "tools/bench/SalonData.h"

#include "core/DbConfig.h"
#include "core/Schema.h"
#include "tools/bench/RawSql.h"
#include "tools/bench/SalonGenerator.h"
#include "tools/bench/Table.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace bench {

namespace {

QString digest()
{
    // A change to the schema text, the seed text or kGeneratorVersion changes the hash, and its
    // first eight hex characters end every file name.
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(schemaSql().toUtf8());
    hash.addData(seedSql().toUtf8());
    hash.addData(QByteArray::number(kGeneratorVersion));
    return QString::fromLatin1(hash.result().toHex().left(8));
}

void generate(const QString& path, const SalonSize& size)
{
    // createDatabase makes "<folder>/data/orbenta.db"; build it beside the
    // final file and move it into place once it is whole.
    const QString folder = path + QStringLiteral(".partial");
    // A partial folder left by an interrupted run is wiped before a new one is made.
    QDir(folder).removeRecursively();
    createDatabase(folder);
    const QString made = localDatabasePath(folder);
    {
        // The RawDb is destroyed at the closing brace, before the file is moved.
        RawDb db(made, databaseKey());
        fillSalon(db, size);
    }
    // QFile::rename does not replace an existing file, so a stale file at path is removed first.
    QFile::remove(path);
    if (!QFile::rename(made, path))
        throw std::runtime_error(("cannot move the generated file to " + path).toStdString());
    QDir(folder).removeRecursively();
}

// Files made from another schema or generator can never be used again by
// this build; they go, as each is hundreds of megabytes.
void removeOutdated(const QString& folder)
{
    // Files ending in the current digest are kept whatever their size, so several sizes made by
    // this build stay cached side by side.
    const QString current = QStringLiteral("-%1.db").arg(digest());
    for (const QString& name : QDir(folder).entryList({QStringLiteral("salon-*.db")}, QDir::Files))
        if (!name.endsWith(current))
            QFile::remove(QDir(folder).filePath(name));
}

} // namespace

QString SalonSize::fileName() const
{
    return QStringLiteral("salon-m%1-l%2-e%3-g%4-s%5-p%6-%7.db")
        .arg(members)
        .arg(ledgerRows)
        .arg(employees)
        .arg(goods)
        .arg(serviceItems)
        .arg(peakMonthBills)
        .arg(digest());
}

QString SalonSize::describe() const
{
    return QStringLiteral("%1 members, %2 rows").arg(compactCount(members), compactCount(ledgerRows));
}

QDate firstDay()
{
    return QDate(2015, 1, 1);
}

QDate lastDay()
{
    return firstDay().addYears(kYears).addDays(-1);
}

QString storedDay(const QDate& day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
}

LedgerDays daysHolding(RawDb& raw, qint64 rows, const QString& rowsOfKind)
{
    // A given condition is joined to the where clause with " and "; an empty one adds nothing.
    const QString kind = rowsOfKind.isEmpty() ? QString() : QStringLiteral(" and ") + rowsOfKind;
    LedgerDays days;
    days.to = lastDay();
    // Offset rows - 1 in newest-first order gives the date of the rows-th newest row; with fewer
    // rows than asked the result is null and the span starts at firstDay.
    const QVariant first = raw.scalar(
        QStringLiteral("select bill_date from insifee where 1=1%1 order by bill_date desc limit 1 offset ?").arg(kind),
        {rows - 1});
    days.from = first.isNull() ? firstDay() : QDate::fromString(first.toString().left(10), Qt::ISODate);
    // Whole days are counted again, so rows can exceed the number asked when the first day holds
    // more rows.
    days.rows = raw.scalar(QStringLiteral("select count(*) from insifee where bill_date between ? and ?%1").arg(kind),
                           {storedDay(days.from), storedDay(days.to)})
                    .toLongLong();
    return days;
}

QString memberCode(int index)
{
    // Index 0 gives "M000001" and index 41 gives "M000042".
    return QStringLiteral("M%1").arg(index + 1, 6, 10, QChar('0'));
}

QString cardNumber(int index)
{
    return QString::number(80000001 + index);
}

int firstMemberWithoutCard(int members)
{
    // The last fiftieth of the members have no card: 100000 members gives 98000. With under 50
    // members none lack one, and the result is never below 1.
    return std::max(1, members - members / 50);
}

QString serviceCode(int index)
{
    return QStringLiteral("S%1").arg(index + 1, 3, 10, QChar('0'));
}

QString employeeCode(int index)
{
    return QStringLiteral("E%1").arg(index + 1, 2, 10, QChar('0'));
}

QString goodsCode(int index)
{
    return QStringLiteral("G%1").arg(index + 1, 5, 10, QChar('0'));
}

QString cachedSalon(const QString& folder, const SalonSize& size, qint64& generatedMs)
{
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(size.fileName());
    generatedMs = -1;
    // An existing file is used as it is; outdated files are cleared only before a generation.
    if (QFileInfo::exists(path))
        return path;
    removeOutdated(folder);
    std::fprintf(stderr, "Generating %s (%s) ...\n", qPrintable(size.describe()), qPrintable(size.fileName()));
    QElapsedTimer timer;
    timer.start();
    generate(path, size);
    generatedMs = timer.elapsed();
    std::fprintf(stderr, "  done in %.1f s\n", generatedMs / 1000.0);
    return path;
}

QString workCopy(const QString& cachedPath, const QString& folder)
{
    const QString dir = QDir(folder).filePath(QStringLiteral("work"));
    QDir().mkpath(dir);
    const QString path = QDir(dir).filePath(QFileInfo(cachedPath).fileName());
    // QFile::copy does not overwrite, so an earlier copy and its -journal file are removed and the
    // copy starts from the cached file alone.
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
    if (!QFile::copy(cachedPath, path))
        throw std::runtime_error(("cannot copy " + cachedPath + " to " + path).toStdString());
    return path;
}

Salon Salon::atFile(const QString& path)
{
    // A default server address has an empty database, so onServer is false for it.
    return {path, databaseKey(), db::ServerAddress()};
}

void moveLastDayToToday(const Salon& salon)
{
    RawDb db(salon);
    const QString today = storedDay(QDate::currentDate());
    const QString last = storedDay(lastDay());
    inRawTransaction(db, [&] {
        // Only rows whose bill_date equals the last day's stored text exactly are moved, and all
        // three tables change in one transaction.
        for (const char* table : {"insifee", "inmain", "outmain"})
            db.exec(QStringLiteral("update %1 set bill_date='%2' where bill_date='%3'")
                        .arg(QLatin1String(table), today, last));
    });
}

} // namespace bench
