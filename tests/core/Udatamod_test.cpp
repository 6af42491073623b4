/*
 * Checks the data module's declared queries against a reference list and, on a test database,
 * against the real tables and the values the queries show. kQueries gives each query's name,
 * position, declared column count and lock type; declared and dataFields search or filter a
 * query's declaredFields. Database tests use dataMod() from the fixture, opening and closing
 * queries on it. LedgerLookups seeds card types, members, a service, a stylist and three ledger
 * rows, so the ledger query's chained lookups can be checked for a known member, another level and
 * an unknown card.
 */
#include "core/Udatamod.h"
#include "tests/support/TestDb.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using db::FieldDef;
using db::FieldType;
using db::LockType;

// fields counts every declared kind; batch true expects BatchOptimistic locking and false expects
// Optimistic.
struct Expected {
    const char* name;
    int fields; // declared columns: data, lookup and calculated
    bool batch;
};

// The queries in declaration order, with their declared column counts and locks.
const std::vector<Expected> kQueries = {
    {"TempQ", 0, false},      {"EmployeeQ", 0, true},   {"CompanyQ", 0, false},   {"GoodsQ", 19, true},
    {"GoodsFindQ", 0, false}, {"InFindQ", 0, false},    {"InMainQ", 25, true},    {"InGoodsQ", 12, true},
    {"OutMainQ", 26, true},   {"OutGoodsQ", 12, true},  {"OutFindQ", 0, false},   {"OutListQ", 11, false},
    {"OutSortQ", 9, false},   {"OutSortCQ", 5, false},  {"InsiderQ", 65, true},   {"BespeakQ", 15, true},
    {"ServeItemQ", 11, false}, {"ServeFlowQ", 9, false}, {"UserQ", 0, false},     {"ProdDefiQ", 0, true},
    {"MoneDefQ", 0, true},    {"FeeDefiQ", 0, true},    {"UnitDefiQ", 0, true},   {"SizeDefiQ", 0, true},
    {"ColorDefiQ", 0, true},  {"KindDefiQ", 0, true},   {"TypeDefiQ", 0, true},   {"SpecDefiQ", 0, true},
    {"DyeHairQ", 20, false},  {"MarcelQ", 24, false},   {"ServeFindQ", 0, false}, {"OutTempQ", 12, false},
    {"StoreiniQ", 8, true},   {"StoreQ", 9, false},     {"InsiFeeQ", 27, false},  {"CardTypeQ", 0, false},
    {"EmplListQ", 0, false},  {"ListTempQ", 10, false}, {"ServSortIQ", 7, false}, {"ServSortSQ", 6, false},
    {"SalaryQ", 8, false},    {"GainInQ", 3, false},    {"GainOutQ", 3, false},   {"GainServeQ", 3, false},
    {"GainEInQ", 3, false},   {"GainEOutQ", 3, false},  {"PowerQ", 11, false},
};

// Returns a pointer into the query's own declarations, null when no name matches; the comparison
// is exact and case-sensitive.
const FieldDef* declared(const db::Dataset& q, const QString& name)
{
    for (const FieldDef& f : q.declaredFields())
        if (f.name == name)
            return &f;
    return nullptr;
}

// Keeps declaration order and leaves out lookup and calculated columns, whose values do not come
// from the table.
std::vector<const FieldDef*> dataFields(const db::Dataset& q)
{
    std::vector<const FieldDef*> out;
    for (const FieldDef& f : q.declaredFields())
        if (f.kind == FieldDef::Kind::Data)
            out.push_back(&f);
    return out;
}

