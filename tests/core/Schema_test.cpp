/*
 * Checks the database the program creates: its tables, each column's name, declared type and
 * row-number flag, the rules its columns enforce, its indexes, its first rows, where its file
 * lives, the key its file needs, and loading a file's records into a server. kTables is the single
 * description of the data model that the table, column and comparison tests read. The SchemaTest
 * cases run against the connection the TestDb fixture opens, while CreateDatabaseTest and the
 * index and comparison tests also build a new file in a temporary folder as a reference. Tests
 * that need a server skip themselves when there is none.
 */
#include "core/DbConfig.h"
#include "core/Schema.h"
#include "platform/sys/ProgramFolder.h"
#include "tests/support/TestDb.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// The tables and their columns in order of declaration, in the vocabulary of
// the data model: text(n), text, integer, smallint, float, datetime, boolean,
// auto (the row number).
const std::vector<std::pair<QString, QString>> kTables = {
    {"powers", "user_id:text(10) password:text(10) belo_dept:text(10) pow_use:text(50) pow_add:text(50) "
               "pow_edit:text(50) pow_dele:text(50) pow_chek:text(50) pow_find:text(50) pow_prin:text(50)"},
    {"userinfo", "user_posi:text comp_name:text stad_no:text user_fax:text user_tele:text user_addr:text "
                 "user_mail:text user_www:text bill_bottom:text gods_code:text gods_name:text gods_spec:text "
                 "gods_type:text gods_kind:text sale_value:integer"},
    {"charset", "charno:text gb:text"},
    {"baseitem", "prod_place_id:text prod_place:text mone_code:text mone_type:text mone_rate:float "
                 "fee_code:text fee_type:text gods_unit_id:text gods_unit:text gods_size_id:text gods_size:text "
                 "gods_color_id:text gods_color:text gods_kind_id:text gods_kind:text gods_type_id:text "
                 "gods_type:text gods_spec_id:text gods_spec:text"},
    {"employee", "empl_code:text empl_name:text empl_sex:text id_card:text rela_addr:text mobile:text "
                 "rela_phon:text exig_tele:text exig_rela:text native_place:text regi_place:text "
                 "school_name:text special:text degree:text society_no:text medica_no:text post_code:text "
                 "leave_school:text empl_birth:datetime in_date:datetime dept_name:text tech_class:text "
                 "duty:text low_salary:float class_type:text salary_type:text"},
    {"cardtype", "card_type:text type_note:text insi_tota:float foregift:float rebate:integer list_no:integer"},
    {"insider", "in_id:auto insi_code:text(20) insi_name:text(20) card_no:text(20) insi_sex:text(4) "
                "insi_birth:datetime insi_tele:text(20) mobile:text(20) insi_addr:text(50) post_code:text(10) "
                "id_card:text(20) card_type:text(20) insi_state:text(10) insi_pass:text(12) open_date:datetime "
                "insi_note:text(50) skin1:boolean skin2:boolean skin3:boolean skin4:boolean skin5:boolean "
                "skin6:boolean skin7:boolean skin8:boolean skin_else1:text(30) skin10:boolean skin11:boolean "
                "skin12:boolean skin13:boolean skin14:boolean skin15:boolean skin16:boolean skin17:boolean "
                "skin18:boolean skin19:boolean skin20:boolean skin21:boolean skin22:boolean skin23:boolean "
                "skin24:boolean skin25:boolean skin_else2:text(30) hair1:boolean hair2:boolean hair3:boolean "
                "hair4:boolean hair5:boolean hair6:boolean hair7:boolean hair8:boolean hair9:boolean "
                "hair10:boolean hair11:boolean hair12:boolean hair13:boolean hair14:boolean hair15:boolean "
                "hair16:boolean hair17:boolean hair_else:text(30) foregift:float insi_tota:float rest_point:float"},
    {"insifee", "in_id:auto insi_code:text(20) card_no:text(20) serve_code:text(20) bill_no:text(20) "
                "bill_date:datetime serv_fee:integer gath_code:text(20) gath_note:text(30) gath_type:text(10) "
                "stylist_code:text(20) middle_code:text(20) assis_code:text(20) oper_code:text(20) "
                "should_gath:integer"},
    {"serveitem", "in_id:auto serve_code:text(20) serve_name:text(40) serve_type:text(20) unit_pric:float "
                  "gage_time:text(10) stylist_rate:smallint middle_rate:smallint assis_rate:smallint "
                  "serve_note:text(50) serve_state:text(10)"},
    {"serveflow", "in_id:auto step_no:text(10) gods_code:text(20) dosage:text(20) flow_note:text(30) "
                  "serve_code:text(20) use_time:integer"},
    {"marcel", "in_id:auto serve_code:text(20) mar_type:text(20) mar_kind:text(20) curl_tune:text(30) "
               "mar_mach:text(30) do_before:text(60) do_middle:text(60) do_after:text(60) bef_color:text(20) "
               "bef_sort:text(20) mid_color:text(20) mid_sort:text(20) ear_color:text(20) ear_sort:text(20) "
               "back_color:text(20) back_sort:text(20) first_stay:text(20) first_wash:text(20) "
               "sec_stay:text(20) sec_wash:text(20) mar_note:text(80)"},
    {"dyehair", "in_id:auto serve_code:text(20) dye_kind:text(20) base_color:text(20) end_color:text(20) "
                "do_before:text(50) do_middle:text(50) do_after:text(50) dye_drug:text(30) use_quant:text(20) "
                "dye_plan:text(50) root_plan:text(80) mid_plan:text(80) top_plan:text(80) root_time:text(20) "
                "mid_time:text(20) top_time:text(20) dye_note:text(80)"},
    {"bespeak", "in_id:auto pre_date:datetime pre_time:text(10) stylist:text(10) assisitant:text(10) "
                "bill_no:text(15) bill_date:datetime oper_code:text(10) pre_note:text(50) card_no:text(20) "
                "serv_code:text(10)"},
    {"goods", "in_id:auto gods_code:text(20) gods_name:text(40) gods_spec:text(20) gods_type:text(20) "
              "gods_kind:text(20) gods_unit:text(10) valu_in:float valu_out:float max_amou:float min_amou:float "
              "prod_place:text(30) prod_code:text(20) supp_code:text(20) agent_pric:float touch_code:text(20) "
              "gods_note:text(50)"},
    {"company", "comp_code:text comp_name:text comp_addr:text rela_name:text rela_phon:text head_name:text "
                "head_phon:text bank_no:text comp_type:text belo_coun:text belo_area:text belo_prov:text "
                "post_code:text fax:text e_mail:text comp_note:text"},
    {"inmain", "in_id:auto bill_no:text(14) vouc_no:text(12) bill_date:datetime comp_code:text(10) "
               "mone_type:text(10) mone_rate:float fee_type:text(10) hand_code:text(10) chek_code:text(10) "
               "oper_code:text(10) send_code:text(10) rece_code:text(10) rela_code:text(10) fact_tota:float "
               "shou_tota:float remark:text(50) bill_type:text(10)"},
    {"outmain", "in_id:auto bill_no:text(14) vouc_no:text(12) bill_date:datetime comp_code:text(10) "
                "mone_type:text(10) mone_rate:float fee_type:text(10) hand_code:text(10) chek_code:text(10) "
                "oper_code:text(10) send_code:text(10) rece_code:text(10) rela_code:text(10) fact_tota:float "
                "shou_tota:float remark:text(50) bill_type:text(10)"},
    {"ingoods", "in_id:auto bill_no:text(14) gods_code:text(20) sub_amou:float unit_pric:float remark:text(10)"},
    {"outgoods", "in_id:auto bill_no:text(14) gods_code:text(20) sub_amou:float unit_pric:float remark:text(10)"},
    {"outtemp", "in_id:auto bill_no:text(14) gods_code:text(20) sub_amou:float unit_pric:float remark:text(10)"},
    {"storemain", "gods_code:text(20) gods_amou:float cost_pric:float"},
    {"storchek", "chek_date:datetime gods_code:text"},
    {"listtemp", "in_id:auto bill_no:text(20) bill_date:datetime serve_code:text(20) shou_tota:float "
                 "rate_value:smallint bill_note:text(10) empl_code:text(20) do_with:text(5) fact_tota:float"},
    {"salary", "in_id:auto empl_code:text(30) add_fee:float"},
};

