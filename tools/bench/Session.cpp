/*
 * Drives the program for the benchmark. A PromptLog makes itself the ui responder while it lives,
 * answering every box and keeping its text. ProgramSession builds a data module on the salon's
 * file or server, installs it as FrmDataMod and fills the globals the login would set. Actions
 * then show forms and send clicks and keys through the free helpers, which use QTest, and call
 * requireNoPrompt afterwards so that any box that came up becomes an ActionFailed. RoundTrips
 * reads the session's counter around each run, keeping the first and the latest counts.
 */
#include "tools/bench/Session.h"

#include "core/Schema.h"

#include "core/Udatamod.h"
#include "core/Upublic.h"
#include "platform/db/Value.h"
#include "platform/ui/EnterAsTab.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

namespace bench {

// The responder that was installed before is kept so the destructor can put it back; this restores
// correctly only when PromptLogs are destroyed in the reverse order of their creation.
PromptLog::PromptLog() : previous_(ui::responder())
{
    ui::setResponder(this);
}

PromptLog::~PromptLog()
{
    ui::setResponder(previous_);
}

ui::PromptReply PromptLog::respond(const ui::PromptRequest& request)
{
    // Every text is kept, whatever the buttons, so that requireNoPrompt sees any box an action
    // met.
    texts_ << request.text;
    // Boxes that ask a question get Yes and all others get OK; the request's own value goes back
    // unchanged, so an input box keeps its default.
    switch (request.buttons) {
    case ui::Buttons::YesNo:
    case ui::Buttons::YesNoCancel:
        return {ui::Answer::Yes, request.value};
    default:
        return {ui::Answer::Ok, request.value};
    }
}

QStringList PromptLog::take()
{
    // Swapping hands the texts out and empties texts_ in one step, so each box is reported once
    // only.
    QStringList out;
    out.swap(texts_);
    return out;
}

// prompts_ is declared before dataModule_, so the responder is in place before restart opens the
// database; EnterAsTab lives as long as the session.
ProgramSession::ProgramSession(const Salon& salon)
    : salon_(salon), enterAsTab_(std::make_unique<ui::EnterAsTab>())
{
    restart();
}

ProgramSession::~ProgramSession()
{
    dataModule_.reset(); // clears FrmDataMod as it goes
    // Runs after the data module is gone, clearing the globals that logIn set.
    ResetProgramState();
}

void ProgramSession::restart()
{
    // The old module is destroyed before the new one is made, so the two never exist together.
    dataModule_.reset();
    dataModule_ = std::make_unique<TFrmDataMod>();
    if (salon_.onServer())
        dataModule_->AdoConn.openServer(salon_.server);
    else
        dataModule_->AdoConn.open(salon_.file, salon_.key);
    dataModule_->AdoConn.keepPerSession(WorkTables()); // as the login leaves it
    // The module becomes the global only once its connection is open.
    FrmDataMod = dataModule_.get();
    logIn();
}

// What the login and the main window's first show leave behind: the user,
// the rights and the shop settings the forms read.
void ProgramSession::logIn()
{
    // Starts from a cleared state, so nothing the previous session set survives a restart.
    ResetProgramState();
    // Every position of each rights string is '1'.
    const QString all(38, QLatin1Char('1'));
    PowUse = PowAdd = PowEdit = PowDele = PowChek = PowFind = PowPrin = all;
    CurrentUser = QStringLiteral("admin");
    db::Connection& conn = dataModule_->AdoConn;
    // Each setting comes from the first row of userinfo; the column name is pasted into the SQL,
    // so only the fixed names below go in.
    const auto setting = [&conn](const char* column) {
        return conn.scalar(QStringLiteral("select %1 from userinfo limit 1").arg(QLatin1String(column)));
    };
    SaleCommissionRate = int(db::asInt(setting("sale_value")));
    GoodsCodeCaption = db::asString(setting("gods_code"));
    GoodsNameCaption = db::asString(setting("gods_name"));
    GoodsSpecCaption = db::asString(setting("gods_spec"));
    GoodsTypeCaption = db::asString(setting("gods_type"));
    GoodsKindCaption = db::asString(setting("gods_kind"));
}

void ProgramSession::requireNoPrompt(const QString& during)
{
    const QStringList said = prompts_.take();
    // Texts are joined inside the outer quotes, e.g. boxes A and B give: save showed "A", "B".
    require(said.isEmpty(), QStringLiteral("%1 showed \"%2\"").arg(during, said.join(QStringLiteral("\", \""))));
}

quint64 ProgramSession::roundTrips() const
{
    return dataModule_->AdoConn.roundTrips();
}

void RoundTrips::add(quint64 trips)
{
    // Only the first call sets first_, and every call overwrites last_; counts 31, 12, 12 leave
    // first 31 and last 12.
    if (!first_)
        first_ = trips;
    last_ = trips;
}

QString RoundTrips::note() const
{
    // Empty before any run, and empty when the first and last counts are both zero, as on a file.
    if (!last_ || (*first_ == 0 && *last_ == 0))
        return {};
    const QString last = QStringLiteral("%1 round trip%2").arg(*last_).arg(*last_ == 1 ? "" : "s");
    // First 31 and last 12 give "12 round trips (31 the first time)"; equal counts give only "12
    // round trips"; a last count of 1 gives "1 round trip".
    return *first_ == *last_ ? last : QStringLiteral("%1 (%2 the first time)").arg(last).arg(*first_);
}

void require(bool condition, const QString& what)
{
    if (!condition)
        throw ActionFailed(what);
}

void showForm(QWidget& form)
{
    form.show();
    form.activateWindow();
    // Waits until the form is active; if it never becomes active, the action fails with the form's
    // title.
    require(QTest::qWaitForWindowActive(&form), QStringLiteral("%1 did not become active").arg(form.windowTitle()));
}

void click(QWidget* button)
{
    // A missing or disabled button fails the action instead of the click doing nothing.
    require(button && button->isEnabled(), QStringLiteral("a button to click is missing or disabled"));
    QTest::mouseClick(button, Qt::LeftButton);
}

void typeText(QWidget* widget, const QString& text)
{
    // Each character is its own key event, carrying Key_unknown and the character as text, so
    // characters without a key code still arrive.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

void pressKey(QWidget* widget, int key)
{
    QTest::keyClick(widget, Qt::Key(key));
}

void clearBox(QWidget* widget)
{
    // Focus comes first so that Delete reaches the box, and selecting all first makes one Delete
    // remove the whole text.
    widget->setFocus();
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        edit->selectAll();
    else if (auto* combo = qobject_cast<QComboBox*>(widget))
        combo->lineEdit()->selectAll();
    QTest::keyClick(widget, Qt::Key_Delete);
}

} // namespace bench
