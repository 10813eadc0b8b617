#pragma once
#include <QDate>
#include <QString>
#include <array>
#include <functional>

namespace core {

struct TDataModule01;

// Which main window: the playground window and the business window differ in a few texts and folders.
enum class MenuKind { Playground, Business };
// "VEREIN_001" and "VAKO_001" (exactly) are the business databases.
bool isBusinessDatabase(const QString& dbName);

// Caption and state of one of the eight function tiles of a main window.
struct TileState {
    QString caption;
    bool enabled = false;
};

// What both main windows release alike for the logged-in user (level, tenant mode, tenant number).
struct MenuRelease {
    std::array<TileState, 8> tiles;   // PFkt1 .. PFkt8
    bool pdoxMigration = false;
    bool showTest = false, showAufgabenVerwaltung = false;
    bool datenbankEnabled = false, datenbankErstellenVisible = false;
    bool exportEnabled = false, importEnabled = false;
    bool spielplatzVerwaltungVisible = true, kundenBearbeitungVisible = false, interessentenVisible = true;
    bool pkIdentVisible = false;
};
// The shared part of the release rules; tiles are left to the window's own rules.
void releaseShared(const TDataModule01& dm, MenuRelease& r);
void setTile(MenuRelease& r, int index, const char* caption);   // enabled, with its caption

// Customer panel texts.
QString kundenPanelFull(const TDataModule01& dm);
QString kundenPanelPlain(const TDataModule01& dm);
QString Versorg_KundenPanel(const TDataModule01& dm, MenuKind kind);

// The user panel: name, short sign and level; the version panel with its database-version note.
QString mitarbeiterPanel(const TDataModule01& dm);
QString versionPanel(const TDataModule01& dm);

// BtnNullClick: no active customer (postcode, town, street and coordinates stay as they are).
void clearActiveCustomer(TDataModule01& dm);

// Folder set-up from the configuration file; returns the one warning for all missing folders ("" when none).
QString Setz_Pfade(TDataModule01& dm, MenuKind kind);

// Title and address of the map of the active customer or the own company. An active customer whose street
// is a post-office box loses that street: a box number is no place a map can show.
struct MapRequest {
    QString title;
    QString address;
};
MapRequest Karte_Anzeigen_Daten(TDataModule01& dm);

// The check of a customer with a database of its own, after a successful customer assignment.
enum class OwnDbVariant { Refuse, Note, Divert };
enum class OwnDbOutcome { GoOn, Stop, Divert };
OwnDbOutcome ownDatabaseCheck(const TDataModule01& dm, OwnDbVariant variant);   // shows the Part's information

// Database backup file: "C:\JYMGmbH\Daten\BACKUPS\<DBName>_<yyyymmdd>.bak" (business: "BACKUP_SQL").
QString backupFileName(const TDataModule01& dm, MenuKind kind);
// Runs the backup (asks first when frage is 1). `showHint` shows/hides the hint panel text ("" hides).
bool Backup_DB(TDataModule01& dm, MenuKind kind, int frage, const std::function<void(const QString&)>& showHint = {});

// "Daten&Sicherung": backup (asks first when frage is 1), then the external backup program named in [EXTPROG].
// KeepRunning after a failed or declined backup and for a server whose name begins with "192"; otherwise
// the caller ends the program through its normal closing steps.
enum class SicherungEnde { KeepRunning, EndProgram };
SicherungEnde Sicherung(TDataModule01& dm, MenuKind kind, int frage, const std::function<void(const QString&)>& showHint = {});

// Program copy made before an update is installed: "<Prog>\vako_<version7>_<dd.mm.yyyy>.exe".
QString updateBackupName(const TDataModule01& dm, const QDate& today = QDate::currentDate());

extern const QString kFrageVerlassen;   // "Frage:\r\n\r\nWollen Sie das Programm verlassen?"

} // namespace core

namespace core {
// The program's closing steps when the main window closes: protocol end line (playground window), the
// workstation's log-in row closed, connection closed, dial-up hung up, a fetched update started.
// Runs once; a second call does nothing.
void closingSequence(TDataModule01& dm, MenuKind kind);
}