// "text(20)" -> "VARCHAR(20)" and so on: the declared type a column must carry.
QString declaredType(const QString& type)
{
    // "text(20)".mid(4) keeps "(20)", giving "VARCHAR(20)"; a bare "text" has no parenthesis and
    // falls through to the last line as "TEXT".
    if (type.startsWith(u"text("))
        return QStringLiteral("VARCHAR") + type.mid(4);
    // A row-number column is declared as plain INTEGER; whether it counts by itself is checked
    // apart, through isAutoIncrement.
    if (type == u"auto")
        return QStringLiteral("INTEGER");
    // Other words are only upper-cased: "datetime" becomes "DATETIME", "boolean" becomes
    // "BOOLEAN".
    return type.toUpper();
}

// Adds nothing to TestDb; each case uses the database the fixture opens.
class SchemaTest : public TestDb {};

// The tables the database holds, without the file engine's own table of row
// number counters.
QStringList programTables(db::Connection& conn)
{
    // Names are lower-cased and sorted, so the comparison with kTables ignores both case and the
    // order tableNames returns.
    QStringList tables;
    for (const QString& table : conn.tableNames())
        if (table.compare(QLatin1String("sqlite_sequence"), Qt::CaseInsensitive) != 0)
            tables << table.toLower();
    tables.sort();
    return tables;
}

