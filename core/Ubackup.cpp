/*
 * Backs up the open database into a chosen folder, and provides the folder dialog and progress
 * display for it. Each backup is first written beside its target as a temporary file, named after
 * the target plus a kind and a random suffix. The copy is checked by opening it with the database
 * key, then renamed over the target, so the target holds either the old backup or a complete new
 * one. A database that has a file is copied byte for byte under an open transaction. A connection
 * without a file has its rows written into a new file. Temporaries left by earlier runs are
 * removed before each backup, and AfterFileStep runs after the file is written and after the
 * rename.
 */
#include "core/Ubackup.h"

#include "core/DbConfig.h"
#include "core/FormFrame.h"
#include "core/Schema.h"
#include "core/Udatamod.h"
#include "core/Upublic.h"
#include "platform/db/Connection.h"
#include "platform/db/Error.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/Prompt.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// File failures are reported as Engine errors, which IsDatabaseRefusal counts as refusals. The
// path is shown with native separators.
db::Error fileError(const QString& text, const QString& path)
{
    return db::Error(db::Error::Kind::Engine, text + QStringLiteral(": ") + QDir::toNativeSeparators(path));
}

std::filesystem::path fsPath(const QString& path)
{
    return std::filesystem::path(path.toStdU16String());
}

// Copies in 1 MiB chunks. An empty read throws only when the device reports an error, and any
// short write throws. On Unix the data is also synced to disk.
void copyContents(QFile& from, QFile& to)
{
    constexpr qint64 kChunk = 1 << 20;
    while (!from.atEnd()) {
        const QByteArray chunk = from.read(kChunk);
        if (chunk.isEmpty() && from.error() != QFileDevice::NoError)
            throw fileError(QStringLiteral("读取数据库文件失败"), from.fileName());
        if (to.write(chunk) != chunk.size())
            throw fileError(QStringLiteral("写入文件失败"), to.fileName());
    }
    if (!to.flush())
        throw fileError(QStringLiteral("写入文件失败"), to.fileName());
#ifdef Q_OS_UNIX
    // On disk before it replaces anything.
    if (::fsync(to.handle()) != 0)
        throw fileError(QStringLiteral("写入文件失败"), to.fileName());
#endif
}

QString kindName(TemporaryKind kind)
{
    return kind == TemporaryKind::Previous ? QStringLiteral("previous") : QStringLiteral("copying");
}

// True when entry is a temporary file of one of kinds beside fileName.
bool isTemporaryOf(const QString& entry, const QString& fileName, std::initializer_list<TemporaryKind> kinds)
{
    // Example: with fileName data.db, "data.db.copying.a1B2c3.tmp" matches with kind copying. The
    // six characters are the ones QTemporaryFile puts in place of XXXXXX.
    static const QRegularExpression pattern(QStringLiteral("^(.+)\\.([a-z]+)\\.[A-Za-z0-9]{6}\\.tmp$"));
    const QRegularExpressionMatch m = pattern.match(entry);
    if (!m.hasMatch() || m.captured(1) != fileName)
        return false;
    for (TemporaryKind kind : kinds)
        if (m.captured(2) == kindName(kind))
            return true;
    return false;
}

// Hidden and system entries are listed too. Symbolic links are not listed, so none is removed by
// name. A failed removal is ignored.
void removeTemporaries(const QString& folder, const QString& fileName, std::initializer_list<TemporaryKind> kinds)
{
    const QDir dir(folder);
    for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks))
        if (isTemporaryOf(entry, fileName, kinds))
            QFile::remove(dir.filePath(entry));
}

// Compares canonical paths, so different spellings of one folder match. A path that does not exist
// has an empty canonical path and never matches.
bool sameFolder(const QString& a, const QString& b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

} // namespace

// A no-op unless replaced. It is called after the backup file is complete and after it has been
// renamed into place.
std::function<void()> AfterFileStep = [] {};