TEST(DataModule, DeclaresTheFortySevenQueriesInOrder)
{
    TFrmDataMod dm;
    EXPECT_EQ(dm.objectName(), QStringLiteral("FrmDataMod"));
    const QList<db::Dataset*> all = dm.queries();
    ASSERT_EQ(all.size(), int(kQueries.size()));
    // Pinning the list at 47 stops a shortened reference list from passing with fewer checks.
    ASSERT_EQ(kQueries.size(), 47u);
    for (size_t i = 0; i < kQueries.size(); ++i) {
        const Expected& e = kQueries[i];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(all[int(i)]->name(), QString::fromUtf8(e.name));
        EXPECT_EQ(dm.query(e.name), all[int(i)]);
        EXPECT_EQ(int(all[int(i)]->declaredFields().size()), e.fields);
        EXPECT_EQ(all[int(i)]->lockType(), e.batch ? LockType::BatchOptimistic : LockType::Optimistic);
    }
    EXPECT_EQ(dm.query("InsiFeeQ"), &dm.InsiFeeQ);
    // Lookup by name is case-sensitive: the lowercase name finds nothing.
    EXPECT_EQ(dm.query("insifeeq"), nullptr);
    EXPECT_EQ(dm.query("NoSuchQ"), nullptr);
}

TEST(DataModule, StartsClosed)
{
    TFrmDataMod dm;
    EXPECT_FALSE(dm.AdoConn.isOpen());
    for (db::Dataset* q : dm.queries()) {
        EXPECT_FALSE(q->isActive()) << q->name().toStdString();
        // No query has parameters before it is opened.
        EXPECT_TRUE(q->paramNames().isEmpty()) << q->name().toStdString();
    }
}

TEST(DataModule, KeepsTheDesignSqlLineByLine)
{
    TFrmDataMod dm;
    EXPECT_TRUE(dm.TempQ.sqlLines().isEmpty());
    EXPECT_EQ(dm.OutMainQ.sqlLines(), QStringList{"select top 1 * from outmain"});
    // The text is kept as declared, including "Top" in other letters and trailing spaces; lines
    // are not joined or trimmed.
    EXPECT_EQ(dm.OutGoodsQ.sqlLines(), QStringList{"select Top 1 * from outgoods"});
    EXPECT_EQ(dm.OutSortQ.sqlLines(),
              (QStringList{"select distinct b.gods_code,sum(b.sub_amou) as ", "sub_amou,avg(unit_pric) as unit_pric,",
                           "sum(b.unit_pric*b.sub_amou) as sub_tota from OutMain a ",
                           "inner join OutGoods b on a.bill_no=b.bill_no ", " group by gods_code order by 2"}));
    EXPECT_EQ(dm.ServSortIQ.sqlLines(),
              (QStringList{"select card_no,sum(should_gath) as serve_fee from insifee ", "group by card_no"}));
    EXPECT_EQ(dm.EmplListQ.sqlText(),
              QStringLiteral("select distinct bill_no,bill_date,serve_code,stylist_code,should_gath from insifee "));
}

TEST(DataModule, ClearsTheGlobalWhenDestroyed)
{
    auto dm = std::make_unique<TFrmDataMod>();
    FrmDataMod = dm.get();
    dm.reset();
    // Destroying the module clears the global that pointed at it.
    EXPECT_EQ(FrmDataMod, nullptr);
}

TEST(DataModule, DeclaresFormatsAndTypesAsTheFormsShowThem)
{
    TFrmDataMod dm;
    const QString amount = QStringLiteral("#0.##");
    for (const char* name : {"valu_in", "valu_out", "max_amou", "min_amou", "agent_pric"})
        EXPECT_EQ(declared(dm.GoodsQ, name)->format, amount) << name;
    EXPECT_EQ(declared(dm.GoodsQ, "gods_code")->format, QString());
    EXPECT_EQ(declared(dm.InMainQ, "shou_tota")->format, QString());
    EXPECT_EQ(declared(dm.ServSortSQ, "serve_fee")->format, QString());
    EXPECT_EQ(declared(dm.ServSortIQ, "serve_fee")->format, amount);
    // serv_fee is an Integer column that still shows with the amount format.
    EXPECT_EQ(declared(dm.InsiFeeQ, "serv_fee")->type, FieldType::Integer);
    EXPECT_EQ(declared(dm.InsiFeeQ, "serv_fee")->format, amount);
    EXPECT_EQ(declared(dm.InsiderQ, "insi_code")->size, 20);
    EXPECT_EQ(declared(dm.InsiderQ, "in_id")->type, FieldType::AutoInc);
    EXPECT_EQ(declared(dm.GainServeQ, "bill_no")->size, 20);
    EXPECT_EQ(declared(dm.GainInQ, "bill_no")->size, 14);

    const FieldDef* sub = declared(dm.InGoodsQ, "sub_tota");
    ASSERT_NE(sub, nullptr);
    // sub_tota is calculated here, not read from the table, yet it still has the amount format.
    EXPECT_EQ(sub->kind, FieldDef::Kind::Calculated);
    EXPECT_EQ(sub->format, amount);
    EXPECT_EQ(declared(dm.SalaryQ, "sub_tota")->kind, FieldDef::Kind::Calculated);
    EXPECT_EQ(declared(dm.StoreQ, "cost_tota")->kind, FieldDef::Kind::Calculated);
    EXPECT_EQ(declared(dm.InsiFeeQ, "change_fee")->kind, FieldDef::Kind::Calculated);
}