// The columns of table as a select of all of them gives them: name and
// declared type, in order.
QStringList declaredColumns(db::Connection& conn, const QString& table)
{
    // "where 1=0" returns no rows but still describes every column, so this works the same on
    // empty and filled tables.
    db::Statement st(conn, "select * from " + table + " where 1=0");
    QStringList columns;
    // Only the name is lower-cased; the declared type keeps its spelling, so two databases
    // differing in a type's case compare unequal.
    for (int i = 0; i < st.columnCount(); ++i)
        columns << st.columnName(i).toLower() + u':' + st.columnDeclType(i);
    return columns;
}

// kTables has 24 entries, hence the name.
TEST_F(SchemaTest, HasTheTwentyFourTablesAndNoOthers)
{
    QStringList expected;
    for (const auto& [table, columns] : kTables)
        expected << table;
    expected.sort();
    // One list equality catches both a missing table and an extra one.
    EXPECT_EQ(programTables(conn()), expected);
}

TEST_F(SchemaTest, ColumnsAreDeclaredInOrderWithTheirTypes)
{
    for (const auto& [table, columns] : kTables) {
        SCOPED_TRACE(table.toStdString());
        db::Statement st(conn(), "select * from " + table + " where 1=0");
        const QStringList expected = columns.split(u' ');
        // i outlives the loop so the check after it can tell a table that stops short of its
        // declared columns.
        int i = 0;
        for (; i < st.columnCount(); ++i) {
            // An ASSERT leaves the whole test, so tables after one with an extra column are not
            // checked in that run.
            ASSERT_LT(i, expected.size()) << "extra column " << st.columnName(i).toStdString();
            // "insi_code:text(20)" splits into "insi_code" and "text(20)"; section(u':', 1) keeps
            // everything after the first colon.
            const QString name = expected[i].section(u':', 0, 0);
            const QString type = expected[i].section(u':', 1);
            EXPECT_EQ(st.columnName(i), name);
            EXPECT_EQ(st.columnDeclType(i), declaredType(type)) << name.toStdString();
            // Checked both ways: a column marked auto must count by itself, and any other column
            // must not.
            EXPECT_EQ(conn().isAutoIncrement(table, name), type == u"auto") << name.toStdString() << " row number";
        }
        // Fails when the database has fewer columns than kTables lists.
        EXPECT_EQ(i, expected.size());
    }
}

TEST_F(SchemaTest, RowNumbersAreAssignedByTheDatabase)
{
    // Two inserts in a row; the second must get the next number, e.g. 1 then 2.
    exec("insert into insider (insi_code) values ('M1')");
    exec("insert into insider (insi_code) values ('M2')");
    EXPECT_EQ(scalar("select in_id from insider where insi_code='M2'").toLongLong(),
              scalar("select in_id from insider where insi_code='M1'").toLongLong() + 1);
}