QString BackupFileName()
{
    const QString database = CurrentDatabasePath();
    // A database that is no file is backed up as a single PC's file is named.
    return QFileInfo(database.isEmpty() ? localDatabasePath(sys::programFolder()) : database).fileName();
}

// The open connection's path comes first. When the connection is closed, the path is the file that
// the program folder would hold. An open connection without a file gives an empty path, and
// BackupDatabase treats that as the case with no file to copy.
QString CurrentDatabasePath()
{
    if (FrmDataMod && FrmDataMod->AdoConn.isOpen())
        return FrmDataMod->AdoConn.path();
    return localDatabasePath(sys::programFolder());
}

void CheckKeyedDatabase(const QString& file)
{
    db::Connection probe;
    probe.open(file, databaseKey());
    const QString check = probe.scalar(QStringLiteral("pragma quick_check")).toString();
    if (check != QLatin1String("ok"))
        throw db::Error(db::Error::Kind::WrongKey, QStringLiteral("数据库文件已损坏"));
    if (!HoldsProgramDatabase(probe))
        throw db::Error(db::Error::Kind::WrongKey, QStringLiteral("不是本系统的数据库"));
}

// The temporary is made in the target's own folder, so the later rename happens on one file
// system. The returned object still owns the file and deletes it when destroyed, until
// MoveIntoPlace turns that off.
std::unique_ptr<QTemporaryFile> CopyBeside(const QString& source, const QString& target, TemporaryKind kind)
{
    QFile from(source);
    if (!from.open(QIODevice::ReadOnly))
        throw fileError(QStringLiteral("无法读取数据库文件"), source);
    auto copy = std::make_unique<QTemporaryFile>(target + u'.' + kindName(kind) + QStringLiteral(".XXXXXX.tmp"));
    if (!copy->open())
        throw fileError(QStringLiteral("无法写入文件夹"), QFileInfo(target).absolutePath());
    copyContents(from, *copy);
    copy->close();
    // Temporary files are the owner's alone; the copy takes the place of a
    // file that others may need to open.
    copy->setPermissions(from.permissions());
    return copy;
}

std::unique_ptr<QTemporaryFile> CopyKeyedDatabaseBeside(const QString& source, const QString& target)
{
    std::unique_ptr<QTemporaryFile> copy = CopyBeside(source, target, TemporaryKind::Copying);
    CheckKeyedDatabase(copy->fileName());
    return copy;
}

void RemoveLeftoverCopies(const QString& folder, const QString& fileName)
{
    removeTemporaries(folder, fileName, {TemporaryKind::Copying});
}

void RemoveLeftoversBeside(const QString& database)
{
    const QFileInfo file(database);
    // Without the database, a previous one kept aside may be all there is.
    if (!file.isFile())
        return;
    removeTemporaries(file.absolutePath(), file.fileName(), {TemporaryKind::Copying, TemporaryKind::Previous});
}

// std::filesystem::rename replaces an existing target file. The error_code form keeps it from
// throwing, so a failure becomes a db::Error carrying the system's code.
void RenameFile(const QString& from, const QString& to)
{
    std::error_code ec;
    std::filesystem::rename(fsPath(from), fsPath(to), ec);
    if (ec)
        // The system's own words are English: its code is kept for support.
        throw fileError(QStringLiteral("无法替换文件（错误代码 %1）").arg(ec.value()), to);
}

// Auto-removal is turned off only after the rename has succeeded. If the rename throws, the
// temporary is still deleted when its owner is destroyed.
void MoveIntoPlace(QTemporaryFile& file, const QString& target)
{
    RenameFile(file.fileName(), target);
    file.setAutoRemove(false);
}

// The temporary is opened only to reserve a unique name. It is closed again so that
// writeDatabaseFile can create the database in it. On any failure, the unique_ptr removes the
// file.
std::unique_ptr<QTemporaryFile> WriteDatabaseBeside(db::Connection& conn, const QString& target,
                                                    const std::function<void(qint64, qint64)>& progress)
{
    auto copy = std::make_unique<QTemporaryFile>(target + u'.' + kindName(TemporaryKind::Copying) +
                                                 QStringLiteral(".XXXXXX.tmp"));
    if (!copy->open())
        throw fileError(QStringLiteral("无法写入文件夹"), QFileInfo(target).absolutePath());
    copy->close();
    writeDatabaseFile(conn, copy->fileName(), progress);
    // Temporary files are the owner's alone; a backup is any file's equal.
    copy->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                         QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    CheckKeyedDatabase(copy->fileName());
    return copy;
}

