/*
 * Fills the program-wide state in TDataModule01 at start from the configuration, the system date,
 * drive C and the first own-company row. Version drives the sequence and calls most of the other
 * routines here; they keep no state of their own and pass results through `dm`, return values or
 * reference parameters. The order matters: the tenant from the configuration is set first and
 * gives way to the one in the company row once that is read. Doubtful dates and missing folders
 * only raise a message, while an unusable AnwNr or a database error ends the start with false.
 * scaleFactor stands apart and serves the window scaling.
 */
#include "core/VAKOStart.h"

#include "core/DataModule.h"
#include "core/ITB_Func.h"
#include "core/WriteResult.h"
#include "core/ZDM01.h"
#include "db/Connection.h"
#include "platform/DateText.h"
#include "platform/MessageService.h"
#include "platform/PathMapping.h"
#include "platform/VolumeInfo.h"

#include <QDir>

namespace core {

using platform::MessageService;

const QString kProgramVersion = QStringLiteral("V221209.1");
const QString kSecondInstance = QStringLiteral("ACHTUNG\r\n\r\nDas Programm ist bereits einmal gestartet!");
const QString kPdfPrinterKey = QStringLiteral("Software\\PDFCreator\\Program");

// Picks the digits by position: in "V221209.1" day 09 is at 5, month 12 at 3 and year 22 at 1,
// with the century fixed at 20. A text under seven characters gives a null date, and no day counts
// as earlier than that.
QDate buildDate(const QString& v) {
    if (v.size() < 7) return {};
    return platform::dateFromText(v.mid(5, 2) + QLatin1Char('.') + v.mid(3, 2) + QStringLiteral(".20") + v.mid(1, 2));
}

QString normaliseTenant(const QString& configured) {
    bool ok = false;
    const int n = configured.trimmed().toInt(&ok);
    return ok ? QString::number(n) : QStringLiteral("0");
}

void A_Set_Windows_Time_Format() { Set_Datums_Format(); }

QString Read_Registry(platform::RegistryRoot root, const QString& key, const QString& entry) {
    if (!platform::registryKeyExists(root, key)) return {};
    return platform::registryRead(root, key, entry);
}

// A failed write is shown to the user but not returned, so callers carry on as if it had worked.
void Write_Registry(platform::RegistryRoot root, const QString& key, const QString& entry, const QString& value) {
    if (!platform::registryWrite(root, key, entry, value))
        MessageService::information(QStringLiteral("FEHLER:\r\n\r\nFehler beim SCHREIBEN Registry-Eintrag: ") + entry);
}

// On failure the reference parameters keep what the caller put in them, so they count only after
// true. Label and file system are cut to 12 characters.
bool A_Get_FestplattenInfos(QChar drive, QString& label, QString& serialHex, quint32& serial, int& maxNameLength,
                            QString& fileSystem) {
    platform::VolumeInfo vi;
    if (!platform::volumeInfo(drive, vi)) return false;
    label = vi.label.left(12);
    serialHex = vi.serialHex;
    serial = vi.serial;
    maxNameLength = vi.maxNameLength;
    fileSystem = vi.fileSystem.left(12);
    return true;
}

int Check_PDFCreator_PFad(TDataModule01& dm, bool) {
    using platform::RegistryRoot;
    const QString pdfDir = programIni(dm, "Directories", "PDF_Dir");
    QString folder;
    // "NEIN" in any case leaves the printer's own folder setting alone and adopts it; otherwise
    // the program chooses the folder and writes it to the registry.
    if (pdfDir.compare(QLatin1String("NEIN"), Qt::CaseInsensitive) == 0) {
        dm.GlPFadPDF = Read_Registry(RegistryRoot::CurrentUser, kPdfPrinterKey, QStringLiteral("AutoSaveDirectory"));
    } else {
        if (!pdfDir.isEmpty())
            folder = pdfDir;
        else if (!dm.paths.sTableDir.isEmpty())
            folder = dm.paths.sTableDirLoc + QStringLiteral("\\PDF_Drucke");
        else
            folder = QStringLiteral("C:\\jymgmbh\\PDF_Drucke");
        Write_Registry(RegistryRoot::CurrentUser, kPdfPrinterKey, QStringLiteral("AutoSaveDirectory"), folder);
        dm.GlPFadPDF = folder;
        // The registry and `dm` keep the Windows form of the path; only the mapped one is used to
        // create the folder, and an empty mapping creates none.
        const QString native = platform::mapPath(folder);
        if (!native.isEmpty()) QDir().mkpath(native);
    }
    // Whichever way the folder was found, the stored path ends in a separator.
    if (!dm.GlPFadPDF.endsWith(QLatin1Char('\\')) && !dm.GlPFadPDF.endsWith(QLatin1Char('/')))
        dm.GlPFadPDF += QLatin1Char('\\');
    Write_Registry(RegistryRoot::CurrentUser, kPdfPrinterKey, QStringLiteral("AutoSaveFileName"), QStringLiteral("<Title>"));
    Write_Registry(RegistryRoot::CurrentUser, kPdfPrinterKey, QStringLiteral("SaveFileName"), QStringLiteral("<Title>"));
    return 0;
}

void Check_PDFCreatorInst(TDataModule01& dm) {
    dm.Glpdfcreator = true;
    Check_PDFCreator_PFad(dm);
}

// Both ends of a step are inclusive and the first match wins. TA_UnivScreen::Scale divides the
// result by 96: design 768 on a screen 1080 high gives 138, so a factor of 1.4375, while 96 gives
// exactly 1 and leaves the window as it is.
int scaleFactor(int designHeight, int h) {
    struct Step { int from, to, factor; };
    static const Step s768[] = {{768, 799, 98}, {800, 1023, 103}, {1024, 1049, 123}, {1050, 1079, 133},
                                {1080, 1199, 138}, {1200, 1600, 152}, {1601, 5000, 180}};
    static const Step s1080[] = {{0, 1200, 100}, {1201, 1400, 115}, {1401, 1600, 130}, {1601, 5000, 160}};
    if (designHeight == 768) {
        for (const Step& s : s768)
            if (h >= s.from && h <= s.to) return s.factor;
        return 96;   // outside the table: unscaled
    }
    if (designHeight == 1080) {
        for (const Step& s : s1080)
            if (h >= s.from && h <= s.to) return s.factor;
        return 96;
    }
    return 98;
}

void firmaUebernehmen(TDataModule01& dm, const db::Row& r) {
    dm.FName = r.str(QStringLiteral("Bezeichnung"));
    dm.FName1 = r.str(QStringLiteral("Name1"));
    dm.FName2 = r.str(QStringLiteral("Name2"));
    dm.FName3 = r.str(QStringLiteral("Name3"));
    dm.GlFirmAbk = r.str(QStringLiteral("FirmenAbk"));
    dm.FPLZ = r.str(QStringLiteral("PLZ"));
    dm.FOrt = r.str(QStringLiteral("Ort"));
    dm.FStrasse = r.str(QStringLiteral("Strasse"));
    dm.FeMail = r.str(QStringLiteral("eMail"));
    dm.FTelefon = r.str(QStringLiteral("Tel1"));
}

bool Version(TDataModule01& dm, const QDate& today) {
    dm.GlVersion = kProgramVersion;
    dm.GlModify = false;
    dm.GlLiZugriff001.clear();
    dm.GlLiZugriff010.clear();

    QString label, hex, fs;
    quint32 serial = 0;
    int maxLen = 0;
    dm.GlHDNr = A_Get_FestplattenInfos(QLatin1Char('C'), label, hex, serial, maxLen, fs) ? hex : QString();

    dm.GlWSNr = programIni(dm, "Arbeitsplatz", "APZNr");
    dm.glExtern = programIni(dm, "Arbeitsplatz", "EXTERN");
    if (dm.glExtern.isEmpty()) dm.glExtern = QStringLiteral("0");
    dm.GlFehPro = programIni(dm, "Anwendung", "FehPro") == QLatin1String("1") ? 1 : 0;
    dm.GlExtDBNr.clear();
    dm.GlMandant = normaliseTenant(programIni(dm, "Anwendung", "Mandant"));
    dm.GlLern = programIni(dm, "Anwendung", "Lern") == QLatin1String("1") ? 1 : 0;

    // Only a day before the build date is reported: with "V221209.1", 08.12.2022 is and 09.12.2022
    // is not. The start goes on either way.
    if (today < buildDate(dm.GlVersion))
        MessageService::error(QStringLiteral(
            "ACHTUNG ACHTUNG ACHTUNG \r\n\r\n>>>> DATUMS-FEHLER beim Rechner <<\r\nIhr Rechner hat vermutlich ein falsches "
            "Systemdatum.\r\n\r\nBitte Prüfen Sie dieses und stellen es ggf. VOR dem Arbeiten richtig"));

    dm.GlUpdate.clear();
    Set_Datums_Format();

    const QString anw = programIni(dm, "Anwendung", "AnwNr");
    bool ok = false;
    dm.GlAnwNr = anw.trimmed().toInt(&ok);
    // An empty entry fails here too, since it is no whole number.
    if (!ok) {
        MessageService::error(QStringLiteral("Fehler:\r\n\r\n'") + anw +
                              QStringLiteral("' ist kein gültiger Ganzzahlwert ([Anwendung] AnwNr in der Konfiguration)."));
        return false;
    }
    dm.GlFirmenNr = 1;

    dm.GlHeute = platform::dateText(today);
    if (dm.GlHeute.size() < 10)
        MessageService::error(QStringLiteral("Datums-Fehler:\r\n\r\nACHTUNG:\r\nDas ermittelte Systemdatum ") + dm.GlHeute +
                              QStringLiteral(" ist nicht korrekt!\r\n\r\nBitte überprüfen Sie Ihre Systemeinstellungen."));
    // Relies on the form dd.mm.yyyy: "09.12.2022" becomes "20221209", which sorts by date as plain
    // text.
    dm.GlJJJJMMTT = dm.GlHeute.mid(6, 4) + dm.GlHeute.mid(3, 2) + dm.GlHeute.left(2);

    dm.GlPfadProg = programIni(dm, "Directories", "Prog_Dir");
    if (dm.GlPfadProg.isEmpty()) MessageService::warning(QStringLiteral("HINWEIS:\r\n\r\nEs ist kein Programm-Verzeichnis definiert!"));
    dm.GlPfadUpd = programIni(dm, "Directories", "Upd_Dir");
    if (dm.GlPfadUpd.isEmpty()) {
        dm.GlPfadUpd = QStringLiteral("S:\\prog");
        MessageService::warning(QStringLiteral("FEHLER-HINWEIS:\r\n\r\nEs ist kein Update-Verzeichnis definiert!"));
    }
    dm.paths.sDatExpDir = programIni(dm, "Directories", "Export_Dir");
    dm.paths.sDatImpDir = programIni(dm, "Directories", "Import_Dir");
    dm.GlDBVer = 2;

    dm.GlPFadPDF = QStringLiteral("C:\\jymgmbh\\PDF_Drucke");
    Check_PDFCreatorInst(dm);

    dm.GlMWSt1 = 19.0;
    dm.GlMWSt2 = 7.0;
    dm.GlMWSt1C = 16.0;
    dm.GlMWSt2C = 5.0;

    std::optional<db::Row> firm;
    try {
        // Without a connection or without the table `firm` stays empty, which is no error: the
        // default texts below are used.
        if (dm.connection && dm.db().tableExists(QStringLiteral("VAKO013")))
            firm = dm.db().first(QStringLiteral("SELECT * FROM VAKO013 ORDER BY LfdNr"));
    } catch (const db::DbError& e) {
        MessageService::error(QStringLiteral("Fehler:\r\n\r\n") + core::datenbankFehler(e));
        return false;
    }
    if (firm) {
        const db::Row& r = *firm;
        firmaUebernehmen(dm, r);
        // Replaces the configured tenant with the stored text, which does not pass through
        // normaliseTenant.
        dm.GlMandant = r.str(QStringLiteral("Mandant"));
        const int ms = r.toInt(QStringLiteral("MandantenSystem"));
        // MandantenSystem sets two switches, GlMandSys and GlPrfBewertung: 0 gives 0 and 1, 1
        // gives 1 and 1, 2 gives 1 and 2, and other values give 0 and 2.
        dm.GlMandSys = (ms == 1 || ms == 2) ? 1 : 0;
        dm.GlPrfBewertung = (ms == 0 || ms == 1) ? 1 : 2;
        dm.FKoordN = r.has(QStringLiteral("KoordN")) ? r.str(QStringLiteral("KoordN")) : QString();
        dm.FKoordO = r.has(QStringLiteral("KoordO")) ? r.str(QStringLiteral("KoordO")) : QString();
    } else {
        // Only these four fields are set; the tenant stays the one from the configuration.
        dm.FName = QStringLiteral("Quorvik");
        dm.FName1 = QStringLiteral("Spielplatz-Verwaltung");
        dm.FName2 = QStringLiteral("Bitte Firmendaten erfassen");
        dm.FeMail = QStringLiteral("info@quorvik.de");
    }
    return true;
}

} // namespace core