TEST_F(SchemaTest, EveryTableHasRowids)
{
    for (const auto& [table, columns] : kTables) {
        // Only the absence of an error counts; the selected value is not looked at, so empty
        // tables pass as well.
        EXPECT_NO_THROW(scalar("select rowid from " + table)) << table.toStdString();
    }
}

TEST_F(SchemaTest, TextLongerThanItsSizeIsRefused)
{
    // Twenty-one characters into insi_code, declared text(20).
    EXPECT_THROW(exec("insert into insider (insi_code) values ('123456789012345678901')"), db::Error);
    // Sixteen characters into bill_no, declared text(15).
    EXPECT_THROW(exec("insert into bespeak (bill_no) values ('1234567890123456')"), db::Error);
    // Sizes count characters, so twenty Chinese characters fit text(20).
    exec("insert into insider (insi_name) values (:n)", {{"n", QString(20, QChar(0x7F8E))}});
    // Each of these characters takes three bytes in UTF-8, so twenty of them are 60 bytes, which a
    // byte-counting limit would refuse.
    EXPECT_EQ(count("insider"), 1);
    // Exactly fifteen characters: the limit of text(15) itself is accepted.
    exec("insert into bespeak (bill_no) values ('123456789012345')");
    EXPECT_EQ(count("bespeak"), 1);
}

TEST_F(SchemaTest, LedgerAmountsTakeNoFraction)
{
    // The program binds every amount it writes.
    EXPECT_THROW(exec("insert into insifee (serv_fee) values (:v)", {{"v", 12.5}}), db::Error);
    // A fraction as small as 0.01 is refused too, so no rounding lets it through.
    EXPECT_THROW(exec("insert into insifee (should_gath) values (:v)", {{"v", 0.01}}), db::Error);
    // Negative whole amounts are accepted, as -3 shows.
    exec("insert into insifee (serv_fee, should_gath) values (12, -3)");
    EXPECT_EQ(count("insifee", "serv_fee=12 and should_gath=-3"), 1);
}

TEST_F(SchemaTest, SmallIntegersStayInSixteenBits)
{
    // 32768 is one past the largest 16-bit value, 32767.
    EXPECT_THROW(exec("insert into serveitem (stylist_rate) values (32768)"), db::Error);
    // A bound fraction is refused in a smallint just as in an integer amount.
    EXPECT_THROW(exec("insert into listtemp (rate_value) values (:v)", {{"v", 2.5}}), db::Error);
    // Both ends of the range, -32768 and 32767, are accepted in one row.
    exec("insert into serveitem (stylist_rate, assis_rate) values (-32768, 32767)");
    EXPECT_EQ(count("serveitem"), 1);
}

TEST_F(SchemaTest, DateTimesAreStoredInOneForm)
{
    // Day and month first with slashes is refused on either kind of database.
    EXPECT_THROW(exec("insert into insifee (bill_date) values ('01/03/2024 00:00:00')"), db::Error);
    if (conn().isServer()) {
        // A server holds dates as dates: a day without a time is its midnight.
        exec("insert into insifee (bill_no, bill_date) values ('DAY', '2024-03-02')");
        // The value read back carries the midnight the server added.
        EXPECT_EQ(scalar("select bill_date from insifee where bill_no='DAY'").toString(), "2024-03-02 00:00:00");
        // Removed so that the count at the end sees only the row inserted below.
        exec("delete from insifee where bill_no='DAY'");
    } else {
        // The file compares dates as text, which a day without a time would spoil.
        EXPECT_THROW(exec("insert into insifee (bill_date) values ('2024-03-01')"), db::Error);
    }
    // In the form "YYYY-MM-DD HH:MM:SS" text order equals date order, so the between below finds
    // the 1 March row.
    exec("insert into insifee (bill_date) values ('2024-03-01 00:00:00')");
    EXPECT_EQ(count("insifee", "bill_date between '2024-03-01 00:00:00' and '2024-03-31 00:00:00'"), 1);
}