// Refused while conn has an open transaction, or when the folder does not exist. With no database
// file, the rows are written out. Otherwise the database's own folder is refused, and the file is
// copied. Temporaries beside the source are cleared only while the connection is open.
void BackupDatabase(const QString& folder, const std::function<void(qint64, qint64)>& progress)
{
    db::Connection& conn = FrmDataMod->AdoConn;
    if (conn.transactionDepth() > 0)
        throw db::Error(db::Error::Kind::Usage, QStringLiteral("数据库正在写入，请稍后再备份"));
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        throw fileError(QStringLiteral("备份文件夹不存在"), folder);
    const QString source = CurrentDatabasePath();
    if (source.isEmpty()) {
        // No file to copy: its rows are written into one, as they stand at
        // one moment, while the others go on working.
        const QString target = QDir(folder).filePath(BackupFileName());
        RemoveLeftoverCopies(folder, BackupFileName());
        std::unique_ptr<QTemporaryFile> copy = WriteDatabaseBeside(conn, target, progress);
        AfterFileStep();
        MoveIntoPlace(*copy, target);
        AfterFileStep();
        return;
    }
    // A copy renamed over the open database would cut it off from its own file.
    if (sameFolder(folder, QFileInfo(source).absolutePath()))
        throw db::Error(db::Error::Kind::Usage, QStringLiteral("不能备份到数据库所在的文件夹"));
    const QString target = QDir(folder).filePath(BackupFileName());
    if (conn.isOpen())
        RemoveLeftoversBeside(source);
    RemoveLeftoverCopies(folder, BackupFileName());

    std::unique_ptr<QTemporaryFile> copy;
    {
        // An open transaction keeps the file locked: no other program can
        // write to it halfway through the copy. Nothing is written in it.
        std::optional<db::Transaction> readLock;
        if (conn.isOpen()) {
            readLock.emplace(conn);
            conn.tableNames();
        }
        copy = CopyKeyedDatabaseBeside(source, target);
    }
    AfterFileStep();
    MoveIntoPlace(*copy, target);
    AfterFileStep();
}

