/*
 * Posts stock movements to the storemain rows, one per goods code, through the shared connection.
 * Each public StockBook call first reads the code's row with read. It then either inserts a new
 * row or rewrites the quantity with one statement. receive alone re-averages the cost, through
 * MovingAverageCost. receiveReturned keeps the stored cost, and issue and takeBack change only the
 * quantity through setQuantity. Most quantities written pass through settled, so rounding crumbs
 * are stored as 0.
 */
#include "stock/StockPosting.h"

#include <cmath>

namespace {

// Below this a quantity is taken as zero: sums of fractional quantities
// leave crumbs such as 5.5e-17 that would blow the average up.
constexpr double kZeroQuantity = 1e-9;

// Keeps the sign of any value at or above the threshold, so a real shortage such as -3 is stored
// as -3.
double settled(double quantity)
{
    return std::fabs(quantity) < kZeroQuantity ? 0.0 : quantity;
}

} // namespace

double MovingAverageCost(double q, double c, double s, double p)
{
    // Both tests go through settled, so a crumb left on hand counts as nothing and the price is
    // returned. Example: q=5, c=10, s=5, p=4 gives (50+20)/10 = 7, while q=5, s=-5 leaves q+s at 0
    // and returns 4.
    if (settled(q) <= 0.0 || settled(q + s) <= 0.0)
        return p;
    return (q * c + s * p) / (q + s);
}

StockBook::Record StockBook::read(const QString& code) const
{
    db::Statement st(conn_, QStringLiteral("select gods_amou, cost_pric from storemain where gods_code=:code"));
    st.bind(QStringLiteral("code"), code);
    Record r;
    // Only the first row is read, and a missing row leaves found false with a quantity and cost of
    // 0.
    if (st.step()) {
        r.found = true;
        r.quantity = db::asFloat(st.value(0));
        r.cost = db::asFloat(st.value(1));
    }
    return r;
}

void StockBook::setQuantity(const QString& code, double quantity)
{
    // Only the quantity column is written, so the stored cost is left as it was.
    conn_.execute(QStringLiteral("update storemain set gods_amou=:amou where gods_code=:code"),
                  {{QStringLiteral("amou"), settled(quantity)}, {QStringLiteral("code"), code}});
}

void StockBook::receive(const QString& code, double quantity, double price)
{
    if (code.trimmed().isEmpty())
        return;
    const Record r = read(code);
    if (!r.found) {
        // A new row stores the quantity and price exactly as passed, with no settling or
        // averaging.
        conn_.execute(QStringLiteral("insert into storemain (gods_code, gods_amou, cost_pric) values (:code, :amou, :cost)"),
                      {{QStringLiteral("code"), code}, {QStringLiteral("amou"), quantity}, {QStringLiteral("cost"), price}});
        return;
    }
    // Example: 10 on hand at 6 plus 10 received at 8 stores a cost of 7 and a quantity of 20.
    conn_.execute(QStringLiteral("update storemain set cost_pric=:cost, gods_amou=:amou where gods_code=:code"),
                  {{QStringLiteral("cost"), MovingAverageCost(r.quantity, r.cost, quantity, price)},
                   {QStringLiteral("amou"), settled(r.quantity + quantity)},
                   {QStringLiteral("code"), code}});
}

void StockBook::receiveReturned(const QString& code, double quantity, double price)
{
    if (code.trimmed().isEmpty())
        return;
    const Record r = read(code);
    if (!r.found) {
        // With no row, receive inserts one at price, which matches the rule that an unknown cost
        // takes the price.
        receive(code, quantity, price);
        return;
    }
    conn_.execute(QStringLiteral("update storemain set cost_pric=:cost, gods_amou=:amou where gods_code=:code"),
                  {{QStringLiteral("cost"), r.cost == 0.0 ? price : r.cost},
                   {QStringLiteral("amou"), settled(r.quantity + quantity)},
                   {QStringLiteral("code"), code}});
}

void StockBook::issue(const QString& code, double quantity)
{
    if (code.trimmed().isEmpty())
        return;
    const Record r = read(code);
    if (!r.found) {
        // Issuing 3 of an unknown code stores -3, and the cost column is not named in the insert.
        conn_.execute(QStringLiteral("insert into storemain (gods_code, gods_amou) values (:code, :amou)"),
                      {{QStringLiteral("code"), code}, {QStringLiteral("amou"), 0.0 - quantity}});
        return;
    }
    setQuantity(code, r.quantity - quantity);
}

void StockBook::takeBack(const QString& code, double quantity, bool received)
{
    if (code.trimmed().isEmpty())
        return;
    const Record r = read(code);
    if (!r.found)
        return;
    // Example: with 10 on hand, undoing a line of 4 gives 6 when it was received and 14 when it
    // was issued.
    setQuantity(code, received ? r.quantity - quantity : r.quantity + quantity);
}