TEST_F(SchemaTest, BooleansAreZeroOrOne)
{
    // Any value other than 0 or 1 is refused; 2 is the smallest such.
    EXPECT_THROW(exec("insert into insider (skin1) values (2)"), db::Error);
    exec("insert into insider (skin1, hair17) values (1, 0)");
    EXPECT_EQ(count("insider", "skin1=1 and hair17=0"), 1);
}

TEST_F(SchemaTest, CodesCompareWithoutCase)
{
    // Stored with mixed case, then looked up in other cases below.
    exec("insert into insifee (gath_type, serv_fee) values ('Outlay', 30)");
    exec("insert into outmain (bill_no, bill_type) values ('20240301000000', 'out')");
    EXPECT_EQ(count("insifee", "gath_type='outlay'"), 1);
    EXPECT_EQ(count("outmain", "bill_type='Out'"), 1);
    // Case-free comparison holds inside an in list as well as with =.
    EXPECT_EQ(count("insifee", "gath_type in ('income', 'outlay')"), 1);
}

// Unlike codes, login columns compare case by case: "Boss" does not match "boss", nor "Secret"
// "secret".
TEST_F(SchemaTest, LoginColumnsCompareExactly)
{
    exec("insert into powers (user_id, password) values ('Boss', 'Secret')");
    EXPECT_EQ(count("powers", "user_id='boss'"), 0);
    EXPECT_EQ(count("powers", "user_id='Boss' and password='secret'"), 0);
    EXPECT_EQ(count("powers", "user_id='Boss' and password='Secret'"), 1);
}

TEST_F(SchemaTest, PrintScratchTableTakesDocumentLinesUnchanged)
{
    // Two lines of one bill, the second with a null remark and a fractional price, and one line of
    // another bill that must not be copied.
    exec("insert into outgoods (bill_no, gods_code, sub_amou, unit_pric, remark) "
         "values ('20240301120000', 'G1', 2.5, 10, '入库')");
    exec("insert into outgoods (bill_no, gods_code, sub_amou, unit_pric, remark) "
         "values ('20240301120000', 'G2', 1, 3.25, null)");
    exec("insert into outgoods (bill_no, gods_code) values ('20240302120000', 'G3')");
    exec("delete * from outtemp ");
    // select * copies in_id as well, so the check below can pair each copy with its source row by
    // number.
    exec("insert into outtemp  select * from outgoods where bill_no='20240301120000'");
    EXPECT_EQ(count("outtemp"), 2);
    // Nulls are matched with is null on both sides, since = between two nulls is not true.
    EXPECT_EQ(count("outtemp t", "exists (select 1 from outgoods g where g.in_id=t.in_id and "
                                 "g.gods_code=t.gods_code and g.sub_amou=t.sub_amou and g.unit_pric=t.unit_pric "
                                 "and (g.remark = t.remark or g.remark is null and t.remark is null))"),
              2);
    // Padding rows to a full page still numbers them.
    exec("insert into outtemp (bill_no) values ('20240301120000')");
    // The count reaches 3 only if a row without an in_id is accepted next to the copied numbers.
    EXPECT_EQ(count("outtemp"), 3);
}

TEST_F(SchemaTest, StockHasOneRowPerGoodsCode)
{
    // A second row for the same gods_code must throw.
    exec("insert into storemain (gods_code, gods_amou) values ('G1', 5)");
    EXPECT_THROW(exec("insert into storemain (gods_code, gods_amou) values ('G1', 1)"), db::Error);
}

