/*
 * Reads the configuration into the data module and connects the program to its database.
 * DataModuleCreate fills the entries and decides between direct and hosted mode; the first
 * connects at once, the second dials through VPN_Verbindung and connects afterwards. Both end in
 * VAKO_DBConnect, which keeps a new connection only if ensureSchema accepts it. The decision stays
 * in dm.GlVPN: it selects the server in connectionParams, and Konfig_PFade and VPN_Trennen do
 * nothing without it. A failed start is told to the user and left in dm.GlAbbruch.
 */
#include "core/ZDM01.h"

#include "core/DataModule.h"
#include "core/ITB_Func.h"
#include "core/Vako_CreateDB.h"
#include "core/WriteResult.h"
#include "platform/MessageService.h"
#include "platform/PathMapping.h"
#include "platform/Process.h"

#include <QFileInfo>
#include <QLocale>
#include <QThread>

namespace core {

using platform::MessageService;

const QString kDbUnreachable = QStringLiteral(
    "Datenbank-Verbindung\r\nDie Verbindung zur Datenbank kann nicht hergestellt werden.\r\n"
    "Bitte versuchen Sie es in ein paar Minuten noch einmal");

namespace {
bool clearCredentials(const TDataModule01& dm) { return programIni(dm, "Database", "DBConClear") == QLatin1String("1"); }
// [Database] DBConClear governs the entries of both sections, [VPN] too: with "1" the value is
// used as written, otherwise it goes through XORverschl.
QString credential(const TDataModule01& dm, const char* section, const char* key) {
    const QString v = programIni(dm, section, key);
    return clearCredentials(dm) ? v : XORverschl(v);
}
const QString kRdpMarker = QStringLiteral("C:\\jymgmbh\\prog\\RDPini.ini");
bool rdpMarker() {
    const QString p = platform::mapPath(kRdpMarker);
    // A path that mapPath turns into nothing counts as no marker.
    return !p.isEmpty() && QFileInfo::exists(p);
}
} // namespace

// Splits "host:port/database" and overwrites only the parts it finds, so the caller presets the
// defaults. "db1:5433/kunden" sets all three, "db1" only the host, ":5433" only the port.
void parseServer(const QString& server, QString& host, int& port, QString& database) {
    QString s = server.trimmed();
    // The database is cut off first, so a colon behind the slash is not taken for the port's.
    const int slash = s.indexOf(QLatin1Char('/'));
    if (slash >= 0) {
        database = s.mid(slash + 1);
        s = s.left(slash);
    }
    const int colon = s.lastIndexOf(QLatin1Char(':'));
    if (colon >= 0) {
        bool ok = false;
        const int p = s.mid(colon + 1).toInt(&ok);
        // Text that is no number leaves the port as it was but is still cut from the host:
        // "db1:abc" gives the host "db1".
        if (ok) port = p;
        s = s.left(colon);
    }
    if (!s.isEmpty()) host = s;
}

// Reads dm.GlVPN, dm.DBDriver and the credentials as they stand, so these must be settled before a
// connection is tried.
db::ConnectionParams connectionParams(const TDataModule01& dm, const QString& name) {
    db::ConnectionParams p;
    p.database = name;
    const bool pg = zentralerServer(dm);
    p.engine = pg ? db::Engine::PostgreSQL : db::Engine::SQLite;
    p.dataFolder = platform::mapPath(programIni(dm, "Directories", "Table"));
    if (pg) {
        // Holds unless the server entry names a database of its own after a slash.
        p.pgDatabase = QStringLiteral("quorvik");
        // hosted mode reaches the hosting service's server, direct mode the configured one
        parseServer(dm.GlVPN ? programIni(dm, "VPN", "VPNServer") : dm.DBServer, p.host, p.port, p.pgDatabase);
        p.user = dm.DBUser;
        p.password = dm.DbPassword;
    }
    return p;
}

// On failure dm.connection is what it was before the call, so an attempt can be repeated. `error`
// may be null.
bool VAKO_DBConnect(TDataModule01& dm, const QString& name, QString* error) {
    db::ConnectionParams p = connectionParams(dm, name);
    // SQLite needs the data folder; PostgreSQL does without it, so an empty one is refused only
    // here.
    if (p.engine == db::Engine::SQLite && p.dataFolder.isEmpty()) {
        if (error) *error = QStringLiteral("In der Konfiguration ist kein Datenverzeichnis ([Directories] Table) angegeben.");
        return false;
    }
    auto c = std::make_unique<db::Connection>(p);
    if (!c->open(error)) return false;
    // the database must match this program's tables before anything reads it
    auto previous = std::move(dm.connection);
    // ensureSchema gets only dm and so has to find the new connection there; the former one is
    // kept aside and put back if the schema cannot be brought up to date.
    dm.connection = std::move(c);
    try {
        ensureSchema(dm);
    } catch (const db::DbError& e) {
        dm.connection = std::move(previous);
        if (error) *error = QStringLiteral("Die Datenbank >") + name + QStringLiteral("< konnte nicht auf den Stand dieser Programmversion gebracht werden:\r\n") + datenbankFehler(e);
        return false;
    }
    // LOGNAME counts only when USER is not set at all.
    dm.paths.usernamex = qEnvironmentVariable("USER", qEnvironmentVariable("LOGNAME"));
    return true;
}

void datenbankEintraege(TDataModule01& dm) {
    dm.DBName = programIni(dm, "Database", "DBName");
    dm.DBServer = programIni(dm, "Database", "DBServer");
    // Upper case matters: VPN_Verbindung compares the driver with "PSQL" exactly.
    dm.DBDriver = programIni(dm, "Database", "DBDriver").trimmed().toUpper();
    if (dm.DBDriver.isEmpty()) dm.DBDriver = QStringLiteral("SQLITE");
}

// Any driver other than PSQL makes connectionParams choose SQLite.
bool zentralerServer(const TDataModule01& dm) { return dm.DBDriver.compare(QLatin1String("PSQL"), Qt::CaseInsensitive) == 0; }

// Returns nothing, so the caller has to look at dm.GlAbbruch afterwards to learn whether the start
// failed.
void DataModuleCreate(TDataModule01& dm) {
    dm.GlVPN = true;
    dm.paths.sIniFileName = findIniFile();
    if (dm.paths.sIniFileName.isEmpty()) {
        MessageService::error(kIniMissing);
        dm.GlAbbruch = true;
        return;
    }
    // Has to run before the share path is built below, which ends in dm.DBName.
    datenbankEintraege(dm);
    dm.GlMandant = programIni(dm, "Anwendung", "Mandant");

    dm.GlVPNName = programIni(dm, "VPN", "VPNName");
    dm.GlVPNFreigabe = programIni(dm, "VPN", "VPNFreigabe");
    dm.GlVPNLW1 = programIni(dm, "VPN", "VPNLW1");
    dm.GLVPNLW2 = programIni(dm, "VPN", "VPNLW2");
    // Only the exact value "ja" selects VPNIP; anything else, an empty entry included, takes
    // VPNHost.
    dm.GlVPNIP = programIni(dm, "VPN", "Proxy") == QLatin1String("ja") ? programIni(dm, "VPN", "VPNIP") : programIni(dm, "VPN", "VPNHost");
    // A bare drive letter gets its colon, "T" becoming "T:"; longer entries stay as they are.
    if (dm.GlVPNLW1.size() == 1) dm.GlVPNLW1 += QLatin1Char(':');

    // Direct mode is the rule; only a configured dial-up entry means hosted mode.
    dm.GlVPN = false;
    if (!dm.GlVPNName.isEmpty()) {
        if (dm.GlVPNLW1.isEmpty()) dm.GlVPNLW1 = QStringLiteral("S:");
        // With the marker file present dm.GlVPN stays false: the share is a local folder, and the
        // database is reached directly although a dial-up entry is configured.
        if (rdpMarker()) {
            dm.GlVPNFreigabe = QStringLiteral("D:\\JYMGmbH\\Daten\\") + dm.DBName;
        } else {
            dm.GlVPNFreigabe = dm.GlVPNFreigabe + QLatin1Char('\\') + dm.DBName;
            // "server\daten" with the database VAKO_7 becomes "\\server\daten\VAKO_7"; an entry
            // that already begins with a backslash gets none added.
            if (!dm.GlVPNFreigabe.startsWith(QLatin1Char('\\'))) dm.GlVPNFreigabe.prepend(QStringLiteral("\\\\"));
            dm.GlVPN = true;
        }
    }

    if (dm.GlVPN) {
        // The database credentials must be in dm before VPN_Verbindung, which connects with them.
        // The dial-up ones are stored as read and pass through XORverschl only when the command is
        // put together.
        dm.DBUser = credential(dm, "VPN", "VPNDBUser");
        dm.DbPassword = credential(dm, "VPN", "VPNDBPassword");
        dm.VPNBenutzer = programIni(dm, "VPN", "VPNUser");
        dm.VPNKennw = programIni(dm, "VPN", "VPNPassword");
        VPN_Verbindung(dm, dm.GlVPNIP, 1);
        return;
    }
    dm.DBUser = credential(dm, "Database", "DBUser");
    dm.DbPassword = credential(dm, "Database", "DBPassword");
    QString err;
    if (!VAKO_DBConnect(dm, dm.DBName, &err)) {
        MessageService::error(kDbUnreachable + (err.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + err));
        dm.GlAbbruch = true;
    }
}

// State 1 dials and then connects to the database; any other value runs the disconnect command, if
// one is configured. The return value is 0 on every path, so a failure shows only in dm.GlAbbruch.
int VPN_Verbindung(TDataModule01& dm, const QString& u_ip, int zustand) {
    if (zustand != 1) {
        const QString cmd = programIni(dm, "VPN", "VPNDisconnectCmd");
        if (!cmd.isEmpty()) platform::runCommand(cmd);
        return 0;
    }
    const QString cmd = programIni(dm, "VPN", "VPNConnectCmd");
    QString missing;
    if (cmd.isEmpty()) missing = QStringLiteral("VPNConnectCmd");
    else if (programIni(dm, "VPN", "VPNServer").isEmpty() && dm.DBDriver == QLatin1String("PSQL")) missing = QStringLiteral("VPNServer");
    if (!missing.isEmpty()) {
        MessageService::error(QStringLiteral("FEHLER beim VPN-Aufbau:\r\n\r\nIn der Konfiguration fehlt [VPN] ") + missing + QLatin1Char('.'));
        dm.GlAbbruch = true;
        return 0;
    }
    QStringList args = platform::splitCommandLine(cmd);
    const QString program = args.takeFirst();
    // The command's own arguments come first, then the entry name, user, password and "/PHONE:"
    // with the address. Without a user the address is left out as well.
    args << dm.GlVPNName;
    if (!dm.VPNBenutzer.isEmpty()) args << XORverschl(dm.VPNBenutzer) << XORverschl(dm.VPNKennw) << QStringLiteral("/PHONE:") + u_ip;
    const platform::CommandResult r = platform::runProgram(program, args);
    // Only a program that did not start ends here; whether the line is up shows in the connection
    // attempts below.
    if (!r.started) {
        MessageService::error(QStringLiteral("FEHLER beim VPN-Aufbau:\r\n\r\n") + ShellExecuteErrMessage(2));
        dm.GlAbbruch = true;
        return 0;
    }
    // Gives the line time to come up: 3000 ms without an entry. An entry that is no number
    // converts to 0, which means no wait.
    QThread::msleep(programIni(dm, "VPN", "VPNWaitMs").isEmpty() ? 3000 : programIni(dm, "VPN", "VPNWaitMs").toUInt());
    // Up to five attempts with no pause between them; the first success ends the function, and the
    // reasons of failed ones are not collected.
    for (int i = 0; i < 5; ++i)
        if (VAKO_DBConnect(dm, dm.DBName)) return 0;
    MessageService::error(kDbUnreachable);
    dm.GlAbbruch = true;
    return 0;
}

// A code without a text of its own is shown by number: 4 ends in "(4)". VPN_Verbindung passes 2
// when the dial program did not start.
QString ShellExecuteErrMessage(int code) {
    switch (code) {
    case 0: return QStringLiteral("Zuwenig Speicher, ausführbare Datei war zerstört, Relokationswerte waren ungültig");
    case 2: return QStringLiteral("Datei wurde nicht gefunden.");
    case 3: return QStringLiteral("Verzeichnis wurde nicht gefunden.");
    case 5: return QStringLiteral("Fehler beim gemeinsamen Zugriff auf eine Datei im Netz oder Fehler beim Zugriff auf eine gesperrte Datei im Netz.");
    case 6: return QStringLiteral("Bibliothek forderte separate Datensegmente für jede Task an.");
    case 8: return QStringLiteral("Zuwenig Speicher, um die Anwendung zu starten.");
    case 10: return QStringLiteral("Falsche Windows-Version.");
    case 11: return QStringLiteral("Ungültige ausführbare Datei. Entweder keine Windows-Anwendung oder Fehler in der EXE-Datei.");
    case 12: return QStringLiteral("Anwendung für ein anderes Betriebssystem.");
    case 13: return QStringLiteral("Anwendung für MS-DOS 4.0.");
    case 14: return QStringLiteral("Typ der ausführbaren Datei unbekannt.");
    case 15: return QStringLiteral("Versuch, eine Real-Mode-Anwendung (für eine frühere Windows-Version) zu laden.");
    case 16: return QStringLiteral("Versuch, eine zweite Instanz einer ausführbaren Datei mit mehreren Datensegmenten die nicht als nur lesbar gekennzeichnet waren, zu laden.");
    case 19: return QStringLiteral("Versuch, eine komprimierte ausführbare Datei zu laden.\rDie Datei muss dekomprimiert werden, bevor sie geladen werden kann.");
    case 20: return QStringLiteral("Ungültige dynamische Linkbibliothek (DLL).\rEine der DLLs, die benötigt wurde, um die Anwendung auszuführen, war beschädigt.");
    default: return QStringLiteral("Ein Unbekannter Fehler ist aufgetreten. (") + QString::number(code) + QLatin1Char(')');
    }
}

// Undoes the hosted mode: the drives are released while the line still stands, then it is cut.
// Clearing dm.GlVPN makes a second call do nothing.
void VPN_Trennen(TDataModule01& dm, bool mitLW2) {
    if (!dm.GlVPN) return;
    const QString unmount = programIni(dm, "VPN", "VPNUnmountCmd");
    if (!unmount.isEmpty()) {
        QStringList drives{dm.GlVPNLW1};
        if (mitLW2) drives << dm.GLVPNLW2;
        for (const QString& drive : drives) {
            // Split anew for each drive, because takeFirst and the appended drive change the list.
            QStringList args = platform::splitCommandLine(unmount);
            if (drive.isEmpty() || args.isEmpty()) continue;
            const QString program = args.takeFirst();
            platform::runProgram(program, args << drive);
        }
    }
    VPN_Verbindung(dm, QString(), 0);
    dm.GlVPN = false;
}

// Looks for the drive with pictures and documents in hosted mode. The folder "Berichte" on it is
// the proof that it is there; the exit of the mount command is not asked.
void Konfig_PFade(TDataModule01& dm) {
    if (!dm.GlVPN) return;
    auto berichte = [&] {
        const QString p = platform::mapPath(dm.GlVPNLW1 + QStringLiteral("\\Berichte"));
        return !p.isEmpty() && QFileInfo(p).isDir();
    };
    bool done = false;
    const bool marker = rdpMarker();
    const QString mount = programIni(dm, "VPN", "VPNMountCmd");
    if (!marker) {
        // Without a mount command there is a single look. With one, up to ten rounds follow, each
        // failed round pausing 2 s, so an absent drive costs 20 s of waiting plus the commands'
        // own time.
        for (int i = 0; i < 10 && !done; ++i) {
            if (!mount.isEmpty()) {
                QStringList args = platform::splitCommandLine(mount);
                const QString program = args.takeFirst();
                args << dm.GlVPNLW1 << dm.GlVPNFreigabe;
                platform::runProgram(program, args);
            }
            if (berichte()) { done = true; break; }
            const QString alt = QStringLiteral("S:\\JYMGmbh\\Daten\\") + dm.DBName;
            const QString altPath = platform::mapPath(alt + QStringLiteral("\\Berichte"));
            // From here on dm.GlVPNLW1 is a whole folder path and no longer a drive letter.
            if (!altPath.isEmpty() && QFileInfo(altPath).isDir()) { dm.GlVPNLW1 = alt; done = true; break; }
            if (mount.isEmpty()) break;   // nothing to retry with
            QThread::msleep(2000);
        }
    }
    if (!done && marker) {
        dm.GlRDP_Sitzung = true;
        dm.GlVPNLW1 = QStringLiteral("D:\\JYMGmbH\\Daten\\VAKO_386");
        done = true;
    }
    // Only a warning: dm.GlAbbruch is not set, so a missing drive does not count as a failed
    // start.
    if (!done)
        MessageService::warning(QStringLiteral("FEHLER-HINWEIS:\r\n\r\nDas für die Bild- und Dokumentenablage\r\nerforderliche Laufwerk >") +
                                dm.GlVPNLW1 + QStringLiteral("<\r\nkonnte nicht verbunden werden"));
}

// Applies to QLocale objects default-constructed from now on, so it belongs before any formatting:
// QLocale().toString(1234.5) then gives "1.234,5". QString::number keeps the decimal point.
void Set_Datums_Format() {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

} // namespace core
