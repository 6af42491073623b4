#pragma once

#include "tools/bench/Options.h"
#include "tools/bench/SalonData.h"
#include "tools/bench/Table.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace bench {

class BenchServer;

// What every action needs: the options, the table, and the databases, on
// the file or on the server (when one is given).
class Context {
public:
    Context(const Options& options, Table& table, BenchServer* server = nullptr);
    ~Context();

    const Options& options;
    Table& table;
    const RunPolicy& policy() const { return options.policy; }
    bool onServer() const { return server_ != nullptr; }

    // The cached database of that size, generated on first use; on the
    // server, a database loaded from it on first use and kept there.
    Salon salon(const SalonSize& size);
    // A fresh copy of it to write on (see workCopy; on the server, a
    // database made from it as a template), with the last day's records
    // moved to today when the forms should open on them; removed when the
    // benchmark ends unless --keep-work.
    enum class Today { AsGenerated, LastDayMoved };
    Salon writableSalon(const SalonSize& size, Today today);
    // "generated <size> in 41.2 s" for each database made in this run.
    QStringList generationLog() const { return generated_; }

    // Runs one measurement; a failure becomes a "failed" line of the table.
    void measure(const QString& action, const QString& size, const std::function<void()>& fn);

private:
    QString loadedOnServer(const QString& file, const SalonSize& size);

    BenchServer* server_;
    QStringList generated_;
    QStringList copies_;
};

// Each prints its lines of the table, as its options ask.
void runListActions(Context& ctx);    // "list" and "memory"
void runFieldActions(Context& ctx);   // "fields": every field of a ledger, lookups included
void runBillingActions(Context& ctx); // "bill": the save, typing, the first bill
void runSalaryActions(Context& ctx);  // "salary"
void runProfitAction(Context& ctx);   // "profit"
void runSaveActions(Context& ctx);    // "saves": card operations, stock documents
void runOpenActions(Context& ctx);    // "open": every function from the main window's menu
void runReportActions(Context& ctx);  // "report": the page model of a long printed list

} // namespace bench
