/*
 * Runs the file picker: waehleDatei prepares a Qt dialog that judges entries by name, points it at
 * the proposed folder or file, waits for the user and tests the chosen path before handing it
 * back. The icon provider is one shared object, while each dialog has its own filter model. Hiding
 * database files from the list does not stop a name from being typed, which is why the result is
 * tested again at the end.
 */
#include "platform/FileDialogs_form.h"

#include "platform/MessageService.h"
#include "platform/OffeneTransaktion.h"

#include <QAbstractFileIconProvider>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QMimeDatabase>
#include <QSortFilterProxyModel>

namespace platform {

namespace {

// Qt's providers ask the mime database with the file's content whenever the name alone is not decisive
// (no or an ambiguous extension, "-wal", "-shm"): that opens the file.
class NurNamenIcons : public QAbstractFileIconProvider {
public:
    QIcon icon(IconType t) const override { return QAbstractFileIconProvider::icon(t); }
    QIcon icon(const QFileInfo& info) const override {
        return QAbstractFileIconProvider::icon(info.isDir() ? QAbstractFileIconProvider::Folder : QAbstractFileIconProvider::File);
    }
    QString type(const QFileInfo& info) const override {
        if (info.isDir()) return QStringLiteral("Ordner");
        const QMimeType m = mimes_.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
        return m.comment().isEmpty() ? m.name() : m.comment();
    }

private:
    QMimeDatabase mimes_;
};

NurNamenIcons& icons() {
    // Lives until the program ends, because a dialog does not take ownership of its icon provider.
    static NurNamenIcons p;
    return p;
}

class OhneDatenbanken : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        const auto* m = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (!m) return true;
        const QModelIndex i = m->index(row, 0, parent);
        // Folders pass whatever their name, so one named like a database can still be entered.
        return m->isDir(i) || !istDatenbankDatei(m->fileName(i));
    }
};

void richteDateiDialogEin(QFileDialog& dlg) {
    dlg.setOption(QFileDialog::DontUseNativeDialog);   // a desktop's own dialog reads files for their type
    dlg.setIconProvider(&icons());
    dlg.setProxyModel(new OhneDatenbanken(&dlg));
}

} // namespace

QString waehleDatei(QWidget* parent, const DateiDialog& d, bool* abgelehnt) {
    if (abgelehnt) *abgelehnt = false;
    // The exec below blocks for as long as the user takes, and a transaction open now would stay
    // open all that time.
    if (transaktionOffen()) wartenImSchreiben(QStringLiteral("Die Dateiauswahl ") + d.titel);
    // made without a folder, so nothing is listed there before the name-only types are in place
    QFileDialog dlg(parent, d.titel, QString(), d.filter);
    richteDateiDialogEin(dlg);
    if (!d.objektName.isEmpty()) dlg.setObjectName(d.objektName);
    if (d.speichern) {
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setFileMode(QFileDialog::AnyFile);
    } else {
        dlg.setFileMode(d.jederName ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    }
    // An existing folder is simply opened. Anything else counts as a proposed file: "/tmp/a.pdf"
    // opens "/tmp" with "a.pdf" filled in, and a folder that does not exist is split the same way.
    const QFileInfo start(d.ordner);
    if (!d.ordner.isEmpty()) {
        if (start.isDir()) {
            dlg.setDirectory(start.absoluteFilePath());
        } else {
            dlg.setDirectory(start.absolutePath());
            dlg.selectFile(start.fileName());
        }
    }
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
    const QString datei = dlg.selectedFiles().first();
    if (const QString nein = datenbankDateiFehler(datei, true); !nein.isEmpty()) {
        MessageService::error(nein);
        if (abgelehnt) *abgelehnt = true;
        return {};
    }
    return datei;
}

} // namespace platform
