// One front desk for the tests of several workstations saving at once: it
// opens the database named on its command line with the program state of a
// logged-in user, waits until the start file exists (so that every desk
// starts together), then saves through the real forms `times` times and
// prints a line for each save:
//
//   salon_desk_driver (--file <database file> | --server <host> <port> <database> <user>)
//                     --start <file> [--clock <yyyyMMddHHmmss>] <action> <arguments...> <times>
//
//   bill <card> <service> <received>   a paid service bill (members' billing form)
//   deposit <card> <amount>            a deposit onto the card (members' deposit form)
//   purchase <goods> <quantity> <price>
//   sale <goods> <quantity> <price>    one-line stock documents
//   restore <folder>                   数据恢复 from the backup in folder
//
// --clock stops the clock the bill numbers are read from, so that every desk
// proposes the same number as in one second. Printed: "saved <action> <bill
// number>" per save, "busy" for every save the database's write lock turned
// away (the save is then tried again, as a user would), "message <text>" for
// any other box, "done <saves>" at the end. The exit code is 0 when every save
// was made.

#include "core/Schema.h"
#include "core/DbConfig.h"
#include "core/Udatamod.h"
#include "core/Upublic.h"
#include "core/Urestore.h"
#include "members/CardOperation.h"
#include "members/Usavemoney.h"
#include "members/Uservelog.h"
#include "platform/db/Connection.h"
#include "platform/db/Error.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/DbLineEdit.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/GuardedApplication.h"
#include "platform/ui/Prompt.h"
#include "stock/DocumentLinesGrid.h"
#include "stock/StockDocument.h"
#include "stock/Uin.h"
#include "stock/Uout.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

const QString kBusy = QStringLiteral("数据库正被另一台电脑或另一个程序使用");
constexpr int kMaxTries = 50;

void say(const QString& line)
{
    std::fputs(qPrintable(line + u'\n'), stdout);
    std::fflush(stdout);
}

// Answers every box OK and remembers the texts since the last look.
class Answers : public ui::Responder {
public:
    ui::PromptReply respond(const ui::PromptRequest& request) override
    {
        texts << request.text;
        return {request.buttons == ui::Buttons::YesNo || request.buttons == ui::Buttons::YesNoCancel ? ui::Answer::Yes
                                                                                                     : ui::Answer::Ok,
                request.value};
    }
    QStringList texts;
};

void click(QPushButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

void show(QWidget& form)
{
    form.show();
    form.activateWindow();
    // A form that never became active takes no keys: its desk then saves
    // nothing, which the test reads off the database.
    (void)QTest::qWaitForWindowActive(&form);
}

// Types into a box as a user does and leaves it with Tab.
void typeInto(QLineEdit* box, const QString& text, Qt::Key leaveWith = Qt::Key_Tab)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
    QTest::keyClick(box, leaveWith);
}

// Saves with the form's save button until the form leaves its editing mode:
// a save the write lock turned away is tried again. False when a save was
// refused for another reason.
bool saveUntilDone(RecordForm& form, Answers& answers)
{
    for (int tries = 0; tries < kMaxTries; ++tries) {
        answers.texts.clear();
        click(form.controls().cmd_save);
        if (form.mode() == FormMode::Null) {
            for (const QString& t : std::as_const(answers.texts))
                say(QStringLiteral("message ") + t);
            return true;
        }
        bool busy = !answers.texts.isEmpty();
        for (const QString& t : std::as_const(answers.texts))
            busy = busy && t.contains(kBusy);
        if (!busy) {
            for (const QString& t : std::as_const(answers.texts))
                say(QStringLiteral("message ") + t);
            return false;
        }
        say(QStringLiteral("busy"));
    }
    return false;
}

// The cell of field on the grid's current line, its editor opened.
QLineEdit* openCell(StockDocumentForm& f, const QString& field)
{
    DocumentLinesGrid* g = f.grid();
    const QModelIndex at = g->model()->index(f.lines().recNo(), g->datasetModel()->columnOf(field));
    g->scrollTo(at);
    const QPoint centre = g->visualRect(at).center();
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, centre);
    QWidget* editor = g->cellEditor();
    if (auto* box = qobject_cast<QLineEdit*>(editor))
        return box;
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        return combo->lineEdit();
    return nullptr;
}

bool enterCell(StockDocumentForm& f, const QString& field, const QString& text)
{
    QLineEdit* box = openCell(f, field);
    if (!box)
        return false;
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
    QCoreApplication::processEvents();
    return true;
}

struct Desk {
    QStringList args; // the action's arguments
    int times = 0;
    Answers answers;
    int saved = 0;

    bool bill()
    {
        ui::EnterAsTab enterAsTab;
        TFrmServeLog f;
        show(f);
        auto* card = f.findChild<QLineEdit*>(QStringLiteral("DBEdit1"));
        auto* serve = f.findChild<QLineEdit*>(QStringLiteral("DBEdit5"));
        auto* received = f.findChild<QLineEdit*>(QStringLiteral("DBEdit16"));
        auto* billNo = f.findChild<QLineEdit*>(QStringLiteral("DBEdit2"));
        for (int i = 0; i < times; ++i) {
            click(f.controls().cmd_add);
            typeInto(card, args[0], Qt::Key_Return);
            typeInto(serve, args[1]);
            received->setFocus();
            received->selectAll();
            QTest::keyClicks(received, args[2]);
            if (!saveUntilDone(f, answers))
                return false;
            say(QStringLiteral("saved bill ") + billNo->text());
            ++saved;
        }
        return true;
    }

