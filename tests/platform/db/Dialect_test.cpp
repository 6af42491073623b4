/*
 * Checks that translateSql turns each Jet form the program sends into its SQLite form, comparing
 * exact text. "top N" becomes a trailing "limit N" placed after any order by, "delete *" loses its
 * star, and double-quoted literals become single-quoted with inner apostrophes doubled.
 * Single-quoted text, leading comments and Chinese literals pass through unchanged.
 */
#include "platform/db/Dialect.h"

#include <gtest/gtest.h>

using db::translateSql;

namespace {

// name labels a failing case; jet is the input and sqlite the exact expected output, trailing
// spaces included.
struct Case {
    const char* name;
    const char* jet;
    const char* sqlite;
};

const Case kCases[] = {
    {"top after select", "select top 1 * from userinfo", "select * from userinfo limit 1"},
    {"top in capitals", "select Top 1 * from outgoods", "select * from outgoods limit 1"},
    {"top before order by", "select top 45 bill_no from inmain order by bill_no desc ",
     "select bill_no from inmain order by bill_no desc limit 45"},
    {"delete star", "delete * from listtemp ", "delete from listtemp "},
    {"delete star with where", "delete * from outtemp where bill_no='1'", "delete from outtemp where bill_no='1'"},
    {"plain delete keeps its where", "delete from powers where user_id='a'", "delete from powers where user_id='a'"},
    {"delete star after a comment", "-- the old ones\n delete * from fee where kind=:k", "-- the old ones\n delete from fee where kind=:k"},
    {"top after a comment", "-- the newest\nselect top 1 * from userinfo", "-- the newest\nselect * from userinfo limit 1"},
    {"double-quoted literal", "select distinct a,b from t where a=\"card_no\"",
     "select distinct a,b from t where a='card_no'"},
    {"apostrophe inside double quotes", "select a from t where a=\"O'Neil\"", "select a from t where a='O''Neil'"},
    {"single-quoted text untouched", "select a from t where a='top 1 \"x\"'", "select a from t where a='top 1 \"x\"'"},
    {"Chinese literal", "update listtemp set bill_note='销售' where do_with is null",
     "update listtemp set bill_note='销售' where do_with is null"},
};

} // namespace

TEST(Dialect, TranslatesEveryJetConstructTheProgramUses)
{
    for (const Case& c : kCases) {
        // Tags any failure with the case name, so the one loop still shows which construct broke.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(translateSql(QString::fromUtf8(c.jet)).toStdString(), std::string(c.sqlite));
    }
}
