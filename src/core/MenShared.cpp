/*
 * Holds the work both main windows share: what an access level releases, the panel texts, the
 * directories read from the ini file, the address for the map, the database backup and the
 * shutdown. Nearly all of it reads or fills TDataModule01, and MenuKind selects where the business
 * and playground windows differ. Order counts at the end of a session: Backup_DB needs the
 * connection that closingSequence closes, and Sicherung tells its caller whether the program
 * should end.
 */
#include "core/MenShared.h"

#include "core/DataModule.h"
#include "core/ITB_Func.h"
#include "db/Backup.h"
#include "db/Connection.h"
#include "platform/DateText.h"
#include "platform/MessageService.h"
#include "platform/PathMapping.h"
#include "platform/Process.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>

namespace core {

using platform::MessageService;

// An exact, case-sensitive comparison: "vako_001" does not count as a business database.
bool isBusinessDatabase(const QString& n) {
    return n == QLatin1String("VEREIN_001") || n == QLatin1String("VAKO_001");
}

const QString kFrageVerlassen = QStringLiteral("Frage:\r\n\r\nWollen Sie das Programm verlassen?");

// Fields not assigned here keep what the caller put in `r`; outside tenant mode that includes
// pkIdentVisible and kundenBearbeitungVisible. Service means level 99 exactly, whereas
// pdoxMigration opens from level 9 upwards.
void releaseShared(const TDataModule01& dm, MenuRelease& r) {
    const bool service = dm.GlZugriff == 99;
    r.pdoxMigration = dm.GlZugriff > 8;
    r.showTest = r.showAufgabenVerwaltung = service;
    r.datenbankEnabled = r.datenbankErstellenVisible = r.exportEnabled = r.importEnabled = service;
    if (dm.GlMandSys != 0) {
        // An empty list shows the picker as well, since only a size of exactly one hides it.
        r.pkIdentVisible = dm.GlLiZugriff001.size() != 1;   // one permitted customer needs no picker
        r.spielplatzVerwaltungVisible = false;
        r.kundenBearbeitungVisible = true;
    }
    // toInt gives 0 for an empty or non-numeric text, so such a value shows the entry just as 0
    // and 1 do.
    r.interessentenVisible = dm.GlMandant.toInt() <= 1;
}

// The index is not checked; the caller must keep it within `tiles`, and a negative one would
// become a huge size_t.
void setTile(MenuRelease& r, int index, const char* caption) { r.tiles[size_t(index)] = {QString::fromUtf8(caption), true}; }

// The comma appears only when both names are filled. Number 12, key "K7" and the names "Huber" and
// "Bau" give "[12/K7]  Huber, Bau "; without the second name it is "[12/K7]  Huber ".
QString kundenPanelFull(const TDataModule01& dm) {
    QString s = QStringLiteral("[") + QString::number(dm.GlLfdNr001) + QLatin1Char('/') + dm.GlKdNr + QStringLiteral("]  ") + dm.GlKName1;
    if (!dm.GlKName1.isEmpty() && !dm.GlKName2.isEmpty()) s += QStringLiteral(", ");
    return s + dm.GlKName2 + QLatin1Char(' ');
}

// Joins the names with a blank whether or not they are filled, so an empty second name leaves two
// blanks at the end.
QString kundenPanelPlain(const TDataModule01& dm) {
    return QStringLiteral("[") + QString::number(dm.GlLfdNr001) + QLatin1Char('/') + dm.GlKdNr + QStringLiteral("]  ") + dm.GlKName1 +
           QLatin1Char(' ') + dm.GlKName2 + QLatin1Char(' ');
}

QString mitarbeiterPanel(const TDataModule01& dm) {
    return dm.GlBenutzer + QStringLiteral(", ") + dm.GlNKz + QLatin1Char('/') + QString::number(dm.GlZugriff) + QStringLiteral("  ");
}

QString versionPanel(const TDataModule01& dm) {
    return QStringLiteral("Version: ") + dm.GlVersion + QLatin1Char(' ') + (dm.GlDBVer != 2 ? QStringLiteral(" [DBVersion ?] ") : QString());
}

// GlKdNr becomes "0" here, while the ClearCustomer step empties it. GlKPLZ, GlKOrt and GlKStrasse
// keep their old values; Karte_Anzeigen_Daten does not read them while GlLfdNr001 is 0.
void clearActiveCustomer(TDataModule01& dm) {
    dm.GlLfdNr001 = 0;
    dm.sel_lfdnr001 = 0;
    dm.GlSuchName.clear();
    dm.GlKName1.clear();
    dm.GlKName2.clear();
    dm.GlKdNr = QStringLiteral("0");
    dm.GlExtDBNr.clear();
}

// Tenant mode is tested first: outside it the panel shows the company's own names, whatever
// customer number is set.
QString Versorg_KundenPanel(const TDataModule01& dm, MenuKind kind) {
    if (dm.GlMandSys <= 0) return QLatin1Char(' ') + dm.FName1 + QLatin1Char(' ') + dm.FName2 + QLatin1Char(' ');
    if (dm.GlLfdNr001 <= 0)
        return kind == MenuKind::Business ? QStringLiteral("kein Kunde angewählt ") : QStringLiteral("noch kein aktiver Kunde ");
    return kundenPanelFull(dm);
}

namespace {
// A path that maps to nothing counts as not being a directory.
bool isDir(const QString& windowsOrNative) {
    const QString p = platform::mapPath(windowsOrNative);
    return !p.isEmpty() && QFileInfo(p).isDir();
}
QString q(const QString& s) { return QLatin1Char('"') + s + QLatin1Char('"'); }
} // namespace

// Gathers its complaints in `m` and carries on, so one message can report several problems and the
// remaining paths are still set. An empty result means there was nothing to report.
QString Setz_Pfade(TDataModule01& dm, MenuKind kind) {
    auto ini = [&](const char* key) { return GetIniItem(dm.paths.sIniFileName, QStringLiteral("Directories"), QLatin1String(key)); };
    QString m;
    auto& p = dm.paths;
    p.sTableDir = ini("Table");
    if (dm.GlVPN) {
        if (kind == MenuKind::Playground) dm.GlPfad1 = p.sTableDir;
        if (p.sTableDir != dm.GlVPNLW1)
            m += QStringLiteral("Der zentrale Pfad für Dokumenten-, Bericht- und Bildablage \r\n") + q(dm.GlVPNLW1) +
                 QStringLiteral("\r\nist nicht korrekt!\r\n");
    }
    // Has to follow the comparison above, which needs the previous value both for the test and for
    // the message; set earlier, the two sides would be equal and the warning could not appear.
    dm.GlVPNLW1 = p.sTableDir;
    // A fallback only: a GlPfad1 that is already filled stays as it is.
    if (dm.GlPfad1.isEmpty()) dm.GlPfad1 = p.sTableDir;
    const QString dok = p.sTableDir + QStringLiteral("\\Dokumente");
    const QString ber = p.sTableDir + QStringLiteral("\\Berichte");
    if (!isDir(dok)) m += QStringLiteral("Das erforderliche Ablageverzeichnis ist NICHT VERFÜGBAR!\r\n") + dok + QStringLiteral("\r\n");
    if (!isDir(ber)) m += QStringLiteral("Das erforderliche Listenverzeichnis ist NICHT VERFÜGBAR!\r\n") + ber + QStringLiteral("\r\n");
    p.sDokDir = dok;
    if (isDir(dok)) {
        // The folder exists, but without this marker file it may be the wrong one. That yields
        // only a note; sDokDir keeps the path.
        const QString marker = platform::mapPath(dok + QStringLiteral("\\QVX_DokKtrl.ini"));
        if (!QFileInfo::exists(marker))
            m += QStringLiteral("Das Dokumentenverzeichnis ") + q(p.sDokDir) + QStringLiteral(" ist möglicherweise nicht korrekt\r\n");
    } else {
        m += QStringLiteral("Das erforderliche Dokumentenverzeichnis ist NICHT VERFÜGBAR!\r\n") + dok + QStringLiteral("\r\n");
    }
    p.sTableProjekt = ini("Table_Projekt");
    p.sTableDirLoc = ini("Table_Loc");
    p.sTableDirPic_Lok = ini("Table_PicLok");
    p.sTableDirPicImp = ini("Table_PicImp");
    p.sTableDirPic = p.sTableDir + QStringLiteral("\\Pict_DB");
    if (p.sTableDirPicImp.isEmpty()) m += QStringLiteral("Es ist kein Verzeichnis für den Bildimport definiert!\r\n");
    dm.GlPfadProg = ini("Prog_Dir");
    if (dm.GlPfadProg.isEmpty()) m += QStringLiteral("Es ist kein Programm-Verzeichnis definiert!");
    dm.GlPfadUpd = ini("Upd_Dir");
    if (dm.GlPfadUpd.isEmpty()) {
        // The default is put in place and the gap is reported all the same, so the message does
        // not mean that GlPfadUpd is empty.
        dm.GlPfadUpd = QStringLiteral("S:\\prog");
        m += QStringLiteral("Es ist kein Update-Verzeichnis definiert!\r\n");
    }
    p.sBackupDir = ini("Backup_Dir");
    p.sReportDir = ber;
    p.sRechDir = p.sTableDir + QStringLiteral("\\Rechnungen");
    if (kind == MenuKind::Playground) p.sDatImpDir = ini("Import_Dir");
    p.strInstDir = ini("InstDirVako");
    return m.isEmpty() ? QString() : QStringLiteral("FEHLER-HINWEIS:\r\n\r\n") + m;
}

namespace {
// Writes the separator only between two filled pieces. With no postcode, "Ulm" and "Ring 1" become
// "Ulm, Ring 1", without a leading blank.
void join(QString& adr, const QString& piece, const QString& sep) {
    if (piece.isEmpty()) return;
    adr = adr.isEmpty() ? piece : adr + sep + piece;
}
} // namespace

// The company's own address is used outside tenant mode and also in tenant mode without an active
// customer, where only the title differs. Otherwise the customer's address is taken.
MapRequest Karte_Anzeigen_Daten(TDataModule01& dm) {
    MapRequest r;
    auto ownAddress = [&] {
        join(r.address, dm.FPLZ, QString());
        join(r.address, dm.FOrt, QStringLiteral(" "));
        join(r.address, dm.FStrasse, QStringLiteral(", "));
    };
    if (dm.GlMandSys == 0) {
        r.title = QStringLiteral("Plätze    ") + dm.FName;
        ownAddress();
    } else if (dm.GlLfdNr001 <= 0) {
        r.title = dm.FName;
        ownAddress();
    } else {
        r.title = QStringLiteral("Plätze   ") + dm.GlKName1 + QLatin1Char(' ') + dm.GlKName2 + QStringLiteral(", ") + dm.GlKOrt;
        join(r.address, dm.GlKPLZ, QString());
        join(r.address, dm.GlKOrt, QStringLiteral(" "));
        // Matches "Postfach 12" in any capitalisation. The street is cleared in the data module
        // itself, not in a copy, so a later call finds it empty and takes the other branch, which
        // adds no separator.
        if (dm.GlKStrasse.size() > 7 && dm.GlKStrasse.left(8).toUpper() == QLatin1String("POSTFACH")) {
            dm.GlKStrasse.clear();
            r.address += QStringLiteral(", ");   // the post-office box leaves its separator behind
        } else {
            join(r.address, dm.GlKStrasse, QStringLiteral(", "));
        }
    }
    return r;
}

OwnDbOutcome ownDatabaseCheck(const TDataModule01& dm, OwnDbVariant variant) {
    // Divert shows no message and reacts to any filled GlExtDBNr, even "0", which the other
    // variants let pass.
    if (variant == OwnDbVariant::Divert) return dm.GlExtDBNr.isEmpty() ? OwnDbOutcome::GoOn : OwnDbOutcome::Divert;
    // A comparison of text, not of numbers: "" and "0" go on, while "1" or "12" sort after "0" and
    // bring up the message.
    if (QString::compare(dm.GlExtDBNr, QStringLiteral("0")) <= 0) return OwnDbOutcome::GoOn;
    MessageService::information(QStringLiteral("HIWEIS:\r\n\r\nDer aktuell angewählten Kunde ") + dm.GlKName1 +
                                QStringLiteral("\r\nverfügt über eine eigene Datenbank."));
    return variant == OwnDbVariant::Refuse ? OwnDbOutcome::Stop : OwnDbOutcome::GoOn;
}

// The name depends only on the database and GlJJJJMMTT, so a second backup with the same two
// values aims at the same file.
QString backupFileName(const TDataModule01& dm, MenuKind kind) {
    const QString folder = kind == MenuKind::Business ? QStringLiteral("C:\\JYMGmbH\\Daten\\BACKUP_SQL\\")
                                                      : QStringLiteral("C:\\JYMGmbH\\Daten\\BACKUPS\\");
    return folder + dm.DBName + QLatin1Char('_') + dm.GlJJJJMMTT + QStringLiteral(".bak");
}

// False stands for a declined question as well as for a failed backup. The question is asked only
// when `frage` is 1; other values start the backup directly.
bool Backup_DB(TDataModule01& dm, MenuKind kind, int frage, const std::function<void(const QString&)>& showHint) {
    if (frage == 1) {
        QString text = QStringLiteral("Frage:\r\n\r\nSoll ein Datenbank-Backup durchgeführt werden?");
        if (kind == MenuKind::Business) text += QStringLiteral("\r\n\r\n(nach Änderungen immer zu empfehlen)");
        if (!MessageService::confirm(text)) return false;
    }
    if (!dm.GlVPN && !dm.paths.sBackupDir.isEmpty()) {
        const QString dir = platform::mapPath(dm.paths.sBackupDir);
        if (!dir.isEmpty()) QDir().mkpath(dir);
    }
    // `showHint` may be an empty function, and calling that directly would throw.
    auto hint = [&](const QString& s) { if (showHint) showHint(s); };
    hint(QStringLiteral("Ein Datenbank-Backup wird durchgeführt . . ."));
    bool ok = false;
    const QString ziel = backupFileName(dm, kind);
    const QString file = platform::mapPath(ziel);
    try {
        // Thrown inside the try so that a missing target or connection ends in the same error
        // message as a failed backup.
        if (file.isEmpty() || !dm.connection) throw db::DbError(QStringLiteral("Kein Sicherungsziel"));
        db::backupDatabase(dm.db(), file);
        hint(QStringLiteral("Das Datenbank-Backup wurde durchgeführt"));
        // Blocks the thread for a second so the success text can be read before the hint is
        // hidden; without a hint there is nothing to wait for.
        if (showHint) QThread::msleep(1000);
        ok = true;
    } catch (const db::DbError& e) {
        // the folder as configured when its drive is not mapped
        const QString ordner = file.isEmpty() ? ziel.left(ziel.lastIndexOf(QLatin1Char('\\'))) : QFileInfo(file).absolutePath();
        MessageService::error(QStringLiteral(
            "FEHLER BEI BACKUP:\r\n\r\nBeim Datenbank-Backup ist ein Fehler aufgetreten\r\nES WURDE KEINE DATENSICHERUNG ERSTELLT!\r\n\r\n"
            "Bitte setzen Sie sich mit Ihrem Systembetreuer in Verbindung.") +
            QStringLiteral("\r\n\r\nUrsache: ") + e.message() + QStringLiteral("\r\nOrdner: ") + ordner);
    }
    hint(QString());
    return ok;
}

// A declined or failed backup keeps the program running, so nobody is sent out without the copy he
// asked for.
SicherungEnde Sicherung(TDataModule01& dm, MenuKind kind, int frage, const std::function<void(const QString&)>& showHint) {
    if (!Backup_DB(dm, kind, frage, showHint)) return SicherungEnde::KeepRunning;
    // The backup is done in this case too, but the external program is not started and the session
    // goes on.
    if (dm.DBServer.size() > 3 && dm.DBServer.startsWith(QLatin1String("192"))) return SicherungEnde::KeepRunning;
    const QString name = GetIniItem(dm.paths.sIniFileName, QStringLiteral("EXTPROG"), QStringLiteral("Sich_ProgName"));
    if (name.isEmpty()) return SicherungEnde::EndProgram;
    QString path = GetIniItem(dm.paths.sIniFileName, QStringLiteral("EXTPROG"), QStringLiteral("Sich_ProgPfad"));
    if (!path.endsWith(QLatin1Char('\\'))) path += QLatin1Char('\\');
    const QString program = platform::mapPath(path + name);
    // A program that cannot be found is skipped without a message; the result is EndProgram either
    // way.
    if (!program.isEmpty() && QFileInfo(program).isFile()) platform::openWithAssociatedProgram(program);
    return SicherungEnde::EndProgram;
}

// At most the first seven characters of the version are used: "3.12.045" goes in as "3.12.04".
QString updateBackupName(const TDataModule01& dm, const QDate& today) {
    return dm.GlPfadProg + QStringLiteral("\\vako_") + dm.GlVersion.left(7) + QLatin1Char('_') + platform::dateText(today) +
           QStringLiteral(".exe");
}

} // namespace core

#include "core/APZTabelle.h"
#include "core/FehlerPro.h"
#include "core/ZDM01.h"

namespace core {

// The two log calls come before the close, while the connection still exists; APZTabelle is called
// only for a level above 0.
void closingSequence(TDataModule01& dm, MenuKind kind) {
    if (!dm.connection) return;   // already closed
    if (kind == MenuKind::Playground)
        FehlerPro(dm, QStringLiteral("AP"), QStringLiteral("***** ProgEnde ***************************************"));
    if (dm.GlZugriff > 0) APZTabelle(dm, 0, kApzLogin);
    // An error while closing must not stop the shutdown, because the steps below still have to
    // run.
    try {
        dm.connection->close();
    } catch (...) {
    }
    // The empty pointer is what makes a second call return at the top.
    dm.connection.reset();
    dm.GlLiZugriff001.clear();
    dm.GlLiZugriff010.clear();
    VPN_Trennen(dm, true);
    // Comes last, once the connection is released and VPN_Trennen has run.
    if (!dm.GlUpdate.isEmpty()) StartUpdateAtExit(dm);
}

} // namespace core
