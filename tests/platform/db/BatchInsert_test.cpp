/*
 * Checks BatchInsert, which collects rows for one table's named columns and writes them as
 * multi-row statements, either as each statement fills or all at flush, depending on the
 * connection's engine. Each test compares what add and flush report as written with counts read
 * back through the same connection. It then reads the rows back by in_id to check their order,
 * values and nulls, and checks what a failed flush leaves behind.
 */
#include "DbFixture.h"

#include "platform/db/BatchInsert.h"
#include "platform/db/Error.h"

using namespace db;

using BatchInsertTest = DbFixture;

// Three columns make 300 rows a statement: 677 rows are two full statements
// and a rest that goes in several smaller ones. A server takes them all at
// flush, at once.
TEST_F(BatchInsertTest, RowsArriveInTheOrderAddedWhateverTheirCount)
{
    BatchInsert insert(conn, QStringLiteral("member"),
                       {QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("balance")});
    int written = 0;
    for (int i = 0; i < 677; ++i) {
        // Every seventh row (i = 0, 7, 14, …) gets a null name, so nulls must survive inside a
        // multi-row statement.
        written += insert.add({QStringLiteral("M%1").arg(i), i % 7 ? QVariant(QStringLiteral("n%1").arg(i)) : QVariant(),
                               i * 0.5});
        // On an engine that writes as statements fill, 299 rows are added by i = 298 and none are
        // written yet. By i = 600, 601 are added and 600 are written. The table must hold exactly
        // what add reported.
        if (i == 298 || i == 600) {
            EXPECT_EQ(count(QStringLiteral("select count(*) from member")), written) << "the rows said written";
        }
    }
    // If the engine writes as statements fill, two full statements of 300 rows, 600 in all, are
    // written before flush. If it inserts at once, nothing is written until flush.
    EXPECT_EQ(written, conn.insertsRowsAtOnce() ? 0 : 600);
    // flush reports only the rows still held back, 77 or 677. A second flush finds nothing left
    // and reports 0.
    EXPECT_EQ(insert.flush(), 677 - written);
    EXPECT_EQ(insert.flush(), 0);

    Statement rows(conn, QStringLiteral("select code, name, balance from member order by in_id"));
    int i = 0;
    for (; rows.step(); ++i) {
        EXPECT_EQ(rows.value(0).toString(), QStringLiteral("M%1").arg(i));
        if (i % 7)
            EXPECT_EQ(rows.value(1).toString(), QStringLiteral("n%1").arg(i));
        else
            EXPECT_TRUE(rows.value(1).isNull());
        EXPECT_DOUBLE_EQ(rows.value(2).toDouble(), i * 0.5);
    }
    EXPECT_EQ(i, 677);
}

TEST_F(BatchInsertTest, RowsOfAFailedFlushAreNotWrittenLater)
{
    BatchInsert insert(conn, QStringLiteral("member"), {QStringLiteral("code")});
    insert.add({QStringLiteral("M1")});
    insert.add({QStringLiteral("far too long a code")});
    // The overlong code makes the whole flush throw. M1, held in the same flush, is dropped with
    // it, so the next flush writes M2 alone and the table ends with one row.
    EXPECT_THROW(insert.flush(), Error);
    insert.add({QStringLiteral("M2")});
    EXPECT_EQ(insert.flush(), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from member")), 1);
    EXPECT_EQ(conn.scalar(QStringLiteral("select code from member")).toString(), QStringLiteral("M2"));
}