TEST_F(SchemaTest, FiltersAndJoinsUseIndexes)
{
    // Each pair is a table and a column the program filters or joins on.
    const std::vector<std::pair<QString, QString>> lookups = {
        {"insifee", "card_no"},   {"insifee", "bill_no"},   {"insifee", "bill_date"}, {"insifee", "gath_type"},
        {"insifee", "serve_code"}, {"insider", "insi_code"}, {"insider", "card_no"},   {"serveitem", "serve_code"},
        {"employee", "empl_code"}, {"goods", "gods_code"},   {"company", "comp_code"}, {"outmain", "bill_no"},
        {"outgoods", "bill_no"},  {"inmain", "bill_date"},  {"powers", "user_id"},    {"charset", "charno"},
        {"storemain", "gods_code"},
    };
    // The file engine tells which index it would read; the database in use
    // has the same indexes as a new file.
    QTemporaryDir dir;
    // A new file is built as the reference, since explain query plan is asked of the file engine.
    ASSERT_TRUE(dir.isValid());
    createDatabase(dir.path());
    db::Connection file;
    file.open(localDatabasePath(dir.path()), databaseKey());
    for (const auto& [table, column] : lookups) {
        // The fourth column of SQLite's query plan output is the detail text, which names an index
        // when one is read instead of a full scan.
        db::Statement plan(file, "explain query plan select * from " + table + " where " + column + "='x'");
        ASSERT_TRUE(plan.step());
        EXPECT_TRUE(plan.value(3).toString().contains(u"INDEX")) << (table + "." + column).toStdString();
    }
    // Lower-cased, so index names differing only in case still match.
    QStringList present;
    for (const QString& index : conn().indexNames())
        present << index.toLower();
    // Indexes named sqlite_ are the engine's own, made for unique columns, and are left out; the
    // database in use may have more indexes than the file, not fewer.
    for (const QString& index : file.indexNames())
        if (!index.startsWith(QLatin1String("sqlite_"))) {
            EXPECT_TRUE(present.contains(index.toLower())) << index.toStdString();
        }
}

TEST_F(SchemaTest, NewDatabaseCarriesTheMessageCatalogue)
{
    // Sixteen message numbers, in two groups starting at 1004 and 2004.
    const QStringList numbers = {"1004", "1006", "1015", "1016", "1017", "1018", "1019", "1020",
                                 "1021", "1022", "2004", "2005", "2006", "2007", "2008", "2009"};
    // The exact count also refuses rows other than these sixteen.
    EXPECT_EQ(count("charset"), numbers.size());
    for (const QString& n : numbers) {
        // Each number has exactly one row, and its text is not blank once trimmed.
        EXPECT_EQ(count("charset", "charno=:n and trim(gb)<>''", {{"n", n}}), 1) << n.toStdString();
    }
    // One message is compared word for word, which also checks the Chinese text survives storage.
    EXPECT_EQ(scalar("select gb from charset where charno='1004'").toString(), QStringLiteral("两次输入的密码不一致！"));
}

TEST_F(SchemaTest, NewDatabaseCarriesShopSettings)
{
    // Exactly one settings row.
    EXPECT_EQ(count("userinfo"), 1);
    db::Statement st(conn(), "select gods_code, gods_name, gods_spec, gods_type, gods_kind, sale_value, comp_name "
                             "from userinfo");
    ASSERT_TRUE(st.step());
    // The goods captions come seeded in Chinese.
    EXPECT_EQ(st.value(0).toString(), QStringLiteral("货品编码"));
    EXPECT_EQ(st.value(1).toString(), QStringLiteral("货品名称"));
    EXPECT_EQ(st.value(2).toString(), QStringLiteral("规格"));
    EXPECT_EQ(st.value(3).toString(), QStringLiteral("型号"));
    EXPECT_EQ(st.value(4).toString(), QStringLiteral("种类"));
    // sale_value starts at 0, while the shop name starts null.
    EXPECT_EQ(st.value(5).toLongLong(), 0);
    EXPECT_TRUE(st.value(6).isNull());
}

TEST_F(SchemaTest, FirstUserIsAnEmployeeWithEveryRight)
{
    // The only user is admin with password admin, and an employee row carries the same code.
    EXPECT_EQ(count("powers"), 1);
    EXPECT_EQ(count("powers", "user_id='admin' and password='admin'"), 1);
    EXPECT_EQ(scalar("select empl_name from employee where empl_code='admin'").toString(), QStringLiteral("管理员"));
    // Each of the seven right columns holds a string of 38 "1" characters.
    const QString all(38, u'1');
    for (const char* column : {"pow_use", "pow_add", "pow_edit", "pow_dele", "pow_chek", "pow_find", "pow_prin"}) {
        EXPECT_EQ(scalar(QStringLiteral("select %1 from powers").arg(column)).toString(), all) << column;
    }
}