// DC lists the system's drives, and DL starts at the program folder. The drive whose text begins
// that folder is selected; if several match, the last one wins. FormCreate runs last, once every
// button exists.
DatabaseFolderForm::DatabaseFolderForm(QWidget* owner, const QString& objectName, const QString& caption,
                                       const QString& prompt, const QString& actionCaption, int position)
    : QDialog(owner), position_(position)
{
    setObjectName(objectName);
    setWindowTitle(caption);

    promptLabel = new QLabel(prompt, this);
    DC = new QComboBox(this);
    DC->setObjectName(QStringLiteral("DC"));
    for (const QFileInfo& drive : QDir::drives())
        DC->addItem(QDir::toNativeSeparators(drive.absoluteFilePath()));
    DL = new QLineEdit(this);
    DL->setObjectName(QStringLiteral("DL"));
    cmd_browse = new QPushButton(QStringLiteral("浏览..."), this);
    cmd_browse->setObjectName(QStringLiteral("cmd_browse"));
    cmd_add = new QPushButton(actionCaption, this);
    cmd_add->setObjectName(QStringLiteral("cmd_add"));
    BitBtn1 = new QPushButton(QStringLiteral("退出"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    for (QPushButton* b : {cmd_browse, cmd_add, BitBtn1})
        b->setAutoDefault(false);

    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(DL, 1);
    folderRow->addWidget(cmd_browse);
    middle_ = new QVBoxLayout;
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmd_add);
    buttons->addWidget(BitBtn1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(promptLabel);
    layout->addWidget(DC);
    layout->addLayout(folderRow);
    layout->addLayout(middle_, 1);
    layout->addLayout(buttons);

    // The program's folder first, as the folder the program runs in.
    const QString start = QDir::toNativeSeparators(QDir::cleanPath(sys::programFolder()));
    DL->setText(start);
    for (int i = 0; i < DC->count(); ++i)
        if (start.startsWith(DC->itemText(i), Qt::CaseInsensitive))
            DC->setCurrentIndex(i);

    connect(DC, &QComboBox::activated, this, ui::guarded(this, [this] { DCChange(); }));
    connect(DL, &QLineEdit::textChanged, this, ui::guarded(this, [this] { DLChange(); }));
    connect(cmd_browse, &QPushButton::clicked, this, ui::guarded(this, [this] { cmd_browseClick(); }));
    connect(cmd_add, &QPushButton::clicked, this, ui::guarded(this, [this] { cmd_addClick(); }));
    connect(BitBtn1, &QPushButton::clicked, this, ui::guarded(this, [this] { BitBtn1Click(); }));
    FormCreate();
}

// The action button needs the add right at the form's position; without that right it stays
// disabled.
void DatabaseFolderForm::FormCreate()
{
    cmd_add->setEnabled(HasRight(PowAdd, position_));
}

// The typed folder, trimmed and with forward slashes, as BackupDatabase takes it.
QString DatabaseFolderForm::folder() const
{
    return QDir::fromNativeSeparators(DL->text().trimmed());
}

// Picking a drive replaces the typed folder with the drive's root, and that change also fires
// DLChange.
void DatabaseFolderForm::DCChange()
{
    DL->setText(DC->currentText());
}

// Cancelling the chooser leaves DL as it was.
void DatabaseFolderForm::cmd_browseClick()
{
    if (const auto chosen = ui::chooseFolder(this, promptLabel->text(), DL->text()))
        DL->setText(QDir::toNativeSeparators(*chosen));
}

void DatabaseFolderForm::BitBtn1Click()
{
    close();
}

TFrmBackUp::TFrmBackUp(QWidget* owner)
    : DatabaseFolderForm(owner, QStringLiteral("FrmBackUp"), QStringLiteral("数据库备份"),
                         QStringLiteral("请选择备份路径"), QStringLiteral("备份"), kPosition)
{
    setFixedSize(420, 170);
}

// A window-modal bar with a range of 0 to 1000. The null cancel text means there is no cancel
// button. The bar appears only if the work lasts over half a second, and at 1000 it is neither
// hidden nor reset.
WorkProgress::WorkProgress(QWidget* owner, const QString& text)
    : dialog_(std::make_unique<QProgressDialog>(text, QString(), 0, 1000, owner))
{
    dialog_->setWindowModality(Qt::WindowModal);
    dialog_->setMinimumDuration(500);
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
}

WorkProgress::~WorkProgress() = default;

// The callback keeps `this`, so it must not be called after the WorkProgress is gone. Example: 250
// of 1000 gives 250, 3 of 2 is capped at 1000, and a total of 0 gives 0.
std::function<void(qint64, qint64)> WorkProgress::callback()
{
    return [this](qint64 done, qint64 total) {
        // A modal dialog's setValue lets the windows repaint meanwhile.
        dialog_->setValue(total > 0 ? int(std::min<qint64>(1000, done * 1000 / total)) : 0);
    };
}

// The progress dialog lives inside the try block as well, so it is closed before a message
// appears. A failure is shown with the backup-error heading, then its reason and details.
void TFrmBackUp::cmd_addClick()
{
    try {
        ui::Hourglass wait; // gone before any message
        WorkProgress shown(this, QStringLiteral("正在备份数据..."));
        BackupDatabase(folder(), shown.callback());
    } catch (const std::exception& e) {
        ShowSaveFailure(this, e, QStringLiteral("数据备份错误"));
        return;
    }
    ui::inform(this, QStringLiteral("数据备份完毕"));
}
