#include "tests/support/TestDbRefusals.h"

namespace testdb {

namespace {

QString quoted(QString text)
{
    return u'\'' + text.replace(u'\'', QStringLiteral("''")) + u'\'';
}

} // namespace

void refuseChanges(db::Connection& conn, const QString& name, const QString& table, const QString& operation,
                   const QString& message, const QString& when)
{
    if (conn.isServer()) {
        // A trigger's function raising P0001, which the server reports in the
        // words it is given.
        conn.executeScript(QStringLiteral("create function %1_refuses() returns trigger language plpgsql as $refusal$ "
                                          "begin raise exception using errcode = 'P0001', message = %2; end $refusal$;\n"
                                          "create trigger %1 before %3 on %4 for each row %5 execute function %1_refuses();")
                               .arg(name, quoted(message), operation, table,
                                    when.isEmpty() ? QString() : QStringLiteral("when (%1)").arg(when)));
        return;
    }
    conn.executeScript(QStringLiteral("create trigger %1 before %2 on %3 %4 begin select raise(abort, %5); end;")
                           .arg(name, operation, table, when.isEmpty() ? QString() : QStringLiteral("when ") + when,
                                quoted(message)));
}

void allowChanges(db::Connection& conn, const QString& name)
{
    if (conn.isServer())
        conn.executeScript(QStringLiteral("drop function %1_refuses() cascade;").arg(name));
    else
        conn.executeScript(QStringLiteral("drop trigger %1;").arg(name));
}

void openSameDatabase(db::Connection& other, const db::Connection& conn, const QByteArray& key)
{
    if (conn.isServer())
        other.openServer(conn.server());
    else
        other.open(conn.path(), key);
}

} // namespace testdb