TEST_F(SchemaTest, TheDatabaseLivesInTheProgramFoldersDataFolder)
{
    // A server has no database file in the program folder.
    if (conn().isServer())
        GTEST_SKIP() << "the database file of a single PC";
    // TestDb's folder is the program folder, and the file sits in its data folder.
    EXPECT_EQ(sys::programFolder(), folder());
    EXPECT_EQ(databasePath(), folder() + "data/orbenta.db");
    EXPECT_TRUE(QFile::exists(databasePath()));
}

TEST_F(SchemaTest, ANewFileAndTheDatabaseInUseHaveTheSameColumns)
{
    // Runs only on a server: the database in use is compared with a new file built here.
    if (!conn().isServer())
        GTEST_SKIP() << "needs a server: compares a server's tables with a new database file";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    createDatabase(dir.path());
    db::Connection file;
    file.open(localDatabasePath(dir.path()), databaseKey());
    const QStringList tables = programTables(conn());
    // The same tables on both sides before their columns are compared.
    EXPECT_EQ(programTables(file), tables);
    for (const QString& table : tables) {
        SCOPED_TRACE(table.toStdString());
        // Joined into one string per table so a failure prints both column lists whole.
        EXPECT_EQ(declaredColumns(conn(), table).join(u' ').toStdString(),
                  declaredColumns(file, table).join(u' ').toStdString());
    }
}

class CreateDatabaseTest : public ::testing::Test {
protected:
    // A new temporary folder for each case, removed with the fixture.
    QTemporaryDir dir;
    // Adds the trailing separator; the case at the end of this class passes the path without it.
    QString folder() const { return dir.path() + u'/'; }
};

TEST_F(CreateDatabaseTest, FileIsUnreadableWithoutTheKey)
{
    // An unencrypted SQLite file starts with the text "SQLite format 3"; a file written under the
    // key must not.
    createDatabase(folder());
    const QString path = localDatabasePath(folder());

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.read(16).startsWith("SQLite format 3"));
    file.close();

    sqlite3* raw = nullptr;
    // The plain library opens without reading, so the open succeeds; the first query must then
    // fail with SQLITE_NOTADB.
    ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    const int rc = sqlite3_exec(raw, "select count(*) from sqlite_master", nullptr, nullptr, nullptr);
    sqlite3_close(raw);
    EXPECT_EQ(rc, SQLITE_NOTADB);

    db::Connection wrong;
    try {
        // Opening with a key other than databaseKey() must throw an error of kind WrongKey; no
        // throw at all is a failure.
        wrong.open(path, QByteArray("0000000000000000000"));
        ADD_FAILURE() << "opened with a wrong key";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.kind(), db::Error::Kind::WrongKey);
    }

    db::Connection right;
    right.open(path, databaseKey());
    // The right key reads the one powers row the new file holds.
    EXPECT_EQ(right.scalar("select count(*) from powers").toLongLong(), 1);
}

TEST_F(CreateDatabaseTest, RefusesAnExistingFileAndLeavesItAlone)
{
    createDatabase(folder());
    {
        // Opened in its own block so the connection is closed before createDatabase runs again.
        db::Connection conn;
        conn.open(localDatabasePath(folder()), databaseKey());
        conn.execute("insert into goods (gods_code) values ('KEEP')");
    }
    // Creating over an existing file throws; the checks below show the KEEP row is still there.
    EXPECT_THROW(createDatabase(folder()), db::Error);

    db::Connection conn;
    conn.open(localDatabasePath(folder()), databaseKey());
    EXPECT_EQ(conn.scalar("select count(*) from goods where gods_code='KEEP'").toLongLong(), 1);
}

TEST_F(CreateDatabaseTest, AcceptsAFolderWithoutItsTrailingSeparator)
{
    // dir.path() has no trailing separator, yet the file lands under data/orbenta.db inside that
    // folder.
    createDatabase(dir.path());
    EXPECT_TRUE(QFile::exists(dir.path() + "/data/orbenta.db"));
}