TEST(DataModule, SalesHeaderColumnsComeInTheirFormOrder)
{
    TFrmDataMod dm;
    QStringList names;
    for (const FieldDef* f : dataFields(dm.OutMainQ))
        names << f->name;
    EXPECT_EQ(names.join(u' '), QStringLiteral("in_id bill_no vouc_no bill_date comp_code mone_type mone_rate "
                                               "fee_type shou_tota fact_tota remark bill_type hand_code chek_code "
                                               "oper_code send_code rece_code rela_code"));
}

TEST(DataModule, LookupsNameTheirSourceAndKeys)
{
    TFrmDataMod dm;
    const FieldDef* rebate = declared(dm.InsiFeeQ, "rebate");
    ASSERT_NE(rebate, nullptr);
    // rebate looks up cardtype by type_note, taking the key from this query's card_type and
    // returning cardtype's rebate.
    EXPECT_EQ(rebate->kind, FieldDef::Kind::Lookup);
    EXPECT_EQ(rebate->lookupTable, QStringLiteral("cardtype"));
    EXPECT_EQ(rebate->lookupKey, QStringLiteral("type_note"));
    EXPECT_EQ(rebate->lookupResult, QStringLiteral("rebate"));
    EXPECT_EQ(rebate->keyField, QStringLiteral("card_type"));
    // The chained key is itself a lookup declared before it.
    const FieldDef* cardType = declared(dm.InsiFeeQ, "card_type");
    ASSERT_NE(cardType, nullptr);
    EXPECT_EQ(cardType->kind, FieldDef::Kind::Lookup);
    // Subtracting the array start turns both pointers into indices: card_type must be declared
    // before rebate, since rebate takes its key from card_type.
    EXPECT_LT(cardType - dm.InsiFeeQ.declaredFields().data(), rebate - dm.InsiFeeQ.declaredFields().data());

    const FieldDef* gate = declared(dm.InsiFeeQ, "gate_time");
    ASSERT_NE(gate, nullptr);
    // gate_time shows the service column spelt gage_time.
    EXPECT_EQ(gate->lookupResult, QStringLiteral("gage_time"));
    const FieldDef* user = declared(dm.PowerQ, "user_name");
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->lookupTable, QStringLiteral("employee"));
    EXPECT_EQ(user->keyField, QStringLiteral("user_id"));
    const FieldDef* rela = declared(dm.InMainQ, "rela_name");
    ASSERT_NE(rela, nullptr);
    EXPECT_EQ(rela->keyField, QStringLiteral("rela_code"));
    EXPECT_EQ(rela->lookupResult, QStringLiteral("empl_name"));
    // rela_phon is declared on the sales header only.
    EXPECT_EQ(declared(dm.InMainQ, "rela_phon"), nullptr);
    EXPECT_NE(declared(dm.OutMainQ, "rela_phon"), nullptr);
}

class DataModuleOnDatabase : public TestDb {
protected:
    // Declared type of a table column as the data layer types it.
    static std::pair<FieldType, int> fieldTypeOf(const QString& declType, bool primaryKey)
    {
        // VARCHAR(n) maps to Text of size n, e.g. VARCHAR(20) gives Text and 20; INTEGER is
        // AutoInc only when the caller's flag is set; any unlisted type falls back to Text with
        // size 0.
        static const QRegularExpression sized(QStringLiteral("^VARCHAR\\((\\d+)\\)$"));
        if (const auto m = sized.match(declType); m.hasMatch())
            return {FieldType::Text, m.captured(1).toInt()};
        if (declType == u"INTEGER")
            return {primaryKey ? FieldType::AutoInc : FieldType::Integer, 0};
        if (declType == u"SMALLINT")
            return {FieldType::SmallInt, 0};
        if (declType == u"FLOAT")
            return {FieldType::Float, 0};
        if (declType == u"DATETIME")
            return {FieldType::DateTime, 0};
        if (declType == u"BOOLEAN")
            return {FieldType::Boolean, 0};
        return {FieldType::Text, 0};
    }
};