    bool deposit()
    {
        TFrmSaveMoney f;
        show(f);
        for (int i = 0; i < times; ++i) {
            f.findBox()->clear();
            QTest::keyClicks(f.findBox(), args[0]);
            QTest::keyClick(f.findBox(), Qt::Key_Return);
            click(f.controls().cmd_edit);
            if (f.mode() != FormMode::Edit) {
                say(QStringLiteral("message ") + answers.texts.join(u' '));
                return false;
            }
            QLineEdit* amount = f.box(CardBox::Amount);
            amount->clear();
            QTest::keyClicks(amount, args[1]);
            if (!saveUntilDone(f, answers))
                return false;
            say(QStringLiteral("saved deposit ") + args[0]);
            ++saved;
        }
        return true;
    }

    bool restore()
    {
        for (int i = 0; i < times; ++i) {
            try {
                RestoreDatabase(args[0]);
            } catch (const std::exception& e) {
                say(QStringLiteral("message ") + db::reasonOf(e));
                return false;
            }
            say(QStringLiteral("saved restore ") + args[0]);
            ++saved;
        }
        return true;
    }

    bool document(StockDocumentForm& f, const QString& action)
    {
        show(f);
        for (int i = 0; i < times; ++i) {
            click(f.controls().cmd_add);
            if (!enterCell(f, QStringLiteral("gods_code"), args[0])
                || !enterCell(f, QStringLiteral("unit_pric"), args[2])
                || !enterCell(f, QStringLiteral("sub_amou"), args[1])) {
                say(QStringLiteral("message no cell to type into"));
                return false;
            }
            if (!saveUntilDone(f, answers))
                return false;
            say(QStringLiteral("saved %1 %2").arg(action, f.billNoBox()->text()));
            ++saved;
        }
        return true;
    }
};

int usage()
{
    say(QStringLiteral("usage: salon_desk_driver (--file <path> | --server <host> <port> <database> <user>)"
                       " --start <file> [--clock <yyyyMMddHHmmss>] <action> <arguments...> <times>"));
    return 64;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ui::GuardedApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);

    auto take = [&args]() { return args.isEmpty() ? QString() : args.takeFirst(); };
    QString file, startFile;
    db::ServerAddress server;
    QDateTime clock;
    while (!args.isEmpty() && args.first().startsWith(QLatin1String("--"))) {
        const QString option = take();
        if (option == QLatin1String("--file")) {
            file = take();
        } else if (option == QLatin1String("--server")) {
            server.host = take();
            server.port = take().toInt();
            server.database = take();
            server.user = take();
        } else if (option == QLatin1String("--start")) {
            startFile = take();
        } else if (option == QLatin1String("--clock")) {
            clock = QDateTime::fromString(take(), QStringLiteral("yyyyMMddHHmmss"));
        } else {
            return usage();
        }
    }
    if (args.size() < 2 || (file.isEmpty() && server.database.isEmpty()))
        return usage();
    const QString action = take();
    Desk desk;
    desk.times = args.takeLast().toInt();
    desk.args = args;
    const int needed = action == QLatin1String("restore") ? 1 : action == QLatin1String("deposit") ? 2 : 3;
    if (desk.args.size() != needed)
        return usage();

    // The program state of a logged-in user with every right.
    QTemporaryDir programFolder;
    QDir folder(file.isEmpty() ? programFolder.path() : QFileInfo(file).absolutePath());
    if (!file.isEmpty())
        folder.cdUp(); // the database file lies in the program folder's data folder
    sys::setProgramFolderForTesting(folder.absolutePath() + u'/');
    auto dataMod = std::make_unique<TFrmDataMod>();
    try {
        if (file.isEmpty())
            dataMod->AdoConn.openServer(server);
        else
            dataMod->AdoConn.open(file, databaseKey());
        dataMod->AdoConn.keepPerSession(WorkTables()); // as the login leaves it
    } catch (const std::exception& e) {
        say(QStringLiteral("message cannot open the database: ") + QString::fromUtf8(e.what()));
        return 2;
    }
    FrmDataMod = dataMod.get();
    const QString all(38, QLatin1Char('1'));
    PowUse = PowAdd = PowEdit = PowDele = PowChek = PowFind = PowPrin = all;
    CurrentUser = QStringLiteral("admin");
    if (clock.isValid())
        SetBillClockForTesting([clock] { return clock; });
    ui::setResponder(&desk.answers);

    // Ready: every desk starts at the same moment.
    say(QStringLiteral("ready"));
    while (!startFile.isEmpty() && !QFileInfo::exists(startFile))
        QThread::msleep(5);

    bool ok = false;
    if (action == QLatin1String("bill")) {
        ok = desk.bill();
    } else if (action == QLatin1String("deposit")) {
        ok = desk.deposit();
    } else if (action == QLatin1String("purchase")) {
        TFrmIn f;
        ok = desk.document(f, action);
    } else if (action == QLatin1String("sale")) {
        TFrmOut f;
        ok = desk.document(f, action);
    } else if (action == QLatin1String("restore")) {
        ok = desk.restore();
    } else {
        return usage();
    }
    say(QStringLiteral("done %1").arg(desk.saved));
    ui::setResponder(nullptr);
    ResetProgramState();
    FrmDataMod = nullptr;
    dataMod.reset();
    return ok && desk.saved == desk.times ? 0 : 1;
}