TEST(SchemaResources, ScriptsAreCompiledIn)
{
    // Both scripts are read from inside the program, not from files beside it.
    EXPECT_TRUE(schemaSql().contains("CREATE TABLE outtemp"));
    EXPECT_TRUE(seedSql().contains("INSERT INTO charset"));
}

} // namespace

namespace {

// Every row of table as text, in the order the database keeps them.
QStringList rowsOf(db::Connection& conn, const QString& table)
{
    // Rows come in the order the select returns them, so two databases compare equal only if they
    // keep rows in the same order.
    db::Statement st(conn, QStringLiteral("select * from %1").arg(table));
    QStringList rows;
    while (st.step()) {
        QStringList cells;
        for (int i = 0; i < st.columnCount(); ++i)
            cells << st.columnName(i) + u'=' + (st.value(i).isNull() ? QStringLiteral("NULL") : st.value(i).toString());
        rows << cells.join(u'|');
    }
    return rows;
}

} // namespace

TEST_F(SchemaTest, ASalonsDatabaseFileLoadsIntoAServerWithEveryRecordAndOnlyOnce)
{
    // Skipped without a server to load into.
    if (!testserver::onServer())
        GTEST_SKIP() << "needs a server";
    // The file a salon has used so far, with what its records hold: Chinese,
    // dates, fractions, empty values, row numbers with gaps.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    createDatabase(dir.path());
    db::Connection file;
    file.open(localDatabasePath(dir.path()), databaseKey());
    // Two members: one with Chinese text, a date, a fraction and a true boolean, and one with
    // nulls and lower-case codes.
    file.execute(QStringLiteral(
        "insert into insider (insi_code, card_no, insi_name, card_type, rest_point, insi_tota, insi_birth, skin1)"
        " values ('M01', 'C01', '张三', '金卡', 462.5, 1200, '1985-03-09 00:00:00', 1),"
        " ('m02', 'c02', '李四', null, 0, null, null, 0)"));
    // Deleting M01 leaves in_id 2 alone; M03 then gets 3, so the numbers have a gap at 1.
    file.execute(QStringLiteral("delete from insider where insi_code='M01'"));
    file.execute(QStringLiteral("insert into insider (insi_code, card_no, insi_name) values ('M03', 'C03', '王五')"));
    file.execute(QStringLiteral(
        "insert into insifee (card_no, serve_code, bill_no, bill_date, serv_fee, should_gath, gath_type)"
        " values ('c02', 'S1', '20261212093000', '2026-12-12 09:30:00', 100, 100, 'servefee')"));
    // A price with two decimals, 29.33, must load unchanged.
    file.execute(QStringLiteral("insert into goods (gods_code, gods_name, valu_in) values ('G1', '洗发水', 29.33)"));

    // The preparation callback ignores the template name and adds nothing, so the server database
    // starts empty.
    const QString name = testserver::createDatabase(QStringLiteral("empty"), [](const QString& templateName) {
        Q_UNUSED(templateName); // an empty database, as a salon's new server has
    });
    db::Connection server;
    server.openServer(testserver::address(name));
    // The file's tables and rows are copied into the empty server database.
    loadIntoServer(server, file);
    // Every table of the file must hold the same rows, null for null, in the same order on the
    // server.
    for (const QString& table : programTables(file)) {
        SCOPED_TRACE(table.toStdString());
        EXPECT_EQ(rowsOf(server, table), rowsOf(file, table));
    }
    // New rows are numbered after the loaded ones.
    server.execute(QStringLiteral("insert into insider (insi_code) values ('M04')"));
    EXPECT_EQ(server.scalar(QStringLiteral("select in_id from insider where insi_code='M04'")).toLongLong(),
              file.scalar(QStringLiteral("select max(in_id) from insider")).toLongLong() + 1);

    // A second load is refused before anything is written.
    EXPECT_THROW(loadIntoServer(server, file), db::Error);
    // Creating the tables again throws as well.
    EXPECT_THROW(createServerDatabase(server), db::Error);
    // Three members, m02, M03 and M04, show that neither refused call wrote anything.
    EXPECT_EQ(server.scalar(QStringLiteral("select count(*) from insider")).toInt(), 3);
    // Closed before the database is dropped.
    server.close();
    testserver::dropDatabase(name);
}