TEST_F(DataModuleOnDatabase, DeclaredColumnsMatchTheirTables)
{
    SKIP_ON_SERVER("reads the file engine's catalogue (PRAGMA table_info)");
    // Only whole-table queries, optionally with top 1, are compared; group 2 is the table name.
    static const QRegularExpression wholeTable(QStringLiteral("^select (top 1 )?\\* from (\\w+)$"),
                                               QRegularExpression::CaseInsensitiveOption);
    int checked = 0;
    for (db::Dataset* q : dataMod().queries()) {
        const auto data = dataFields(*q);
        const auto m = wholeTable.match(q->sqlText());
        // Queries without declared data columns or with other SQL are skipped.
        if (data.empty() || !m.hasMatch())
            continue;
        SCOPED_TRACE(q->name().toStdString());
        ++checked;
        std::map<QString, std::pair<FieldType, int>> table;
        QStringList order;
        // where 1=0 returns no rows yet still gives each column's name and declared type.
        db::Statement info(conn(), "select * from " + m.captured(2) + " where 1=0");
        for (int i = 0; i < info.columnCount(); ++i) {
            const QString column = info.columnName(i);
            // The flag passed is whether the column autoincrements, which decides AutoInc against
            // Integer.
            table[column] = fieldTypeOf(info.columnDeclType(i), conn().isAutoIncrement(m.captured(2), column));
            order << column;
        }
        QStringList names;
        for (const FieldDef* f : data) {
            names << f->name;
            ASSERT_TRUE(table.count(f->name)) << f->name.toStdString();
            EXPECT_EQ(f->type, table[f->name].first) << f->name.toStdString();
            EXPECT_EQ(f->size, table[f->name].second) << f->name.toStdString();
        }
        // The sales header declares its columns in form order rather than table order, so for it
        // only the count is compared.
        if (q != &dataMod().OutMainQ) {
            EXPECT_EQ(names, order);
        }
        EXPECT_EQ(names.size(), order.size());
    }
    // Exactly 18 queries qualify; a change to any query's SQL or declarations moves this count.
    EXPECT_EQ(checked, 18);
}

TEST_F(DataModuleOnDatabase, EveryDesignQueryOpensOnANewDatabase)
{
    for (db::Dataset* q : dataMod().queries()) {
        // Queries without design SQL have nothing to open.
        if (q->sqlLines().isEmpty())
            continue;
        SCOPED_TRACE(q->name().toStdString());
        ASSERT_NO_THROW(q->open());
        EXPECT_TRUE(q->isActive());
        if (!dataFields(*q).empty()) {
            // Once data columns are declared, the opened query has exactly the declared columns,
            // lookups and calculated ones included.
            EXPECT_EQ(q->fieldCount(), int(q->declaredFields().size()));
        }
        q->close();
    }
}

TEST_F(DataModuleOnDatabase, SelectTopOneReturnsOneRow)
{
    exec("insert into outmain (bill_no, bill_type) values ('20240301000001', 'out')");
    exec("insert into outmain (bill_no, bill_type) values ('20240301000002', 'out')");
    dataMod().OutMainQ.open();
    // Two rows exist; top 1 limits the result to one.
    EXPECT_EQ(dataMod().OutMainQ.recordCount(), 1);
    EXPECT_EQ(dataMod().OutMainQ.asString("bill_type"), QStringLiteral("out"));
}

