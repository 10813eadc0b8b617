/*
 * Holds the business main window's rules apart from its widgets: what is released for the user's
 * level and database, which steps and window belong to each command, and how a customer is
 * assigned. The window looks up a clicked id in the table from lqCommands and hands the entry to
 * the command runner. An assignment writes the chosen customer into the shared data module and
 * reports "Neu" through the host's b_neu, which PFkt1Click reads right after a refused assignment.
 */
#include "core/LQ_Men.h"

#include "core/DataModule.h"
#include "core/Funktions_Zugriff.h"
#include "core/KundIdentErg.h"
#include "core/Vako_CreateDB.h"
#include "platform/MessageService.h"

namespace core {

using platform::MessageService;

bool isVereinDatabase(const TDataModule01& dm) { return dm.DBName == QLatin1String("VEREIN_001"); }

LqMenuRelease LQ_Menu_Freigabe(const TDataModule01& dm) {
    LqMenuRelease r;
    releaseShared(dm, r);
    const bool verein = isVereinDatabase(dm);
    // The numbers are positions in the window's tile list, so they must follow the order in which
    // buildCentral passes the tiles. The club database leaves out number 6 without moving number 7
    // up.
    setTile(r, 0, "KUNDEN-VW");
    setTile(r, 1, "KARTEI-KARTE");
    setTile(r, 2, "DOKUMENTE");
    setTile(r, 3, "BUCHHALTUNG");
    setTile(r, 4, "ZAHEIN-RECH");
    setTile(r, 5, "RECHNUNGEN");
    if (!verein) setTile(r, 6, "AUFTRAGS-Vw");
    setTile(r, 7, "KONTAKTE");
    r.terminPictures = !verein;
    r.showObjekteStamm = dm.GlZugriff == 99;
    r.gefaehrdungEnabled = dm.GlZugriff >= 9;
    return r;
}

QString lqKonfText(const TDataModule01& dm) {
    return QStringLiteral("Server: ") + dm.DBServer + QLatin1Char(' ') + dm.DBName + QLatin1Char(' ');
}

// The flag is passed by reference because there are three outcomes: true, false with "Neu" chosen,
// and false with nothing chosen.
bool LqMenuHost::assignCustomer(TDataModule01& dm, QChar u_adrart) { return Kunden_Zuordnung_LQ(dm, *this, u_adrart, b_neu); }

bool Kunden_Zuordnung_LQ(TDataModule01& dm, MenuHost& host, QChar u_adrart, bool& b_neu) {
    // Cleared before any return, so that a "Neu" from an earlier search is not taken for this one.
    b_neu = false;
    // Without tenant mode nobody is asked, and the caller goes on with the customer number as it
    // stands.
    if (dm.GlMandSys == 0) return true;
    resetForAssignment(dm);   // the active customer stays until another one is chosen
    const KundIdentErg e = pickContact(host.hostWidget(), dm, u_adrart, QLatin1Char('U'), true, QString());
    if (e.Erg_LfdNr == 0) {
        // "Neu" brings names and address but no number. They go into the data module to prefill
        // the form PFkt1Click opens in mode "N"; the result is still false, since no existing
        // contact was chosen.
        if (e.Erg_Neu) {
            b_neu = true;
            dm.GlSuchName = e.Erg_SName;
            dm.GlKName1 = e.Erg_Name1;
            dm.GlKName2 = e.Erg_name2;
            dm.GlKPLZ = e.erg_plz;
            dm.GlKOrt = e.erg_ort;
            dm.GlKStrasse = e.erg_strasse;
        }
        host.setKundenPanel(QStringLiteral("kein Kunde aktiv "));
        return false;
    }
    // Only kind 'K' becomes the active customer; with another kind a pick gives true and leaves
    // the active customer alone. The contact's Erg_DLDBNr is what names the object database here.
    if (u_adrart == QLatin1Char('K')) setActiveCustomer(dm, e, e.Erg_DLDBNr);
    return true;
}

namespace {

using S = Step;

// The names pair by position with the nine values in kartei below, so both lists have to change
// together.
const QStringList kKarteiArgs = {"u_lfdnr001", "u_lfdnr005", "u_lfdnr010", "u_lfdnr010A", "u_lfdnr030",
                                 "u_lfdnr061", "u_btnwkz",   "u_vorlage",  "u_gesamt"};

// The record card from the tile and menu (u_vorlage empty) and from the pictures on the tile.
MenuCommand kartei(const QString& id, const char* vorlage, bool fromPicture) {
    std::vector<Step> steps = {{S::Right, QStringLiteral("Karteikarte")}, {S::KarteiStrings}};
    // Only the picture variants carry this step; the plain menu entry keeps the active customer.
    if (fromPicture) steps.push_back({S::NoActiveCustomer});
    return MenuCommand{id, std::move(steps),
                       windowCall("TFrmVAKO_Kartei", "Karteikarte", kKarteiArgs, {0, 0, 0, 0, 0, 0, "11111111111", QLatin1String(vorlage), "1"})};
}

} // namespace

std::vector<MenuCommand> lqCommands(const TDataModule01& dm, const QDate& today) {
    const QString kunde = QString::number(dm.GlLfdNr001);
    // The arguments are fixed here, before any step has run. "Auftrags-&Bearbeitung" therefore
    // also carries a function that builds them from the data module again, as its Assign step can
    // change the customer: with 0 active when the table is built and 12 chosen afterwards, the
    // function gives {0, 12, 0}.
    std::vector<MenuCommand> c = {
        // Stammdaten
        {"&Objekte-Stamm", {{S::Right, "Objekt-Stammdaten"}, {S::Reset}}, windowCall("TFrm_SPP_Objekte_Stamm", "Objekte-Stamm")},
        abkCommand("Auftrags-Art Verwaltung", "Kürzelverwaltung-Kartei", "FI", "AUFTRAGSART"),
        artikelCommand("Artikel-Verwaltung"),
        kontenCommand("&Kontenrahmen Verwalten"),
        {"&Interessenten", {{S::Right, "Adress-Verwaltung"}, {S::Reset}, {S::NoActiveCustomer}},
         windowCall("TFrm_Kunden", "Interessenten", kKundenArgs, {"I", "I", "M", "0"})},
        // BEARBEITUNG
        {"&Spielplatz-Verwaltung", {{S::Right, "Objekte-Vw"}, {S::Hint, "Plätze werden geladen ..."}},
         windowCall("TFrm_SPP_Objekte_2", "Spielplatz-Verwaltung", {"spp_nr", "obj_nr", "OArt", "VArt", "PArt", "u_childli", "u_entf"},
             {0, 0, "S", "M", "V", false, false})},
        {"&Kunden-Bearbeitung", {{S::Right, "Kunden-Verwaltung"}, {S::ClearAtrNrS}, {S::Hint, "Kundendaten werden geladen ..."}, {S::Reset}},
         windowCall("TFrm_Kunden", "Kunden-Verwaltung", kKundenArgs, {"I", "S", "M", kunde}), MenuCommand::After::PanelPlainThenFull},
        {"Auftrags-&Bearbeitung",
         {{S::Right, "Auftrags-Verwaltung"}, {S::Assign}, {S::Panel}, {S::Refuse}, {S::ClearAtrNrS}, {S::TransferStrings},
          {S::Hint, "Aufträge werden geladen ..."}},
         windowCall("TFrm_AtrVw", "Auftrags-Verwaltung", {"u_lfdnr061", "u_lfdnr001", "u_MANr"}, {0, dm.GlLfdNr001, 0}),
         MenuCommand::After::Nothing, {}, [](const TDataModule01& d) { return QVariantList{0, d.GlLfdNr001, 0}; }},
        {"Auftrags-&Uebersicht", {{S::Right, "Auftrags-Verwaltung"}},
         windowCall("TFrm_PrfAtrKalender", "Auftrags-Kalender", {"u_datum"}, {QDateTime(today, QTime(0, 0))})},
        {"A&ufgaben-Verwaltung", {{S::Right, "Aufgaben-Verwaltung"}, {S::Assign}, {S::Panel}, {S::Refuse}, {S::Reset}},
         windowCall("TFrm_SPP_AufgabenVw", "Aufgaben-Verwaltung")},
        kartei(QStringLiteral("&Karteikarte, Dokumentation"), "", false),
        kartei(QStringLiteral("&Karteikarte|ImgKKAchtung"), "99", true),
        kartei(QStringLiteral("&Karteikarte|ImgVorlageTermine"), "7", true),
        // Buchhaltung
        {"Mahnwesen", {}, windowCall("TFrmVAKO_Mahn", "Mahnwesen", {"u_lfdnr001"}, {0})},
        {"Rechnungen erstellen", {{S::Right, "Rechnung-Einzel"}},
         windowCall("TFrmVAKO_Rech01", "Rechnungen erstellen", {"u_lfdnr_vako001", "u_lfdnr_vako061", "ParArt"}, {0, 0, " "})},
        // Datenhandling
        {"SQL-Datenbank erstellen", {{S::Right, "Objekt-Export"}, {S::Assign}, {S::Panel}, {S::Refuse}, {S::Reset}},
         windowCall("TFrm_SPP_Export", "Datenbank-Export")},
        {"XML-Schnittstelle erstellen", {{S::Right, "Objekt-Export"}, {S::Assign}, {S::Panel}, {S::Refuse}, {S::Reset}},
         windowCall("TFrm_SPP_XMLOut", "XML-Export", {"SPP_Nr"}, {0})},
        {"Mandant -> Einzel-DB", {{S::Confirm, kFrageMandantEinzelDB}}, {}, MenuCommand::After::Nothing,
         [](TDataModule01& d) { Mandant_EinzelDB(d); }},
        // tile "KONTAKTE"
        adressenCommand("PFkt8", dm),
    };
    // Appended to the same table, so one lookup by id covers the window's own and the shared
    // commands.
    appendSharedCommands(c);
    // hidden or closed below the service level in this window (LQ_Menu_Freigabe)
    abStufe(c, {"&Objekte-Stamm", "A&ufgaben-Verwaltung", "SQL-Datenbank erstellen", "XML-Schnittstelle erstellen", "Mandant -> Einzel-DB"}, 99);
    return c;
}

bool PFkt1Click(TDataModule01& dm, LqMenuHost& host) {
    // Release and right are checked before the object numbers are reset, so a refused click keeps
    // them.
    if (!befehlFreigegeben(dm, QStringLiteral("PFkt1"))) return false;
    if (!Funktions_Zugriff(dm, QStringLiteral("Adress-Verwaltung"))) {
        MessageService::warning(noRightText(dm));
        return false;
    }
    dm.Gl_ObjLfdNr = 0;
    dm.Gl_ParentLfdNr = 0;
    // With customer 12 active no search opens and the form gets "I" and "12". With none active a
    // pick gives "I" and the new number, "Neu" gives "N", and a cancelled search opens nothing.
    // Without tenant mode the assignment succeeds unasked, and the form gets "I" and "0".
    QString mode = QStringLiteral("I");
    if (dm.GlLfdNr001 == 0 && !host.assignCustomer(dm, QLatin1Char('K'))) {
        if (!host.b_neu) return false;
        mode = QStringLiteral("N");   // new contact, prefilled from the search
    }
    // Set after the assignment, which writes "kein Kunde aktiv" into the panel when no contact was
    // picked.
    host.setKundenPanel(Versorg_KundenPanel(dm, MenuKind::Business));
    WindowRegistry::open(host.hostWidget(), dm,
                         windowCall("TFrm_Kunden", "Kunden-Verwaltung", kKundenArgs, {mode, "A", "M", QString::number(dm.GlLfdNr001)}));
    return true;
}

bool Mandant_EinzelDB(TDataModule01& dm, const QString& source, const QString& target) {
    const bool ok = Copy_Table(dm, source, target, QStringLiteral("VAKO033"), QStringLiteral("VAKO033"));
    MessageService::information(ok ? QStringLiteral("QVX-Datenbank:\r\n\r\nTestDatenbank mit Tabelle erweitert!")
                                   : QStringLiteral("QVX-Datenbank:\r\n\r\nFEHLER bei TestDatenbank ERWEITERUNG!"));
    return ok;
}

bool BtnEnde_LQ(TDataModule01& dm, const std::function<void(const QString&)>& showHint) {
    if (!MessageService::confirm(kFrageVerlassen)) return false;
    // A user of level 9 who changed data gets the backup; level 99, or a session without changes,
    // closes straight away.
    if (dm.GlModify && dm.GlZugriff < 99) Backup_DB(dm, MenuKind::Business, 0, showHint);
    return true;
}

} // namespace core
