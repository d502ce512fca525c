/*
 * Gathers the facts about one path and shows them as a form of selectable texts. The constructor
 * does all the work: it fills two parallel lists of labels and values, then builds the form from
 * them, and value() reads the same lists afterwards. The facts are taken once, so later changes on
 * disk do not show. For a folder the constructor also waits until its total size is counted.
 */
#include "gui/panels/PropertiesDialog.h"

#include "core/DisplayTexts.h"
#include "core/FileProbes.h"
#include "core/FileTimes.h"
#include "platform/FileInfo.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QMimeDatabase>
#include <QVBoxLayout>

#include <grp.h>
#include <pwd.h>

namespace vrx::gui {

namespace {

QString permissionText(mode_t mode)
{
    QString out;
    const char letters[] = "rwxrwxrwx";
    // The mask moves from the owner's read bit down to the others' execute bit: 0754 gives
    // "rwxr-xr--". Bits above these nine appear only in the octal number, so 04755 reads
    // "rwxr-xr-x (4755)".
    for (int i = 0; i < 9; ++i) out += (mode & (0400 >> i)) != 0 ? QChar(letters[i]) : QChar('-');
    return out + QString(" (%1)").arg(mode & 07777, 4, 8, QChar('0'));
}

QString ownerText(uid_t uid, gid_t gid)
{
    const struct passwd* pw = getpwuid(uid);
    const struct group* gr = getgrgid(gid);
    // An id without an entry in the user or group database is shown as its number. The names are
    // copied at once, since both lookups return storage that later calls may overwrite.
    return QString("%1 : %2").arg(pw != nullptr ? QString::fromLocal8Bit(pw->pw_name) : QString::number(uid),
                                  gr != nullptr ? QString::fromLocal8Bit(gr->gr_name) : QString::number(gid));
}

// This dialog is our own, so sizes and times follow the user's locale (the panels keep theirs).
QString sizeText(std::int64_t bytes)
{
    const QLocale locale;
    const QString exact = locale.toString(static_cast<qlonglong>(bytes)) + " bytes";
    // Below 1024 a rounded figure would add nothing; 1536 gets a KiB figure with the exact count
    // in parentheses.
    if (bytes < 1024) return exact;
    return locale.formattedDataSize(bytes) + " (" + exact + ")";
}

QString timeText(os::FileTime time)
{
    // File times count units of 100 nanoseconds, so 10000 make a millisecond; the subtraction then
    // moves the start to 1970, where Qt counts from.
    const qint64 ms = static_cast<qint64>(time / 10000) - static_cast<qint64>(os::kEpochDifferenceSeconds) * 1000;
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(ms);
    // Zero stands for no time at all and is tested separately, because it would still convert to a
    // date.
    if (time == 0 || !local.isValid()) return "unknown";
    const QLocale locale;
    return locale.toString(local.date(), QLocale::ShortFormat) + " " + locale.toString(local.time(), QLocale::LongFormat);
}

}  // namespace

TPropertiesDialog::TPropertiesDialog(const QString& path, QWidget* parent) : QDialog(parent)
{
    setObjectName("PropertiesDialog");
    const std::string p = path.toStdString();
    const auto info = os::fileInfo(p);
    setWindowTitle(QString::fromStdString(std::string(os::baseName(p))));
    auto add = [this](const QString& label, const QString& value) {
        // Both lists must grow together, as a label and its value are matched by index alone.
        labels_ << label;
        values_ << value;
    };
    add("Name", QString::fromStdString(std::string(os::baseName(p))));
    add("Folder", QString::fromStdString(os::parentFolder(p)));
    if (info) {
        if (info->isDirectory()) {
            std::int64_t files = 0;
            const std::int64_t bytes = DirectorySize(p, files);
            add("Size", QString("%1 in %2 files").arg(sizeText(bytes), QLocale().toString(static_cast<qlonglong>(files))));
        } else {
            add("Size", sizeText(info->size));
        }
        add("Modified", timeText(info->writeTime));
        add("Accessed", timeText(info->accessTime));
        // The label tells which time this is, so value("Created") is empty where no birth time is
        // known.
        add(info->hasBirthTime ? "Created" : "Changed", timeText(info->creationTime));
        add("Permissions", permissionText(info->mode));
        add("Owner", ownerText(info->owner, info->group));
        const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
        QString kind = type.comment();
        if (info->isLink) kind += " (link)";
        add("Type", kind);
    } else {
        add("Error", "File not found");
    }
    auto* column = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    for (qsizetype i = 0; i < labels_.size(); ++i) {
        auto* value = new QLabel(values_[i], this);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // The colon is added only here; lookups through value() use the bare label.
        form->addRow(labels_[i] + ":", value);
    }
    column->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The Close button has the reject role, so its click arrives as rejected.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
    setMinimumWidth(380);
}

QString TPropertiesDialog::value(const QString& label) const
{
    const qsizetype at = labels_.indexOf(label);
    // A label that was not added, such as "Size" for a path not found, gives an empty string.
    return at >= 0 ? values_[at] : QString();
}

}  // namespace vrx::gui