class LedgerLookups : public DataModuleOnDatabase {
protected:
    void SetUp() override
    {
        DataModuleOnDatabase::SetUp();
        // Members store the level's type_note text, not its card_type code, so the rebate lookup
        // matches on type_note: M1's level gives 85, M2's gives 100.
        exec("insert into cardtype (card_type, type_note, rebate) values ('class_a', '普通卡', 100)");
        exec("insert into cardtype (card_type, type_note, rebate) values ('class_b', '金卡', 85)");
        exec("insert into insider (insi_code, insi_name, card_no, card_type, rest_point) "
             "values ('M1', '张三', 'C001', '金卡', 12.6)");
        exec("insert into insider (insi_code, insi_name, card_no, card_type) values ('M2', '李四', 'C002', '普通卡')");
        exec("insert into serveitem (serve_code, serve_name, unit_pric, gage_time) values ('S1', '洗剪吹', 38, '45')");
        exec("insert into employee (empl_code, empl_name) values ('E1', '王师傅')");
        exec("insert into insifee (card_no, serve_code, bill_no, gath_type, should_gath, stylist_code) "
             "values ('C001', 'S1', '20240301100000', 'servefee', 38, 'E1')");
        exec("insert into insifee (card_no, serve_code, bill_no, gath_type, should_gath) "
             "values ('C002', 'S1', '20240301100001', 'servefee', 38)");
        // C999 matches no member, so member lookups come back empty and rebate is null.
        exec("insert into insifee (card_no, serve_code, bill_no, gath_type, should_gath) "
             "values ('C999', 'S1', '20240301100002', 'servefee', 38)");
    }

    db::Dataset& fee() { return dataMod().InsiFeeQ; }
    void openFee() { fee().open(); }
    // Fails the test at once if the bill is absent, so later reads never see a different row.
    void at(const char* billNo) { ASSERT_TRUE(fee().locate("bill_no", QString::fromUtf8(billNo))); }
};

TEST_F(LedgerLookups, ShowTheMemberServiceAndStylist)
{
    openFee();
    at("20240301100000");
    EXPECT_EQ(fee().asString("insi_name"), QStringLiteral("张三"));
    EXPECT_EQ(fee().asString("card_type"), QStringLiteral("金卡"));
    EXPECT_EQ(fee().asString("serve_name"), QStringLiteral("洗剪吹"));
    EXPECT_EQ(fee().asString("stylist_name"), QStringLiteral("王师傅"));
    EXPECT_EQ(fee().asString("gate_time"), QStringLiteral("45"));
}

TEST_F(LedgerLookups, RebateFollowsTheMembersLevel)
{
    openFee();
    at("20240301100000");
    EXPECT_EQ(fee().asInt("rebate"), 85);
    at("20240301100001");
    EXPECT_EQ(fee().asInt("rebate"), 100);
}

TEST_F(LedgerLookups, UnknownCardShowsNothing)
{
    openFee();
    at("20240301100002");
    EXPECT_EQ(fee().asString("insi_name"), QString());
    EXPECT_EQ(fee().asString("card_type"), QString());
    EXPECT_TRUE(fee().value("rebate").isNull());
}

TEST_F(LedgerLookups, BalanceShowsAsAWholeNumber)
{
    openFee();
    at("20240301100000");
    // The stored 12.6 shows as 13, rounded to a whole number.
    EXPECT_EQ(fee().displayText("rest_point"), QStringLiteral("13"));
}

TEST_F(LedgerLookups, SearchTheWholeMemberTableWhateverTheMemberFormSelected)
{
    // InsiderQ is narrowed to C002, yet the ledger still finds C001's member, so the lookup reads
    // the whole table rather than InsiderQ's rows.
    dataMod().InsiderQ.setSql("select * from insider where card_no='C002'");
    dataMod().InsiderQ.open();
    ASSERT_EQ(dataMod().InsiderQ.recordCount(), 1);
    openFee();
    at("20240301100000");
    EXPECT_EQ(fee().asString("insi_name"), QStringLiteral("张三"));
}

TEST_F(DataModuleOnDatabase, UserListShowsTheEmployeeName)
{
    dataMod().PowerQ.open();
    ASSERT_EQ(dataMod().PowerQ.recordCount(), 1);
    // A new database holds exactly one user, whose user_name comes from the employee table via
    // user_id.
    EXPECT_EQ(dataMod().PowerQ.asString("user_name"), QStringLiteral("管理员"));
}

} // namespace
